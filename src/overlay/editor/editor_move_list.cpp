/*
 * Lays out move labels as wrapped rows of number items and move items, paints them with the
 * current move highlighted, and animates the scroll offset to keep the current move centred.
 * Clicks and wheel turns change nothing here; they report a ply through onGoTo (move index + 1) or
 * a step through onStep, and the caller updates the list with setMoves.
 */
#include "overlay/editor/editor_move_list.h"

#include "overlay/editor/editor_board_view.h"
#include "overlay/editor/editor_move_list_accessible.h"
#include "shared/theme/zelqorin_theme.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <algorithm>

namespace zq::ui {

namespace {
    constexpr qreal padding = 8;
    constexpr qreal itemPadX = 5;
    constexpr qreal itemHeight = 22;
    constexpr qreal gap = 3;

    QFont itemFont(int weight)
    {
        QFont font;
        font.setPixelSize(13);
        font.setWeight(QFont::Weight(weight));
        return font;
    }
}

// Splits at whichever comes first, a '.' or a '…', keeping the separator in the prefix. For
// example, "12.Nf3" gives ("12.", "Nf3"), "12…Nf6" gives ("12…", "Nf6"), and a label with neither
// gives ("", label).
std::pair<QString, QString> splitMoveLabel(const QString& label)
{
    const qsizetype dot = label.indexOf(QLatin1Char('.'));
    const qsizetype ellipsis = label.indexOf(QChar(0x2026));
    qsizetype at = -1;
    if (dot >= 0 && (ellipsis < 0 || dot < ellipsis))
        at = dot;
    else
        at = ellipsis;
    if (at < 0)
        return { QString(), label };
    return { label.left(at + 1), label.mid(at + 1) };
}

EditorMoveList::EditorMoveList(std::function<void(int)> onGoTo, std::function<void(int)> onStep, QWidget* parent)
    : QWidget(parent)
    , m_onGoTo(std::move(onGoTo))
    , m_onStep(std::move(onStep))
    , m_animation(new QVariantAnimation(this))
{
    // Before the name below announces the widget (Qt keeps the first interface made for it).
    exposeMoveListToAssistiveTools();
    setObjectName(QStringLiteral("editorMoveList"));
    setAccessibleName(QStringLiteral("PGN"));
    // The animation's values become m_scroll and trigger a repaint.
    m_animation->setDuration(120);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_scroll = v.toInt();
        update();
    });
    setMinimumHeight(60);
}

void EditorMoveList::goToMove(int move)
{
    // Out-of-range indices and a missing callback are ignored. Move index i stands for ply i + 1.
    if (m_onGoTo && move >= 0 && move < m_labels.size())
        m_onGoTo(move + 1);
}

void EditorMoveList::setMoves(const QStringList& labels, int current)
{
    // current is a ply: move index current − 1 is highlighted, and 0 highlights none.
    m_labels = labels;
    m_current = current;
    relayout();
    update();
}

void EditorMoveList::relayout()
{
    m_items.clear();
    const QFontMetricsF numberMetrics(itemFont(400));
    const QFontMetricsF boldMetrics(itemFont(600));
    // The right edge is at least padding + 40, so a very narrow widget still lays out items.
    const qreal right = std::max<qreal>(width() - padding, padding + 40);
    qreal x = padding;
    qreal y = padding;
    const auto place = [&](Item item, qreal w) {
        item.rect = QRectF(x, y, w, itemHeight);
        m_items.append(item);
        x += w + gap;
    };
    // A move number and its move wrap as one unit, so a row never ends on a bare "6.".
    for (int i = 0; i < m_labels.size(); ++i) {
        const auto [number, move] = splitMoveLabel(m_labels.at(i));
        // A label with an ellipsis is a black move. It gets its number only when it opens the
        // list, as in a game that starts with black.
        const bool white = !m_labels.at(i).contains(QChar(0x2026));
        const bool numbered = (white || i == 0) && !number.isEmpty();
        const qreal numberWidth = numbered ? numberMetrics.horizontalAdvance(number) + 2 : 0;
        const qreal moveWidth = boldMetrics.horizontalAdvance(move) + 2 * itemPadX;
        const qreal unit = numbered ? numberWidth + gap + moveWidth : moveWidth;
        // A unit wraps only when it is not already at a row's start, so one wider than the row
        // sits alone on its own row.
        if (x > padding && x + unit > right) {
            x = padding;
            y += itemHeight + gap;
        }
        // Number items carry move −1, which keeps them from being clicked or highlighted.
        if (numbered)
            place({ number, -1, {} }, numberWidth);
        place({ move, i, {} }, moveWidth);
    }
    m_contentHeight = int(std::ceil(y + itemHeight + padding));
}

int EditorMoveList::targetScroll() const
{
    // Example: content 300 px high in a widget 100 px high allows scrolling from 0 to 200.
    const int maxScroll = std::max(0, m_contentHeight - height());
    if (m_current <= 0)
        return 0;
    // The current move's item is centred vertically when it is found; otherwise the present offset
    // is kept, clamped.
    for (const Item& item : m_items)
        if (item.move == m_current - 1)
            return std::clamp(int(item.rect.center().y() - height() * 0.5), 0, maxScroll);
    return std::clamp(m_scroll, 0, maxScroll);
}

void EditorMoveList::scrollCurrentIntoView()
{
    QPointer<EditorMoveList> self(this);
    // Deferred to the event loop so pending size and layout changes land first. It is skipped if
    // the widget has gone or is hidden.
    QTimer::singleShot(0, this, [self] {
        if (!self || !self->isVisible())
            return;
        self->m_animation->stop();
        // The animation restarts from the present offset, so a new target interrupts a running
        // scroll smoothly.
        self->m_animation->setStartValue(self->m_scroll);
        self->m_animation->setEndValue(self->targetScroll());
        self->m_animation->start();
    });
}

void EditorMoveList::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
    // The content may have shrunk after rewrapping, so the offset is clamped again.
    m_scroll = std::clamp(m_scroll, 0, std::max(0, m_contentHeight - height()));
}

void EditorMoveList::paintEvent(QPaintEvent*)
{
    const ThemeColors c = ZelqorinTheme::colors(true);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(c.border, 1));
    painter.setBrush(c.inputFill);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    painter.setClipRect(rect().adjusted(1, 1, -1, -1));
    // Item rectangles are in content coordinates; the translation scrolls them by m_scroll.
    painter.translate(0, -m_scroll);
    for (const Item& item : m_items) {
        if (item.move < 0) {
            painter.setFont(itemFont(400));
            painter.setPen(c.muted);
            painter.drawText(item.rect, Qt::AlignCenter, item.text);
            continue;
        }
        const bool current = item.move == m_current - 1;
        if (current) {
            QColor fill = c.accent;
            fill.setAlphaF(0.22);
            painter.setPen(Qt::NoPen);
            painter.setBrush(fill);
            painter.drawRoundedRect(item.rect, 4, 4);
        }
        painter.setFont(itemFont(current ? 600 : 400));
        painter.setPen(current ? c.lightAccent : c.secondaryText);
        painter.drawText(item.rect, Qt::AlignCenter, item.text);
    }
}

void EditorMoveList::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The pointer is moved into content coordinates to match the item rectangles.
    const QPointF p = event->position() + QPointF(0, m_scroll);
    for (const Item& item : m_items)
        if (item.move >= 0 && item.rect.contains(p)) {
            m_onGoTo(item.move + 1);
            return;
        }
}

void EditorMoveList::wheelEvent(QWheelEvent* event)
{
    // The wheel event is accepted even when the step is 0, so it never reaches a parent widget.
    event->accept();
    const int step = editorWheelStep(event);
    if (step != 0)
        m_onStep(step);
}

} // namespace zq::ui

#include "moc_editor_move_list.cpp"
