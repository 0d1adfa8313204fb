#include "overlay/widgets/chrono_overlay.h"

#include "shared/theme/zelqorin_theme.h"
#include "core/utils/time_format.h"
#include "overlay/text_overlay_style.h"
#include "overlay/time_column.h"
#include "overlay/widgets/overlay_common.h"

#include <QPainter>

namespace zq::ui {

void ChronoOverlay::setPayload(const nlohmann::ordered_json& payload)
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

TimeColumn ChronoOverlay::column() const
{
    const TextOverlayStyle style = TextOverlayStyle::read(m_payload);
    const qint64 elapsed = safeInt(member(m_payload, "elapsedSeconds"));
    const QColor color = elapsed >= alertSeconds ? ZelqorinTheme::colors(ThemeBrightness::Dark).error : style.color;

    TimeColumn column;
    column.text = formatMmSs(elapsed);
    column.font = resolveOverlayFont(style.fontFamily, color, style.fontSize).font;
    column.color = color;
    column.fontSize = style.fontSize;
    return column;
}

void ChronoOverlay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    column().paint(painter, rect());
}

} // namespace zq::ui
