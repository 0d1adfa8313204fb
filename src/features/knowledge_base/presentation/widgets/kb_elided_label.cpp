/*
 * Shows one line of text cut with a trailing ellipsis to the label's width; setFullText and every
 * resize recompute the shown text from m_full.
 */
#include "features/knowledge_base/presentation/widgets/kb_elided_label.h"

#include <QFontMetrics>

namespace zq::ui {

KbElidedLabel::KbElidedLabel(QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    // An ignored horizontal policy lets layouts shrink the label below its text width, so eliding
    // can happen.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void KbElidedLabel::setFullText(const QString& text)
{
    m_full = text;
    setAccessibleName(text);
    elide();
}

QSize KbElidedLabel::sizeHint() const
{
    return { fontMetrics().horizontalAdvance(m_full) + 2, fontMetrics().height() };
}

QSize KbElidedLabel::minimumSizeHint() const { return { 0, fontMetrics().height() }; }

void KbElidedLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    elide();
}

void KbElidedLabel::elide()
{
    const QString shown = fontMetrics().elidedText(m_full, Qt::ElideRight, width());
    // Skipping an unchanged text avoids a needless relayout and repaint.
    if (shown != text())
        setText(shown);
}

} // namespace zq::ui

#include "moc_kb_elided_label.cpp"
