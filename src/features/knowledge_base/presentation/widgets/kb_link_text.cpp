/*
 * Makes an elided label behave as a link. Pointer enter and leave set m_hovered, focus changes are
 * read back through hasFocus, and each calls applyStyle, which uses the accent colour while
 * hovered or focused and the on-surface colour otherwise. A left click released inside the widget,
 * or Return, Enter or Space while focused, goes through tap to the action given to setOnTap.
 */
#include "features/knowledge_base/presentation/widgets/kb_link_text.h"

#include "shared/theme/zelqorin_theme.h"
#include "shared/widgets/accessible_button.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace zq::ui {

KbLinkText::KbLinkText(QWidget* parent)
    : ElidedLabel(parent)
{
    // A label to assistive tools unless told otherwise: a link with nothing to press.
    exposeAsButton(staticMetaObject.className(), { [](QWidget* w) { static_cast<KbLinkText*>(w)->tap(); }, {} });
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    applyStyle();
}

void KbLinkText::applyStyle()
{
    const bool dark = ZelqorinTheme::currentIsDark();
    const QColor normal = ZelqorinTheme::colors(dark ? ThemeBrightness::Dark : ThemeBrightness::Light).onSurface;
    const QColor accent = ZelqorinTheme::colors(dark).accent;
    // Focus draws as hover does, so a keyboard user sees which link Enter opens.
    const bool lit = m_hovered || hasFocus();
    setStyleSheet(QStringLiteral("color: %1; font-size: 13px;").arg((lit ? accent : normal).name()));
}

void KbLinkText::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    applyStyle();
    ElidedLabel::enterEvent(event);
}

void KbLinkText::leaveEvent(QEvent* event)
{
    m_hovered = false;
    applyStyle();
    ElidedLabel::leaveEvent(event);
}

void KbLinkText::mouseReleaseEvent(QMouseEvent* event)
{
    // A release of another button, or one dragged off the text, is not a tap and goes to the base
    // label.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        tap();
        return;
    }
    ElidedLabel::mouseReleaseEvent(event);
}

void KbLinkText::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        tap();
        return;
    default:
        ElidedLabel::keyPressEvent(event);
    }
}

void KbLinkText::focusInEvent(QFocusEvent* event)
{
    ElidedLabel::focusInEvent(event);
    applyStyle();
}

void KbLinkText::focusOutEvent(QFocusEvent* event)
{
    ElidedLabel::focusOutEvent(event);
    applyStyle();
}

void KbLinkText::tap()
{
    // The action is copied before it runs, so it may call setOnTap without destroying itself; an
    // empty action does nothing.
    if (auto run = m_onTap)
        run();
}

} // namespace zq::ui

#include "moc_kb_link_text.cpp"
