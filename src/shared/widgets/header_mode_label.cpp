#include "shared/widgets/header_mode_label.h"

#include "shared/theme/zelqorin_theme.h"
#include "shared/widgets/accessible_button.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>

namespace zq::ui {

HeaderModeLabel::HeaderModeLabel(const QString& text, bool active, std::function<void()> onTap, QWidget* parent)
    : QLabel(parent)
    , m_active(active)
    , m_onTap(std::move(onTap))
{
    // Before setText: Qt keeps the interface its first accessibility event creates (see OverlayCloseButton).
    exposeAsButton(staticMetaObject.className(),
        { [](QWidget* w) { static_cast<HeaderModeLabel*>(w)->tap(); },
            [](const QWidget* w) { return static_cast<const HeaderModeLabel*>(w)->isActive(); } });
    setTextFormat(Qt::PlainText);
    setText(text);
    setCursor(Qt::PointingHandCursor);
    // Tab only: a click must not take the focus from the field being typed in.
    setFocusPolicy(Qt::TabFocus);
    QFont f = font();
    f.setWeight(QFont::DemiBold);
    setFont(f);
    applyStyle();
}

void HeaderModeLabel::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    applyStyle();
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

bool HeaderModeLabel::event(QEvent* event)
{
    if (ZelqorinTheme::themeChanged(event, m_styledDark))
        applyStyle();
    return QLabel::event(event);
}

void HeaderModeLabel::applyStyle()
{
    m_styledDark = ZelqorinTheme::currentIsDark();
    // A local sheet: the application's sheet would otherwise win over the palette.
    setStyleSheet(QStringLiteral("QLabel { color: %1; font-weight: 600; }").arg(textColor().name()));
    // Where the keyboard is: the word is underlined while it has the focus.
    QFont f = font();
    f.setUnderline(hasFocus());
    setFont(f);
}

QColor HeaderModeLabel::textColor() const
{
    const ThemeColors c = ZelqorinTheme::currentColors();
    return m_active ? c.accent : c.muted;
}

void HeaderModeLabel::mousePressEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void HeaderModeLabel::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (click)
        tap();
}

void HeaderModeLabel::focusInEvent(QFocusEvent* event)
{
    QLabel::focusInEvent(event);
    applyStyle();
}

void HeaderModeLabel::focusOutEvent(QFocusEvent* event)
{
    QLabel::focusOutEvent(event);
    applyStyle();
}

void HeaderModeLabel::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        if (!event->isAutoRepeat())
            tap();
        return;
    default:
        QLabel::keyPressEvent(event);
    }
}

void HeaderModeLabel::tap()
{
    // A copy: the tap may rebuild or retarget this label while it runs.
    if (auto onTap = m_onTap)
        onTap();
}

} // namespace zq::ui

#include "moc_header_mode_label.cpp"
