#pragma once

#include "shared/widgets/material_icons.h"

#include <QAbstractButton>

namespace zq::ui {

/// One of the title bar's window buttons: a 46 by 32 area whose click anywhere runs its action. Under the
/// pointer the close button turns red with a white icon; the others only get a faint background.
class WindowButton final : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr QSize buttonSize { 46, 32 };

    WindowButton(MaterialIcon icon, bool dark, bool close, QWidget* parent = nullptr);

    void setDark(bool dark);
    void setIcon(MaterialIcon icon);
    bool isHovered() const { return m_hovered; }
    bool isCloseButton() const { return m_close; }

    QColor backgroundColor() const;
    QColor iconColor() const;

    QSize sizeHint() const override { return buttonSize; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    MaterialIcon m_icon;
    bool m_dark;
    bool m_close;
    bool m_hovered = false;
};

} // namespace zq::ui
