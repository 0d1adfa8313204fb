#pragma once

#include <QAbstractButton>
#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace zq::ui {

/// The eight overlay text colours as round swatches in one row. The swatch whose text equals the current
/// colour ignoring case is marked with an accent ring; a click sends the swatch's text as listed.
class ColorPalette final : public QWidget {
public:
    /// The swatches' colour texts, in order.
    static const QStringList& colors();

    ColorPalette(QString current, std::function<void(QString)> onPick, QWidget* parent = nullptr);

    void setCurrent(const QString& current);
    /// The swatches, in order (each a focusable button whose accessible name is its colour text).
    QList<QAbstractButton*> swatches() const;
    /// The index of the marked swatch, or -1.
    int markedIndex() const;

private:
    std::function<void(QString)> m_onPick;
    QList<QAbstractButton*> m_swatches;
};

} // namespace zq::ui
