/*
 * Places items left to right and wraps to a new row when the next item would pass the right edge.
 * arrange does the single walk: setGeometry calls it to position items, and heightForWidth calls
 * it with apply false only to measure.
 */
#include "features/knowledge_base/presentation/widgets/kb_flow_layout.h"

#include <QWidget>

namespace zq::ui {

KbFlowLayout::KbFlowLayout(int spacing, QWidget* parent)
    : QLayout(parent)
    , m_gap(spacing)
{
    setContentsMargins(0, 0, 0, 0);
}

KbFlowLayout::~KbFlowLayout()
{
    // The layout owns its items, so each one taken out is deleted.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void KbFlowLayout::addItem(QLayoutItem* item) { m_items.append(item); }

QLayoutItem* KbFlowLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

QSize KbFlowLayout::minimumSize() const
{
    QSize size;
    // The minimum is the largest single item minimum, since any item may sit alone on its own row.
    for (const QLayoutItem* item : m_items)
        size = size.expandedTo(item->minimumSize());
    return size;
}

void KbFlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int KbFlowLayout::arrange(const QRect& rect, bool apply) const
{
    int x = rect.x();
    int y = rect.y();
    int lineHeight = 0;
    for (QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        // Widths are capped at the row width, so an item wider than the row gets a row of its own
        // at that width.
        const QSize hint = item->sizeHint().boundedTo(QSize(rect.width(), QWIDGETSIZE_MAX));
        // Wrap only once the row already holds an item; at width 100 with gap 6, two items 50 wide
        // wrap because x is 56 and 56 + 50 passes 100.
        if (x > rect.x() && x + hint.width() > rect.right() + 1) {
            x = rect.x();
            y += lineHeight + m_gap;
            lineHeight = 0;
        }
        if (apply)
            item->setGeometry(QRect(QPoint(x, y), hint));
        x += hint.width() + m_gap;
        lineHeight = qMax(lineHeight, hint.height());
    }
    // Returns the height used, from the top to the bottom of the last row.
    return y + lineHeight - rect.y();
}

} // namespace zq::ui
