#pragma once

#include <QProxyStyle>

namespace zq::ui {

/// Fusion plus the drop-down field of the theme, which a style sheet cannot draw without an arrow image:
/// a non-editable QComboBox is a rounded (radius 8) field filled with the palette's Base colour, outlined
/// in Mid (the border colour), or in Highlight at half opacity while focused, with a plain caret in the
/// text colour. Button and small icons default to 18 pixels.
class ZelqorinStyle : public QProxyStyle {
    Q_OBJECT
public:
    ZelqorinStyle();

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
        const QWidget* widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
        const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contentsSize,
        const QWidget* widget = nullptr) const override;
    int pixelMetric(
        PixelMetric metric, const QStyleOption* option = nullptr, const QWidget* widget = nullptr) const override;
};

} // namespace zq::ui
