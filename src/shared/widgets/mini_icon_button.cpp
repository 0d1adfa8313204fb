#include "shared/widgets/mini_icon_button.h"

#include "shared/widgets/control_colors.h"
#include "shared/widgets/disabled_wrapper.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace zq::ui {

MiniIconButton::MiniIconButton(MaterialIcon icon, std::function<void()> onTap, qreal size, qreal iconSize,
    std::optional<QString> tooltip, std::optional<QColor> color, QWidget* parent)
    : QWidget(parent)
    , m_onTap(std::move(onTap))
    , m_color(color.value_or(ControlColors::current().accent))
{
    const bool dark = ControlColors::currentIsDark();
    const int side = qMax(1, qRound(size));
    m_button = new QToolButton;
    m_button->setFixedSize(side, side);
    m_button->setFont(MaterialIcons::font(iconSize));
    m_button->setText(QString(QChar(icon)));
    m_button->setFocusPolicy(Qt::TabFocus);
    m_button->setStyleSheet(
        QStringLiteral("QToolButton { background: %1; color: %2; border: none; border-radius: %3px; }"
                       "QToolButton:hover { background: %4; }")
            .arg(dark ? QStringLiteral("rgba(255,255,255,0.05)") : QStringLiteral("rgba(0,0,0,0.04)"), m_color.name())
            .arg(qMax(2, side / 4))
            .arg(dark ? QStringLiteral("rgba(255,255,255,0.10)") : QStringLiteral("rgba(0,0,0,0.08)")));
    if (m_onTap) {
        m_button->setCursor(Qt::PointingHandCursor);
        connect(m_button, &QToolButton::clicked, this, [this] { m_onTap(); });
    }
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(disabledWrapper(m_button, !m_onTap));
    if (tooltip) {
        setToolTip(*tooltip);
        setAccessibleName(*tooltip);
        m_button->setAccessibleName(*tooltip);
    }
    setFixedSize(side, side);
}

} // namespace zq::ui
