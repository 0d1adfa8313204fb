#pragma once

#include <QColor>
#include <QLabel>
#include <QString>

namespace zq::ui {

/// A small pill: highlighted (accent background and border, light accent label) or plain in `color`.
class KbChip final : public QLabel {
    Q_OBJECT

public:
    KbChip(const QString& label, const QColor& color, bool highlighted, QWidget* parent = nullptr);

    bool isHighlighted() const { return m_highlighted; }
    /// A plain chip's colour (a highlighted one takes the theme's accents); restyles it.
    void setColor(const QColor& color);

private:
    QColor m_color;
    bool m_highlighted;
};

} // namespace zq::ui
