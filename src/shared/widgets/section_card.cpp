/*
 * Builds a framed card with a clickable header, a one-pixel line and a body that folds with a 200
 * ms height animation. The header holds a title or a caller's widget, plus actions. A header click
 * does not fold the card itself: eventFilter calls the toggle action. setCollapsed, usually driven
 * by bindSectionCollapse from the notifier's state, then changes the state and runs animateBody.
 * applyStyle paints from the current theme and runs again when event() sees a theme change.
 */
#include "shared/widgets/section_card.h"

#include "core/providers/section_collapse_notifier.h"
#include "shared/theme/zelqorin_theme.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace zq::ui {

namespace {

    QEasingCurve easeInOut()
    {
        QEasingCurve curve(QEasingCurve::BezierSpline);
        // With control points 0.42,0 and 0.58,1, the motion starts and ends slowly and is
        // symmetric about the middle.
        curve.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
        return curve;
    }

} // namespace

SectionCard::SectionCard(const QString& title, QWidget* titleWidget, const QList<QWidget*>& actions, QWidget* child,
    bool isCollapsed, std::function<void()> onToggleCollapse, bool expandBody, QWidget* parent)
    : QFrame(parent)
    , m_onToggleCollapse(std::move(onToggleCollapse))
    , m_collapsed(isCollapsed)
    , m_expandBody(expandBody)
{
    const bool dark = ZelqorinTheme::currentIsDark();
    const ThemeColors c = ZelqorinTheme::colors(dark);
    setObjectName(QStringLiteral("zqSectionCard"));
    applyStyle();

    m_header = new QWidget;
    m_header->setCursor(Qt::PointingHandCursor);
    // The header's presses and releases are read in eventFilter to toggle folding.
    m_header->installEventFilter(this);
    auto* headerRow = new QHBoxLayout(m_header);
    headerRow->setContentsMargins(14, 8, 8, 8);
    headerRow->setSpacing(8);
    if (titleWidget) {
        headerRow->addWidget(titleWidget);
    } else {
        m_titleLabel = new QLabel;
        m_titleLabel->setTextFormat(Qt::PlainText);
        m_titleLabel->setText(title);
        QFont f = ZelqorinTheme::theme(dark).titleSmall.font;
        f.setWeight(QFont::DemiBold);
        m_titleLabel->setFont(f);
        m_titleLabel->setStyleSheet(
            QStringLiteral("QLabel { color: %1; background: transparent; border: none; }").arg(c.accent.name()));
        headerRow->addWidget(m_titleLabel);
    }
    headerRow->addStretch(1);
    if (!actions.isEmpty()) {
        auto* actionRow = new QHBoxLayout;
        actionRow->setSpacing(6);
        for (QWidget* action : actions) {
            actionRow->addWidget(action);
            // The actions are kept so that header presses over one of them are not taken as a fold
            // click.
            m_actions.append(action);
        }
        headerRow->addLayout(actionRow);
    }

    m_headerLine = new QFrame;
    m_headerLine->setObjectName(QStringLiteral("zqSectionCardLine"));
    m_headerLine->setFixedHeight(1);

    m_body = new QWidget;
    auto* bodyLayout = new QVBoxLayout(m_body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    if (child)
        bodyLayout->addWidget(child);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);
    column->addWidget(m_header);
    column->addWidget(m_headerLine);
    // An expanding body takes the spare height. Otherwise the body is top-aligned, and the Maximum
    // policy caps the card at its size hint.
    column->addWidget(m_body, expandBody ? 1 : 0);
    column->setAlignment(m_body, expandBody ? Qt::Alignment() : Qt::AlignTop);
    if (!expandBody)
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);

    // The initial state is applied without animation.
    m_headerLine->setVisible(!m_collapsed);
    m_body->setVisible(!m_collapsed);
}

void SectionCard::applyStyle()
{
    m_styledDark = ZelqorinTheme::currentIsDark();
    const ThemeColors c = ZelqorinTheme::currentColors();
    // Object-name selectors keep this border and background from cascading onto child frames.
    setStyleSheet(QStringLiteral("QFrame#zqSectionCard { background: %1; border: 1px solid %2; border-radius: 12px; }"
                                 "QFrame#zqSectionCardLine { background: %2; border: none; }")
                      .arg(c.surface.name(), c.border.name()));
}

bool SectionCard::event(QEvent* event)
{
    if (ZelqorinTheme::themeChanged(event, m_styledDark))
        applyStyle();
    return QFrame::event(event);
}

void SectionCard::setOnToggleCollapse(std::function<void()> onToggleCollapse)
{
    m_onToggleCollapse = std::move(onToggleCollapse);
}

bool SectionCard::hasHeaderLine() const { return !m_headerLine->isHidden(); }

void SectionCard::setCollapsed(bool collapsed)
{
    // This is a no-op when the state is unchanged, so a notifier repeating the state does not
    // restart the animation.
    if (collapsed == m_collapsed)
        return;
    m_collapsed = collapsed;
    m_headerLine->setVisible(!collapsed);
    animateBody(collapsed);
}

void SectionCard::animateBody(bool collapse)
{
    // stop() does not emit finished, so a reversed fold starts from whatever clamped height the
    // body has at that moment.
    if (m_animation)
        m_animation->stop();
    // There is no animation while the card is hidden, or when expanding a stretching body that has
    // no fixed target height; the body just shows or hides.
    if (!isVisible() || (!collapse && m_expandBody)) {
        m_body->setMaximumHeight(QWIDGETSIZE_MAX);
        m_body->setVisible(!collapse);
        return;
    }
    // Example: collapsing a shown 120 px body animates its maximum height from 120 to 0, and
    // expanding a hidden body goes from 0 to its size hint.
    const int from = m_body->isVisible() ? m_body->height() : 0;
    // The body is shown before measuring, so the size hint and the animation apply to a visible
    // body.
    m_body->show();
    const int to = collapse ? 0 : qMax(0, m_body->sizeHint().height());
    m_body->setMaximumHeight(from);
    auto* animation = new QVariantAnimation(this);
    animation->setDuration(200);
    animation->setEasingCurve(easeInOut());
    animation->setStartValue(from);
    animation->setEndValue(to);
    connect(animation, &QVariantAnimation::valueChanged, m_body,
        [body = m_body](const QVariant& value) { body->setMaximumHeight(value.toInt()); });
    connect(animation, &QVariantAnimation::finished, this, [this, collapse] {
        if (collapse)
            m_body->hide();
        // The cap is lifted so the expanded body can follow later changes in its content.
        m_body->setMaximumHeight(QWIDGETSIZE_MAX);
    });
    m_animation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

bool SectionCard::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_header)
        return QFrame::eventFilter(watched, event);
    // Other header events pass through untouched.
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint at = mouse->position().toPoint();
    for (const auto& action : m_actions) {
        // A disabled action lets the pointer through; it still must not fold the card.
        if (action && action->isVisible() && action->geometry().contains(action->parentWidget()->mapFrom(m_header, at)))
            return true;
    }
    if (mouse->button() != Qt::LeftButton)
        return false;
    if (event->type() == QEvent::MouseButtonPress) {
        m_headerPressed = true;
        return true;
    }
    // A fold needs a left press on the header and a release still inside it; releasing elsewhere
    // cancels it.
    const bool click = m_headerPressed && m_header->rect().contains(at);
    m_headerPressed = false;
    if (click && m_onToggleCollapse)
        m_onToggleCollapse();
    return true;
}

void bindSectionCollapse(SectionCard& card, SectionCollapseNotifier& notifier, const QString& key)
{
    // Keys missing from the stored state read as expanded.
    card.setCollapsed(notifier.state().value(key, false));
    QPointer<SectionCollapseNotifier> target(&notifier);
    // A click only asks the notifier to toggle, and the card changes when stateChanged comes back.
    // The QPointer makes a click after the notifier is gone do nothing.
    card.setOnToggleCollapse([target, key] {
        if (target)
            target->toggle(key);
    });
    // The card is the connection's context, so the connection ends when the card is destroyed.
    QObject::connect(&notifier, &SectionCollapseNotifier::stateChanged, &card,
        [card = &card, key](const QMap<QString, bool>& collapsed) { card->setCollapsed(collapsed.value(key, false)); });
}

} // namespace zq::ui
