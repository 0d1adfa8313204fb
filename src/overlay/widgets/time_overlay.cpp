#include "overlay/widgets/time_overlay.h"

#include "core/utils/time_format.h"
#include "overlay/text_overlay_style.h"
#include "overlay/time_column.h"
#include "overlay/widgets/overlay_common.h"
#include "shared/theme/zelqorin_theme.h"

#include <QPainter>

namespace zq::ui {

void TimeOverlay::setPayload(const nlohmann::ordered_json& payload)
{
    // Only the column changes from one payload to the next; the rest of the window stays as it was. Before the
    // window shows, the whole of it is painted anyway, and measuring the column would load its font ahead of the map.
    if (!isVisible()) {
        m_payload = payload;
        update();
        return;
    }
    const QRectF before = column().bounds(rect());
    m_payload = payload;
    update((before | column().bounds(rect())).toAlignedRect());
}

TimeColumn TimeOverlay::column() const
{
    const TextOverlayStyle style = TextOverlayStyle::read(m_payload);
    const Reading reading = read(m_payload);
    const QColor color = reading.alert ? ZelqorinTheme::colors(ThemeBrightness::Dark).error : style.color;

    TimeColumn column;
    column.text = formatMmSs(reading.seconds);
    column.font = resolveOverlayFont(style.fontFamily, color, style.fontSize).font;
    column.color = color;
    column.fontSize = style.fontSize;
    column.barFill = reading.barFill;
    return column;
}

void TimeOverlay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    column().paint(painter, rect());
}

} // namespace zq::ui
