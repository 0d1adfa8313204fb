#include "shared/widgets/header_mode_label.h"

#include "shared/widgets/control_colors.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace zq::ui {

HeaderModeLabel::HeaderModeLabel(const QString& text, bool active, std::function<void()> onTap, QWidget* parent)
    : QLabel(parent)
    , m_active(active)
    , m_onTap(std::move(onTap))
{
    setTextFormat(Qt::PlainText);
    setText(text);
    setCursor(Qt::PointingHandCursor);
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
}

bool HeaderModeLabel::event(QEvent* event)
{
    if (ControlColors::themeChanged(event, m_styledDark))
        applyStyle();
    return QLabel::event(event);
}

void HeaderModeLabel::applyStyle()
{
    m_styledDark = ControlColors::currentIsDark();
    // A local sheet: the application's sheet would otherwise win over the palette.
    setStyleSheet(QStringLiteral("QLabel { color: %1; font-weight: 600; }"
                                 "QLabel:focus { text-decoration: underline; }")
                      .arg(textColor().name()));
}

QColor HeaderModeLabel::textColor() const
{
    const ControlColors c = ControlColors::current();
    return m_active ? c.accent : c.mutedText;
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
    if (!click)
        return;
    // A copy: the tap may rebuild or retarget this label while it runs.
    if (auto tap = m_onTap)
        tap();
}

void HeaderModeLabel::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Space && event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        QLabel::keyPressEvent(event);
        return;
    }
    event->accept();
    if (auto tap = m_onTap)
        tap();
}

} // namespace zq::ui
