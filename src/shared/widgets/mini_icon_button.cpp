/*
 * Builds a small square tool button that shows a Material icon and runs an optional tap action.
 * The icon is drawn as a glyph of the icon font or, when outlined, as a pixmap tinted in the icon
 * colour. The inner QToolButton sits in a zero-margin layout inside this widget, which has the
 * same fixed side. applyStyle writes the stylesheet and records the dark flag, and event() calls
 * it again when the theme changes. For outlined icons applyStyle also reruns showIcon, because
 * their colour is baked into the pixmap.
 */
#include "shared/widgets/mini_icon_button.h"

#include "shared/theme/color_helpers.h"
#include "shared/theme/zelqorin_theme.h"
#include "shared/widgets/disabled_wrapper.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QToolButton>

namespace zq::ui {

MiniIconButton::MiniIconButton(MaterialIcon icon, std::function<void()> onTap, qreal size, qreal iconSize,
    std::optional<QString> tooltip, std::optional<QColor> color, QWidget* parent)
    : QWidget(parent)
    , m_onTap(std::move(onTap))
    , m_icon(icon)
    , m_iconSize(iconSize)
    , m_color(color.value_or(ZelqorinTheme::currentColors().accent))
    , m_ownColor(color.has_value())
{
    // The side is rounded and at least 1 pixel: a size of 27.6 gives 28, and a size of 0 gives 1.
    const int side = qMax(1, qRound(size));
    m_button = new QToolButton;
    m_button->setFixedSize(side, side);
    m_button->setFont(MaterialIcons::font(iconSize));
    m_button->setText(QString(QChar(icon)));
    m_button->setFocusPolicy(Qt::TabFocus);
    // This must run after setFixedSize, because the corner radius is read from the button's width.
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
    // The wrapper's disabled flag is set when no action was given; setOnTap later changes the look
    // through setDisabledLook.
    layout->addWidget(disabledWrapper(m_button, !m_onTap));
    if (tooltip)
        setTooltip(*tooltip);
    setFixedSize(side, side);
}

void MiniIconButton::setTooltip(const QString& tooltip)
{
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    m_button->setAccessibleName(tooltip);
}

void MiniIconButton::setOnTap(std::function<void()> onTap)
{
    const bool wasActive = isActive();
    m_onTap = std::move(onTap);
    // The look and cursor change only when the swap changes isActive(). For example, replacing one
    // action with another leaves them as they are.
    if (wasActive == isActive())
        return;
    setDisabledLook(m_button, !isActive());
    m_button->setCursor(isActive() ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void MiniIconButton::setIcon(MaterialIcon icon, bool outlined)
{
    if (icon == m_icon && outlined == m_outlined)
        return;
    m_icon = icon;
    m_outlined = outlined;
    showIcon();
}

void MiniIconButton::showIcon()
{
    // In glyph mode the icon font set in the constructor draws the code point, so any pixmap left
    // from outlined mode is dropped.
    if (!m_outlined) {
        m_button->setIcon(QIcon());
        m_button->setText(QString(QChar(m_icon)));
        return;
    }
    const int side = qMax(1, qRound(m_iconSize));
    m_button->setText(QString());
    m_button->setIconSize(QSize(side, side));
    // The pixmap is rendered in m_color at the button's device pixel ratio.
    m_button->setIcon(QIcon(MaterialIcons::outlinedPixmap(m_icon, m_iconSize, m_color, m_button->devicePixelRatioF())));
}

bool MiniIconButton::event(QEvent* event)
{
    if (ZelqorinTheme::themeChanged(event, m_styledDark))
        applyStyle();
    return QWidget::event(event);
}

void MiniIconButton::applyStyle()
{
    m_styledDark = ZelqorinTheme::currentIsDark();
    const bool dark = ZelqorinTheme::currentIsDark();
    // A colour given by the caller stays fixed across themes; otherwise the new theme's accent is
    // taken.
    if (!m_ownColor)
        m_color = ZelqorinTheme::colors(dark).accent;
    m_button->setStyleSheet(
        QStringLiteral("QToolButton { background: %1; color: %2; border: none; border-radius: %3px; }"
                       "QToolButton:hover { background: %4; }")
            .arg(dark ? QStringLiteral("rgba(255,255,255,0.05)") : QStringLiteral("rgba(0,0,0,0.04)"), m_color.name())
            .arg(qMax(2, m_button->width() / 4))
            .arg(dark ? QStringLiteral("rgba(255,255,255,0.10)") : QStringLiteral("rgba(0,0,0,0.08)")));
    if (m_outlined)
        showIcon();
}

} // namespace zq::ui
