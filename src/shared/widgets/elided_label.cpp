/*
 * Keeps the whole text and shows an elided copy of it. The copy is recomputed when the text is
 * set, on resize, and on a font or style change, so it fits the current contents width.
 */
#include "shared/widgets/elided_label.h"

#include <QEvent>
#include <QFontMetrics>

namespace zq::ui {

ElidedLabel::ElidedLabel(QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    // An Ignored horizontal policy lets the layout shrink the label below its text width, while
    // sizeHint still asks for the full text.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void ElidedLabel::setFullText(const QString& text)
{
    m_full = text;
    setAccessibleName(text);
    setToolTip(text);
    elide();
}

QSize ElidedLabel::sizeHint() const { return { fontMetrics().horizontalAdvance(m_full) + 2, fontMetrics().height() }; }

QSize ElidedLabel::minimumSizeHint() const { return { 0, fontMetrics().height() }; }

void ElidedLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        elide();
}

void ElidedLabel::elide()
{
    const int room = contentsRect().width();
    const QString shown = fontMetrics().elidedText(m_full, Qt::ElideRight, room);
    // Comparing first skips a setText that would change nothing.
    if (shown != text())
        setText(shown);
}

} // namespace zq::ui

#include "moc_elided_label.cpp"
