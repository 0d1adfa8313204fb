#include "shared/widgets/theme_slider.h"

#include "shared/theme/zelqorin_theme.h"

#include <QPainter>
#include <QStyleOptionSlider>

namespace zq::ui {

ThemeSlider::ThemeSlider(Qt::Orientation orientation, QWidget* parent)
    : QSlider(orientation, parent)
{
    // Room for the whole halo above and below the thumb.
    setMinimumHeight(2 * haloRadius);
    // The slider itself repaints only the thumb on a press or a release; the halo reaches past it.
    connect(this, &QSlider::sliderPressed, this, [this] { update(); });
    connect(this, &QSlider::sliderReleased, this, [this] { update(); });
}

QPointF ThemeSlider::thumbCenter() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    return QRectF(style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this)).center();
}

void ThemeSlider::paintEvent(QPaintEvent* event)
{
    if (isSliderDown()) {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        QColor halo = ZelqorinTheme::currentColors().accent;
        halo.setAlphaF(haloAlpha);
        painter.setBrush(halo);
        painter.drawEllipse(thumbCenter(), haloRadius, haloRadius);
    }
    // The track and the thumb over the halo.
    QSlider::paintEvent(event);
}

} // namespace zq::ui
