#include "overlay/widgets/timer_overlay.h"

#include "shared/theme/zelqorin_theme.h"
#include "core/utils/time_format.h"
#include "overlay/text_overlay_style.h"
#include "overlay/time_column.h"
#include "overlay/widgets/overlay_common.h"

#include <QPainter>

namespace zq::ui {

void TimerOverlay::setPayload(const nlohmann::ordered_json& payload)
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

TimeColumn TimerOverlay::column() const
{
    const TextOverlayStyle style = TextOverlayStyle::read(m_payload);
    const qint64 remaining = safeInt(member(m_payload, "remainingSeconds"));
    const qint64 duration = safeInt(member(m_payload, "durationSeconds"));
    const QString status = safeText(m_payload, "status", QStringLiteral("idle"));
    const bool alert = status == QLatin1String("finished") || (remaining >= 1 && remaining <= 10);
    const QColor color = alert ? ZelqorinTheme::colors(ThemeBrightness::Dark).error : style.color;

    TimeColumn column;
    column.text = formatMmSs(remaining);
    column.font = resolveOverlayFont(style.fontFamily, color, style.fontSize).font;
    column.color = color;
    column.fontSize = style.fontSize;
    if (duration > 0)
        column.barFill = double(remaining) / double(duration);
    return column;
}

void TimerOverlay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    column().paint(painter, rect());
}

} // namespace zq::ui
