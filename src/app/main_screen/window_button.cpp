/*
 * Paints a title-bar button from three flags: the dark theme, whether it closes the window, and a
 * hover flag. enterEvent and leaveEvent set the hover flag and ask for a repaint.
 */
#include "app/main_screen/window_button.h"

#include "shared/theme/zelqorin_theme.h"

#include <QPainter>

namespace zq::ui {

WindowButton::WindowButton(MaterialIcon icon, bool dark, bool close, QWidget* parent)
    : QAbstractButton(parent)
    , m_icon(icon)
    , m_dark(dark)
    , m_close(close)
{
    setFixedSize(buttonSize);
    // No focus, so clicking a window button leaves keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
}

void WindowButton::setDark(bool dark)
{
    if (m_dark == dark)
        return;
    m_dark = dark;
    update();
}

void WindowButton::setIcon(MaterialIcon icon)
{
    if (m_icon == icon)
        return;
    m_icon = icon;
    update();
}

QColor WindowButton::backgroundColor() const
{
    if (!m_hovered)
        return Qt::transparent;
    if (m_close)
        return ZelqorinTheme::fixedColors().windowCloseHover;
    // Other buttons get a white or black wash at alpha 20 or 15 of 255: light on dark, dark on
    // light.
    return m_dark ? QColor(255, 255, 255, 20) : QColor(0, 0, 0, 15);
}

QColor WindowButton::iconColor() const
{
    // Only a hovered close button changes its icon colour, to white on its hover background.
    if (m_hovered && m_close)
        return Qt::white;
    return ZelqorinTheme::colors(m_dark).secondaryText;
}

void WindowButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), backgroundColor());
    MaterialIcons::paint(painter, rect(), m_icon, 16, iconColor());
}

void WindowButton::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void WindowButton::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

} // namespace zq::ui

#include "moc_window_button.cpp"
