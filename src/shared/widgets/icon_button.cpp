/*
 * Builds a square QToolButton inside a fixed-size wrapper and keeps its look in step with the
 * theme, the icon and the action. The constructor fades the button with disabledWrapper when there
 * is no action, and setOnTap switches that look in place later. applyStyle rebuilds the style
 * sheet on each theme change and redraws an outlined icon in the new colour.
 */
#include "shared/widgets/icon_button.h"

#include "shared/theme/color_helpers.h"
#include "shared/theme/zelqorin_theme.h"
#include "shared/widgets/disabled_wrapper.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QToolButton>

namespace zq::ui {

IconButton::IconButton(
    MaterialIcon icon, std::function<void()> onTap, const Look& look, const QString& tooltip, QWidget* parent)
    : QWidget(parent)
    , m_look(look)
    , m_onTap(std::move(onTap))
    , m_icon(icon)
    , m_color(look.color.value_or(ZelqorinTheme::currentColors().accent))
{
    m_button = new QToolButton;
    m_button->setFixedSize(look.side, look.side);
    m_button->setFont(MaterialIcons::font(look.iconSize));
    m_button->setText(QString(QChar(icon)));
    m_button->setFocusPolicy(Qt::TabFocus);
    applyStyle();
    if (m_onTap)
        m_button->setCursor(Qt::PointingHandCursor);
    connect(m_button, &QToolButton::clicked, this, [this] {
        // A copy: the tap may replace or clear this button's action while it runs.
        if (auto tap = m_onTap)
            tap();
    });
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // With no action the button goes into a faded container that ignores the pointer. Later,
    // setOnTap changes the look on m_button itself, and the container stays.
    layout->addWidget(disabledWrapper(m_button, !m_onTap));
    setTooltip(tooltip);
    setFixedSize(look.side, look.side);
}

void IconButton::setIcon(MaterialIcon icon, bool outlined)
{
    // Setting a button's icon repaints it and asks its layout again, even for the same icon.
    if (icon == m_icon && outlined == m_outlined)
        return;
    m_icon = icon;
    m_outlined = outlined;
    showIcon();
}

void IconButton::showIcon()
{
    if (!m_outlined) {
        m_button->setIcon(QIcon());
        m_button->setText(QString(QChar(m_icon)));
        return;
    }
    // The icon side is rounded to at least 1 px; for example, an iconSize of 16 gives a 16 by 16
    // icon.
    const int side = qMax(1, qRound(m_look.iconSize));
    m_button->setText(QString());
    m_button->setIconSize(QSize(side, side));
    m_button->setIcon(
        QIcon(MaterialIcons::outlinedPixmap(m_icon, m_look.iconSize, m_color, m_button->devicePixelRatioF())));
}

void IconButton::setTooltip(const QString& tooltip)
{
    // Returns early when every place that holds the tooltip already holds this text.
    if (tooltip == toolTip() && tooltip == accessibleName() && tooltip == m_button->accessibleName()
        && (!m_look.tooltipOnSquare || tooltip == m_button->toolTip()))
        return;
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    if (m_look.tooltipOnSquare)
        m_button->setToolTip(tooltip);
    m_button->setAccessibleName(tooltip);
}

void IconButton::setOnTap(std::function<void()> onTap)
{
    const bool wasActive = isActive();
    m_onTap = std::move(onTap);
    // Only a change between having an action and having none touches the look. Swapping one action
    // for another keeps it.
    if (wasActive == isActive())
        return;
    // The disabled look puts the arrow pointer on.
    setDisabledLook(m_button, !isActive());
    if (isActive())
        m_button->setCursor(Qt::PointingHandCursor);
}

bool IconButton::event(QEvent* event)
{
    if (ZelqorinTheme::themeChanged(event, m_styledDark))
        applyStyle();
    return QWidget::event(event);
}

void IconButton::applyStyle()
{
    m_styledDark = ZelqorinTheme::currentIsDark();
    const bool dark = ZelqorinTheme::currentIsDark();
    if (!m_look.color)
        m_color = ZelqorinTheme::colors(dark).accent;
    QString fill;
    QString hoverFill;
    if (m_look.tinted) {
        fill = rgba(m_color, dark ? 0.15 : 0.12);
        hoverFill = rgba(m_color, dark ? 0.25 : 0.22);
    } else {
        fill = dark ? QStringLiteral("rgba(255,255,255,0.05)") : QStringLiteral("rgba(0,0,0,0.04)");
        hoverFill = dark ? QStringLiteral("rgba(255,255,255,0.10)") : QStringLiteral("rgba(0,0,0,0.08)");
    }
    // The corner radius is a quarter of the side, at least 2 px; for example, a 28 px button gets
    // 7 px corners.
    m_button->setStyleSheet(
        QStringLiteral("QToolButton { background: %1; color: %2; border: none; border-radius: %3px; }"
                       "QToolButton:hover { background: %4; }")
            .arg(fill, m_color.name())
            .arg(qMax(2, m_button->width() / 4))
            .arg(hoverFill));
    // The outlined pixmap is painted in m_color, so it is redrawn after the colour may have
    // changed.
    if (m_outlined)
        showIcon();
}

} // namespace zq::ui
