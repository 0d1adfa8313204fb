/*
 * Loads the overlay's font, and for the diagram kind the piece images, before the first drawing;
 * m_done makes only the first call do the work.
 */
#include "overlay/first_drawing_preparation.h"

#include "core/constants/app_constants.h"
#include "core/constants/log_tags.h"
#include "core/constants/overlay_payload_keys.h"
#include "core/utils/log.h"
#include "overlay/widgets/overlay_common.h"
#include "shared/widgets/chess_board_widget.h"

#include <QFontMetrics>

namespace zq::ui {

void FirstDrawingPreparation::prepare(const QString& kind, const nlohmann::ordered_json& payload)
{
    if (m_done)
        return;
    // Set before loading, so a load that throws is not retried by later calls.
    m_done = true;
    const QString family = safeText(payload, zq::PayloadKey::Style::fontFamily, QStringLiteral("Roboto"));
    // Asking for the height makes the font resolve now; the value itself is discarded.
    QFontMetrics(resolveOverlayFont(family, Qt::white, 40).font).height();
    if (kind == zq::AppConstants::diagramKind) {
        try {
            ChessBoardWidget::preloadPieces();
        } catch (...) {
            logLine(LogTag::overlayApp + QStringLiteral(" SVG preload (pieces): ") + currentExceptionText());
        }
    }
}

} // namespace zq::ui
