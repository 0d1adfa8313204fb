/*
 * Builds a small accent-tinted tool button that shows a Material glyph as text, or an
 * accent-coloured outlined pixmap, and runs a stored callback on click. applyStyle records the
 * brightness it styled for. event compares that brightness with each palette or style change and
 * restyles when it flips, redrawing the outlined pixmap, whose colour is baked in. setOnTap
 * switches the disabled look only when the button turns active or inactive.
 */
#include "shared/widgets/action_button.h"

#include "shared/theme/color_helpers.h"
#include "shared/theme/zelqorin_theme.h"
#include "shared/widgets/disabled_wrapper.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QToolButton>

namespace zq::ui {

ActionButton::ActionButton(MaterialIcon icon, const QString& tooltip, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent)
    , m_onTap(std::move(onTap))
    , m_icon(icon)
{
    m_button = new QToolButton;
    m_button->setFixedSize(34, 34);
    m_button->setFont(MaterialIcons::font(18));
    m_button->setText(QString(QChar(icon)));
    m_button->setFocusPolicy(Qt::TabFocus);
    applyStyle();
    // The pointing hand marks clickable buttons only; a button without an action keeps the arrow.
    if (m_onTap)
        m_button->setCursor(Qt::PointingHandCursor);
    connect(m_button, &QToolButton::clicked, this, [this] {
        // A copy: the tap may replace or clear this button's action while it runs.
        if (auto tap = m_onTap)
            tap();
    });
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The wrapper is told whether the button starts without an action, which decides its initial
    // disabled look.
    layout->addWidget(disabledWrapper(m_button, !m_onTap));
    setTooltip(tooltip);
    setFixedSize(34, 34);
}

void ActionButton::setIcon(MaterialIcon icon, bool outlined)
{
    // Setting a button's icon repaints it and asks its layout again, even for the same icon.
    if (icon == m_icon && outlined == m_outlined)
        return;
    m_icon = icon;
    m_outlined = outlined;
    showIcon();
}

void ActionButton::showIcon()
{
    if (!m_outlined) {
        m_button->setIcon(QIcon());
        m_button->setText(QString(QChar(m_icon)));
        return;
    }
    m_button->setText(QString());
    m_button->setIconSize(QSize(18, 18));
    m_button->setIcon(QIcon(MaterialIcons::outlinedPixmap(
        m_icon, 18, ZelqorinTheme::colors(ZelqorinTheme::currentIsDark()).accent, m_button->devicePixelRatioF())));
}

void ActionButton::setTooltip(const QString& tooltip)
{
    if (tooltip == toolTip() && tooltip == m_button->accessibleName())
        return;
    // The tooltip and name go on both the outer widget and the inner button, so hover and
    // assistive tools find them on either one.
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    m_button->setToolTip(tooltip);
    m_button->setAccessibleName(tooltip);
}

void ActionButton::setOnTap(std::function<void()> onTap)
{
    const bool wasActive = isActive();
    m_onTap = std::move(onTap);
    // Swapping one action for another of the same activeness leaves the look and cursor untouched.
    if (wasActive == isActive())
        return;
    setDisabledLook(m_button, !isActive());
    if (isActive())
        m_button->setCursor(Qt::PointingHandCursor);
}

bool ActionButton::event(QEvent* event)
{
    if (ZelqorinTheme::themeChanged(event, m_styledDark))
        applyStyle();
    return QWidget::event(event);
}

void ActionButton::applyStyle()
{
    // Recorded first so the next themeChanged compares against the brightness this style actually
    // used.
    m_styledDark = ZelqorinTheme::currentIsDark();
    const bool dark = ZelqorinTheme::currentIsDark();
    const QColor accent = ZelqorinTheme::colors(dark).accent;
    // The background is the accent at alpha 0.15 in dark and 0.12 in light, deepened to 0.25 or
    // 0.22 on hover. The glyph text takes the plain accent as its colour.
    m_button->setStyleSheet(QStringLiteral("QToolButton { background: %1; color: %2; border: none; border-radius: 8px; }"
                                           "QToolButton:hover { background: %3; }")
                                .arg(rgba(accent, dark ? 0.15 : 0.12), accent.name(), rgba(accent, dark ? 0.25 : 0.22)));
    // A glyph shown as text follows the style sheet's colour by itself, but an outlined pixmap
    // must be rendered again.
    if (m_outlined)
        showIcon();
}

} // namespace zq::ui
