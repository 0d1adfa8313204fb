/*
 * A Fusion-based proxy style that draws non-editable combo boxes itself. drawComplexControl paints
 * the rounded field and caret, subControlRect places the arrow strip and text area, and
 * sizeFromContents sizes the field using the same padding and arrow width, so these three must
 * stay in step. Editable combos and all other controls go to Fusion. pixelMetric fixes the button
 * and small icon sizes.
 */
#include "shared/theme/zelqorin_style.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleFactory>
#include <QStyleOptionComboBox>

namespace zq::ui {

namespace {

    constexpr int FieldRadius = 8;
    constexpr int FieldPaddingX = 12;
    // Added both above and below the text height in sizeFromContents.
    constexpr int FieldPaddingY = 10;
    // Width of the arrow strip at the right edge. Both subControlRect and sizeFromContents reserve
    // it.
    constexpr int ArrowWidth = 28;
    constexpr int IconSize = 18;

    bool isPlainCombo(const QStyleOption* option)
    {
        const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option);
        // Editable combo boxes contain a line edit and keep Fusion's drawing.
        return combo && !combo->editable;
    }

} // namespace

// Fusion is created by name and handed to QProxyStyle, which forwards every call not overridden
// here to it.
ZelqorinStyle::ZelqorinStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{
}

void ZelqorinStyle::drawComplexControl(
    ComplexControl control, const QStyleOptionComplex* option, QPainter* painter, const QWidget* widget) const
{
    if (control != CC_ComboBox || !isPlainCombo(option)) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    const QPalette& pal = option->palette;
    QColor outline = pal.color(QPalette::Mid);
    if (option->state & State_HasFocus) {
        outline = pal.color(QPalette::Highlight);
        // 128 of 255 gives the focus outline half opacity.
        outline.setAlpha(128);
    }
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(outline, 1));
    painter->setBrush(pal.color(QPalette::Base));
    // The half-pixel inset puts the 1-pixel outline on whole pixels, so it is not smeared across
    // two.
    painter->drawRoundedRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5), FieldRadius, FieldRadius);

    if (option->subControls & SC_ComboBoxArrow) {
        // The caret is centred in the arrow rect from subControlRect. It is a downward triangle 9
        // pixels wide and 4.5 tall.
        const QPointF c = QRectF(subControlRect(control, option, SC_ComboBoxArrow, widget)).center();
        QPainterPath caret;
        caret.moveTo(c.x() - 4.5, c.y() - 2.0);
        caret.lineTo(c.x() + 4.5, c.y() - 2.0);
        caret.lineTo(c.x(), c.y() + 2.5);
        caret.closeSubpath();
        const auto group = (option->state & State_Enabled) ? QPalette::Active : QPalette::Disabled;
        painter->fillPath(caret, pal.color(group, QPalette::ButtonText));
    }
    painter->restore();
}

QRect ZelqorinStyle::subControlRect(
    ComplexControl control, const QStyleOptionComplex* option, SubControl subControl, const QWidget* widget) const
{
    if (control == CC_ComboBox && isPlainCombo(option)) {
        const QRect r = option->rect;
        switch (subControl) {
        case SC_ComboBoxArrow:
            // For a 200-wide rect at x 0, the arrow spans x 172 to 199.
            return QRect(r.right() - ArrowWidth + 1, r.top(), ArrowWidth, r.height());
        case SC_ComboBoxEditField:
            // The text starts 12 pixels in and stops at the arrow. For a width of 200, that gives
            // 200 - 12 - 28 = 160.
            return QRect(r.left() + FieldPaddingX, r.top(), r.width() - FieldPaddingX - ArrowWidth, r.height());
        case SC_ComboBoxFrame:
            return r;
        default:
            break;
        }
    }
    return QProxyStyle::subControlRect(control, option, subControl, widget);
}

QSize ZelqorinStyle::sizeFromContents(
    ContentsType type, const QStyleOption* option, const QSize& contentsSize, const QWidget* widget) const
{
    if (type == CT_ComboBox && isPlainCombo(option)) {
        const int textHeight = option->fontMetrics.height();
        // Example: text 16 pixels high gives a field 36 high, and the width adds 40 to the
        // contents.
        return QSize(contentsSize.width() + FieldPaddingX + ArrowWidth, textHeight + 2 * FieldPaddingY);
    }
    return QProxyStyle::sizeFromContents(type, option, contentsSize, widget);
}

int ZelqorinStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    if (metric == PM_ButtonIconSize || metric == PM_SmallIconSize)
        return IconSize;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

} // namespace zq::ui

#include "moc_zelqorin_style.cpp"
