/*
 * Builds one favourite chip and animates it: an icon, a label cut to fit, and a close mark that
 * grows in and shrinks out. Hover and focus changes go through updateCloseMark, which points the
 * m_grow animation at 0 or 1 starting from wherever it stands. Each step of that animation resizes
 * the mark through sizeCloseMark, and the mark is hidden only once a shrink finishes. A second,
 * separate fade animation drives m_hoverLevel, which paintEvent blends into the border and fill
 * colours. Activating and unpinning only call the callbacks given to the constructor; the chip
 * changes no favourites itself.
 */
#include "features/favorites/presentation/widgets/favorite_chip.h"

#include "shared/theme/color_helpers.h"
#include "shared/theme/zelqorin_theme.h"
#include "shared/widgets/material_icons.h"

#include <QApplication>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVariantAnimation>

#include <algorithm>

namespace zq::ui {

// Phrase and message share the chat bubble. The return after the switch covers a value outside the
// listed enumerators, such as one cast from an int.
char16_t FavoriteChip::iconOf(zq::FavoriteKind kind)
{
    switch (kind) {
    case zq::FavoriteKind::phrase:
    case zq::FavoriteKind::message:
        return MaterialIcons::chatBubbleOutline;
    case zq::FavoriteKind::diagram:
        return MaterialIcons::gridOn;
    case zq::FavoriteKind::player:
        return MaterialIcons::personOutline;
    case zq::FavoriteKind::tournament:
        return MaterialIcons::emojiEvents;
    }
    return MaterialIcons::chatBubbleOutline;
}

FavoriteChip::FavoriteChip(zq::FavoriteItem item, bool dark, QString closeTooltip, std::function<void()> onActivate,
    std::function<void()> onUnpin, QWidget* parent)
    : QWidget(parent)
    , m_item(std::move(item))
    , m_dark(dark)
    , m_onActivate(std::move(onActivate))
    , m_onUnpin(std::move(onUnpin))
{
    // The colours are read once: m_dark is fixed for the chip's life, so a theme change needs a
    // new chip.
    const ThemeColors c = ZelqorinTheme::colors(m_dark);
    setObjectName(QStringLiteral("favoriteChip"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(m_item.label);
    setAttribute(Qt::WA_Hover);
    setFixedHeight(24);

    m_icon = new QLabel;
    m_icon->setObjectName(QStringLiteral("favoriteChipIcon"));
    m_icon->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(c.accent.name()));
    if (m_item.kind == zq::FavoriteKind::tournament) {
        // The font ships the filled trophy only; its painted outline is the outlined form.
        m_icon->setPixmap(MaterialIcons::outlinedPixmap(iconOf(m_item.kind), 14, c.accent, devicePixelRatioF()));
    } else {
        m_icon->setTextFormat(Qt::PlainText);
        m_icon->setFont(MaterialIcons::font(14));
        m_icon->setText(QString(QChar(iconOf(m_item.kind))));
    }

    m_label = new QLabel;
    m_label->setObjectName(QStringLiteral("favoriteChipLabel"));
    m_label->setTextFormat(Qt::PlainText);
    m_label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(c.onSurface.name()));
    QFont font = m_label->font();
    font.setPixelSize(12);
    m_label->setFont(font);
    // The label is measured with the 12 px font set just above and cut at labelMaxWidth. A label
    // wider than 130 px shows "…", and its full text appears as a tooltip; the accessible name
    // always keeps the full label.
    const QString shown = QFontMetrics(font).elidedText(m_item.label, Qt::ElideRight, labelMaxWidth);
    m_label->setText(shown);
    m_label->setMaximumWidth(labelMaxWidth);
    if (shown != m_item.label)
        setToolTip(m_item.label);

    m_close = new QToolButton;
    m_close->setObjectName(QStringLiteral("favoriteChipClose"));
    m_close->setText(QString(QChar(MaterialIcons::close)));
    m_close->setFont(MaterialIcons::font(12));
    m_close->setToolTip(closeTooltip);
    m_close->setAccessibleName(closeTooltip);
    m_close->setCursor(Qt::PointingHandCursor);
    // With TabFocus the mark takes focus by Tab but not by a click. Clicking it therefore leaves
    // focus where it was.
    m_close->setFocusPolicy(Qt::TabFocus);
    m_close->setStyleSheet(
        QStringLiteral("QToolButton { color: %1; background: transparent; border: none; }").arg(c.muted.name()));
    // The mark starts hidden. The event filter lets its own focus changes keep it shown while it
    // is focused.
    m_close->hide();
    m_close->installEventFilter(this);
    m_grow = new QVariantAnimation(this);
    m_grow->setDuration(120);
    m_grow->setStartValue(0.0);
    // An end value of 0 stands for "hidden", which updateCloseMark compares against. The first
    // show therefore retargets the animation to 1.
    m_grow->setEndValue(0.0);
    connect(m_grow, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { sizeCloseMark(v.toReal()); });
    connect(m_grow, &QVariantAnimation::finished, this, [this] {
        // Only a finished shrink hides the mark; a finished grow leaves it shown.
        if (m_grow->endValue().toReal() == 0.0)
            m_close->hide();
    });
    // The mark starts at zero width, so a resting chip keeps no room for it.
    sizeCloseMark(0);
    connect(m_close, &QToolButton::clicked, this, [this] {
        // The callback is copied to a local first. This keeps the callable alive for the call even
        // if the chip goes away during it.
        if (auto unpin = m_onUnpin)
            unpin();
    });

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 0, 6, 0);
    layout->setSpacing(4);
    layout->addWidget(m_icon);
    layout->addWidget(m_label);
    layout->addWidget(m_close);
}

// m_hoverLevel runs from 0 to 1. It blends the border from the theme border to the
// half-transparent accent, and the fill from the surface to a lightened surface (6% toward white
// in dark, 50% in light). At 0.5 both sit halfway. Focus widens the pen to 1.5. The half-pixel
// inset puts a 1 px stroke on pixel centres.
void FavoriteChip::paintEvent(QPaintEvent*)
{
    const ThemeColors c = ZelqorinTheme::colors(m_dark);
    QColor border = c.accent;
    border.setAlphaF(0.5f);
    const QColor lighter = mix(c.surface, QColor(Qt::white), m_dark ? 0.06 : 0.5);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(mix(c.border, border, m_hoverLevel), hasFocus() ? 1.5 : 1.0));
    painter.setBrush(mix(c.surface, lighter, m_hoverLevel));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}

void FavoriteChip::setHovered(bool hovered)
{
    // A repeated enter or leave changes nothing and starts no new fade.
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    updateCloseMark();
    // The running fade is stopped and a new one starts from the current m_hoverLevel. A quick
    // leave in mid-fade therefore reverses from where it stands instead of jumping. Stopping a
    // DeleteWhenStopped animation deletes it, which nulls the QPointer.
    if (m_fade)
        m_fade->stop();
    auto* fade = new QVariantAnimation(this);
    fade->setDuration(120);
    fade->setStartValue(m_hoverLevel);
    fade->setEndValue(hovered ? 1.0 : 0.0);
    connect(fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_hoverLevel = v.toReal();
        update();
    });
    m_fade = fade;
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void FavoriteChip::updateCloseMark()
{
    // The mark shows while the chip is hovered, the chip is focused, or the mark itself is
    // focused.
    const bool show = m_hovered || hasFocus() || m_close->hasFocus();
    const qreal target = show ? 1.0 : 0.0;
    // This returns early when the animation already heads to that value, so repeated events don't
    // restart it.
    if (m_grow->endValue().toReal() == target)
        return;
    // A running animation reverses from its current value. At rest it starts from the opposite
    // end, for example 0 to 1 when showing.
    const qreal from = m_grow->state() == QAbstractAnimation::Running ? m_grow->currentValue().toReal() : 1.0 - target;
    m_grow->stop();
    // The mark is shown before it grows. Hiding waits for the finished handler.
    if (show)
        m_close->show();
    m_grow->setStartValue(from);
    m_grow->setEndValue(target);
    m_grow->start();
}

void FavoriteChip::sizeCloseMark(qreal grown)
{
    // The mark and its glyph grow together; the chip's width follows through the layout.
    m_close->setFixedSize(qRound(16 * grown), 16);
    m_close->setFont(MaterialIcons::font(std::max<qreal>(1, 12 * grown)));
}

void FavoriteChip::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    setHovered(true);
}

void FavoriteChip::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    setHovered(false);
}

void FavoriteChip::mousePressEvent(QMouseEvent* event)
{
    // Only a left press arms a tap. Accepting the event keeps it from reaching the parent.
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void FavoriteChip::mouseReleaseEvent(QMouseEvent* event)
{
    // A tap needs a left press and a left release inside the chip, so dragging off before release
    // cancels it. Presses on the close mark go to that button, not here.
    const bool tap = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (tap) {
        if (auto activate = m_onActivate)
            activate();
    }
}

void FavoriteChip::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (auto activate = m_onActivate)
            activate();
        return;
    case Qt::Key_Delete:
        if (auto unpin = m_onUnpin)
            unpin();
        return;
    default:
        // Other keys go to the base class, so Tab and other navigation keep working.
        QWidget::keyPressEvent(event);
    }
}

void FavoriteChip::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    updateCloseMark();
    update();
    // The signal lets the owner scroll this chip into view when it gains focus.
    Q_EMIT focused(this);
}

void FavoriteChip::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    // When focus moves from the chip to its own close mark, the event filter runs updateCloseMark
    // again on the mark's FocusIn. That keeps the mark shown.
    updateCloseMark();
    update();
}

bool FavoriteChip::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_close && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        updateCloseMark();
    // The event is only observed here; it always goes on to the base class.
    return QWidget::eventFilter(watched, event);
}

} // namespace zq::ui

#include "moc_favorite_chip.cpp"
