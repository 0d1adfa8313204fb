#include "overlay/overlay_app.h"

#include "core/constants/log_tags.h"
#include "core/constants/window_messages.h"
#include "core/utils/log.h"
#include "overlay/overlay_message_argument.h"
#include "overlay/widgets/overlay_common.h"

namespace zq::ui {

namespace {
    QCoro::Task<QCborValue> answerAfterOverlayStep(QCoro::Task<> step)
    {
        co_await std::move(step);
        co_return QCborValue(nullptr);
    }
}

void OverlayApp::updateState(const QCborValue& arguments)
{
    if (!arguments.isString())
        return;
    nlohmann::ordered_json next;
    try {
        next = OverlayMessageArgument::object(arguments.toString());
    } catch (...) {
        logLine(LogTag::overlayApp + QStringLiteral(" IPC error: ") + currentExceptionText());
        return;
    }
    const double opacity = payloadOpacity(next, m_backgroundOpacity);
    const bool backgroundChanged = opacity != m_backgroundOpacity;
    m_backgroundOpacity = opacity;
    m_payload = std::move(next);
    // A hidden window keeps the latest state for its next show and does no work for the ones in between.
    if (m_sleep.keepPayload())
        return;
    presentPayload();
    // The view repaints what its payload changed; the whole window only when the background did.
    if (backgroundChanged)
        update();
}

QCoro::Task<> OverlayApp::setFrameMessage(QCborValue arguments)
{
    if (!arguments.isString())
        co_return;
    std::optional<zq::OverlayFrame> frame;
    QString failure;
    try {
        frame = OverlayMessageArgument::frame(arguments.toString());
    } catch (...) {
        failure = currentExceptionText();
    }
    if (frame) {
        try {
            co_await m_client.controller(m_windowId).setFrame(*frame);
        } catch (...) {
            failure = currentExceptionText();
        }
    }
    if (!failure.isNull())
        logLine(LogTag::overlayApp + QStringLiteral(" IPC error: ") + failure);
}

QCoro::Task<QCborValue> OverlayApp::onMethodCall(QString method, QCborValue arguments, int fromWindowId)
{
    // Only the main window drives an overlay; the host names the sender from its connection.
    if (fromWindowId != 0) {
        logLine(LogTag::overlayApp
            + QStringLiteral(" IPC error: \"%1\" from window %2 ignored").arg(method).arg(fromWindowId));
        return answerNothing();
    }
    if (method == WindowMessage::updateState) {
        updateState(arguments);
    } else if (method == WindowMessage::setFrame) {
        return answerAfterOverlayStep(setFrameMessage(arguments));
    } else if (method == WindowMessage::show) {
        showOverlay();
    } else if (method == WindowMessage::hide) {
        hideOverlay(false);
    }
    return answerNothing();
}

} // namespace zq::ui
