#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

namespace zq::ui {

/// A country's flag in a box of 1.2 by 0.8 of the base size, corners rounded; a neutral rounded box when the
/// code has no flag, nothing at all for an empty code.
class KbCountryBadge final : public QWidget {
    Q_OBJECT

public:
    enum class Look { empty, flag, placeholder };

    KbCountryBadge(const QString& code, qreal baseSize, QWidget* parent = nullptr);

    void setCode(const QString& code);
    QString code() const { return m_code; }
    Look look() const;

    /// What the badge draws for `code`, cached per code, size and device pixel ratio; null for an empty code.
    static QPixmap pixmap(const QString& code, qreal baseSize, qreal dpr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_code;
    qreal m_baseSize;
};

} // namespace zq::ui
