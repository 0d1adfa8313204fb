/*
 * Shows and hides the overlay window. showOverlay shows the native window and wakes the sleep
 * state, presenting any payload that arrived while hidden; it restarts the fade only when coming
 * from hidden. hideOverlay hides the window, puts it to sleep and resets the fade to 0. When the
 * user closed it, hideOverlay also reports the kind and, if known, the native frame to the main
 * window.
 */
#include "overlay/overlay_app.h"

#include "core/constants/log_tags.h"
#include "core/constants/window_messages.h"
#include "core/utils/log.h"
#include "overlay/overlay_fade.h"
#include "overlay/overlay_message_argument.h"
#include "shared/services/platform/platform_overlay_service.h"

namespace zq::ui {

namespace {
    // Awaits the call only so that its answer is dropped.
    QCoro::Task<> dropHiddenReportAnswer(QCoro::Task<QCborValue> call) { co_await std::move(call); }
}

void OverlayApp::showOverlay()
{
    try {
        detach(m_client.controller(m_windowId).show());
        if (m_sleep.wake())
            presentPayload();
        if (!m_visible) {
            m_visible = true;
            if (m_fade)
                m_fade->start();
        }
    } catch (...) {
        logLine(LogTag::overlayApp + QStringLiteral(" show error: ") + currentExceptionText());
    }
}

void OverlayApp::hideOverlay(bool notifyMain)
{
    try {
        std::optional<nlohmann::ordered_json> frame;
        if (notifyMain && m_overlayService) {
            try {
                if (const auto rect = m_overlayService->getFrame(nativeTitle()))
                    frame = OverlayMessageArgument::frameJson(*rect);
            } catch (...) {
                // Failing to read the frame leaves the report with the kind alone instead of
                // stopping the hide.
                frame.reset();
            }
        }
        detach(m_client.controller(m_windowId).hide());
        m_visible = false;
        m_sleep.fallAsleep();
        if (m_fade)
            m_fade->reset();
        if (notifyMain) {
            const QString argument = OverlayMessageArgument::hiddenReport(m_type, frame);
            detach(dropHiddenReportAnswer(m_client.invokeMethod(0, WindowMessage::overlayHidden, argument)));
        }
    } catch (...) {
        logLine(LogTag::overlayApp + QStringLiteral(" hide error: ") + currentExceptionText());
    }
}

} // namespace zq::ui
