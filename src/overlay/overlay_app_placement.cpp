/*
 * Places the overlay on screen and tells the main window it is ready. configurePositionAndShow
 * asks the platform service to style the native window, retrying up to placementTries times with
 * tryWait between tries. On success it prepares the first drawing during showDelay, shows the
 * window, marks the surface ready and starts the fade. Otherwise it falls back to showing the
 * window at its start frame. Both paths end in notifyReady, which sends the ready message at most
 * once.
 */
#include "overlay/overlay_app.h"

#include "core/constants/log_tags.h"
#include "core/constants/window_messages.h"
#include "core/utils/log.h"
#include "overlay/overlay_fade.h"
#include "overlay/owned_delay.h"
#include "shared/services/platform/platform_overlay_service.h"

namespace zq::ui {

namespace {
    // The client is a by-value parameter, so the coroutine keeps its own copy across the
    // suspension; a failed call is only logged.
    QCoro::Task<> reportOverlayReady(zq::mw::MultiWindowClient client, QString kind)
    {
        QString failure;
        try {
            co_await client.invokeMethod(0, WindowMessage::overlayReady, kind);
        } catch (...) {
            failure = currentExceptionText();
        }
        if (!failure.isNull())
            logLine(LogTag::overlayApp + QStringLiteral(" Failed to notify ready: ") + failure);
    }
}

void OverlayApp::prepareFirstDrawing()
{
    if (isEditor())
        return;
    m_firstDrawing.prepare(m_type, m_payload);
}

QCoro::Task<> OverlayApp::wait(std::chrono::milliseconds duration) const
{
    return m_options.wait ? m_options.wait(duration) : OwnedDelay::task(m_lifetime, duration);
}

QCoro::Task<> OverlayApp::configurePositionAndShow()
{
    // Cleared at the start of the destructor, before a wait it ends resumes this.
    QPointer<QObject> self(m_lifetime);
    for (int n = 0; n < placementTries; ++n) {
        // Only later tries wait first, so the first styling attempt runs at once; after any wait
        // the object may be gone, hence the check.
        if (n > 0) {
            co_await wait(tryWait);
            if (!self)
                co_return;
        }
        bool styled = false;
        QString failure;
        try {
            // Without a service, styled stays false and each try just waits.
            styled = m_overlayService && m_overlayService->preConfigureOverlay(nativeTitle());
        } catch (...) {
            failure = currentExceptionText();
        }
        // A throw ends the tries at once instead of retrying, and shows the window through
        // fallback.
        if (!failure.isNull()) {
            logLine(LogTag::overlayApp + QStringLiteral(" configurePositionAndShow error: ") + failure);
            fallback();
            co_return;
        }
        if (styled) {
            // The font and the piece images load while the window waits to be shown, not before the
            // first try: the wait runs from here whatever they cost.
            auto delay = wait(showDelay);
            prepareFirstDrawing();
            co_await std::move(delay);
            if (!self)
                co_return;
            // The show call is detached; the flags below change without waiting for it.
            detach(m_client.controller(m_windowId).show());
            m_surfaceReady = true;
            m_visible = true;
            if (m_view)
                m_view->setSurfaceReady(true);
            update();
            if (m_fade)
                m_fade->start();
            notifyReady();
            co_return;
        }
        co_await wait(tryWait);
        if (!self)
            co_return;
    }
    // Reached only when every try found the window unstyled.
    fallback();
}

void OverlayApp::fallback()
{
    prepareFirstDrawing();
    const auto window = m_client.controller(m_windowId);
    // Without a start frame the window shows wherever it already is.
    if (m_startFrame)
        detach(window.setFrame(*m_startFrame));
    detach(window.show());
    notifyReady();
}

void OverlayApp::notifyReady()
{
    // Both the styled path and fallback call this; only the first call sends.
    if (m_readySent)
        return;
    m_readySent = true;
    detach(reportOverlayReady(m_client, m_type));
}

} // namespace zq::ui
