/*
 * Receives the calls overlay windows make to this process and turns them into state changes.
 * setupMethodHandler stores the hidden and ready callbacks and routes each incoming call, through
 * a QPointer guard, into handleMessage. handleMessage checks the argument type and dispatches
 * overlayReady, overlayHidden and the editor messages. A ready report from the kind's current
 * window marks the kind ready, then either performs a waiting show or hides the window. A report
 * from another window is held while the kind is still being created, or else logged and dropped. A
 * hidden report stores the frame the window sent and clears the shown mark.
 */
#include "shared/services/window_service.h"

#include "core/constants/log_tags.h"
#include "core/constants/window_messages.h"
#include "core/utils/log.h"
#include "shared/services/overlay_hidden_report.h"
#include "shared/services/pending_overlay_show.h"

#include <QPointer>

#include <stdexcept>

namespace zq {

namespace {
    // If the service was destroyed before the call arrives, the caller gets a null CBOR value and
    // no member is touched.
    QCoro::Task<QCborValue> dispatchToWindowService(
        QPointer<WindowService> service, QString method, QCborValue argument, int from)
    {
        if (!service)
            co_return QCborValue(nullptr);
        co_return co_await service->handleMessage(std::move(method), std::move(argument), from);
    }
}

void WindowService::setupMethodHandler(KindCallback onOverlayHidden, KindCallback onOverlayReady)
{
    m_onOverlayHidden = std::move(onOverlayHidden);
    m_onOverlayReady = std::move(onOverlayReady);
    // The handler captures a QPointer rather than this, so calls delivered after the service is
    // deleted end in the null reply above.
    QPointer<WindowService> self(this);
    m_client.setMethodHandler([self](QString method, QCborValue argument, int fromWindowId) {
        return dispatchToWindowService(self, std::move(method), std::move(argument), fromWindowId);
    });
}

QCoro::Task<QCborValue> WindowService::handleMessage(QString method, QCborValue argument, int fromWindowId)
{
    QString failure;
    try {
        if (method == WindowMessage::overlayReady) {
            if (!argument.isString())
                throw std::runtime_error("overlayReady argument is not a text");
            co_await onOverlayReadyReport(argument.toString(), fromWindowId);
        } else if (method == WindowMessage::overlayHidden) {
            if (!argument.isString())
                throw std::runtime_error("overlayHidden argument is not a text");
            onOverlayHiddenReport(argument.toString(), fromWindowId);
        } else if (method == WindowMessage::editorResult || method == WindowMessage::editorSaveExtra
            || method == WindowMessage::editorCancelled) {
            onEditorReport(method, argument, fromWindowId);
        }
    } catch (...) {
        // Every failure, including a wrong argument type, is logged here. The reply is null in
        // every case, so the sending window never sees an error; unknown methods are ignored
        // without a log line.
        failure = currentExceptionText();
        // A null text from currentExceptionText would otherwise skip the log line below.
        if (failure.isNull())
            failure = QStringLiteral("unknown error");
    }
    if (!failure.isNull())
        logLine(LogTag::windowService + QStringLiteral(" IPC handler error: ") + failure);
    co_return QCborValue(nullptr);
}

QCoro::Task<> WindowService::onOverlayReadyReport(QString kind, int fromWindowId)
{
    // windowId(kind) is optional, and nullopt compares unequal to every id, so a kind with no
    // window never passes this check.
    if (windowId(kind) != fromWindowId) {
        // Held only while a createWindow call for the kind is in flight and no id has been
        // recorded yet.
        if (m_creating.contains(kind) && !windowId(kind)) {
            // A busy main process can read the new window's "ready" call and its first report in one pass; the
            // report then comes before createWindow's answer (which resumes through the event loop) names the
            // window. It waits for that answer, which takes it when it names the reporting window.
            m_earlyReadyReports.emplace_back(kind, fromWindowId);
            co_return;
        }
        logIgnoredReadyReport(kind, fromWindowId);
        co_return;
    }
    QPointer<WindowService> self(this);
    // Ready is set and creating is cleared before any await, so a show arriving during the awaits
    // below takes the doShow path.
    m_ready.insert(kind);
    m_creating.remove(kind);
    // Taking the entry means waiters added after this point start a new PendingOverlayShow instead
    // of joining this one.
    const std::shared_ptr<PendingOverlayShow> pending = m_pendingShows.take(kind);
    if (pending) {
        const bool shown = co_await doShow(kind);
        // Every waiter of the kind gets the same answer: whether the show succeeded.
        pending->settle(shown);
    } else {
        // No show is waiting, so the newly ready window is hidden until one is asked for.
        bool hidden = true;
        try {
            co_await m_client.invokeMethod(fromWindowId, WindowMessage::hide);
        } catch (...) {
            hidden = false;
        }
        // A repeated report of a shown overlay hides it: it no longer counts as shown.
        if (self && hidden && windowId(kind) == fromWindowId)
            m_shown.remove(kind);
    }
    // After the awaits, the service may be gone or the kind may belong to a different window. In
    // either case the ready callback is skipped.
    if (!self || windowId(kind) != fromWindowId)
        co_return;
    if (m_onOverlayReady)
        m_onOverlayReady(kind);
}

void WindowService::logIgnoredReadyReport(const QString& kind, int fromWindowId)
{
    logLine(LogTag::windowService + QStringLiteral(" Ignoring overlayReady for ") + quoted(kind)
        + QStringLiteral(" from window %1, which is not its window").arg(fromWindowId));
}

void WindowService::onOverlayHiddenReport(const QString& argument, int fromWindowId)
{
    // The argument carries the kind and, optionally, the frame the window had when it was hidden.
    const auto [kind, reported] = OverlayHiddenReport::fromArgument(argument);
    if (windowId(kind) != fromWindowId) {
        logLine(LogTag::windowService + QStringLiteral(" Ignoring overlayHidden for ") + quoted(kind)
            + QStringLiteral(" from window %1, which is not its window").arg(fromWindowId));
        return;
    }
    // The frame goes through storeFrame, so the frame-changed callback fires before the hidden
    // callback.
    if (reported)
        storeFrame(kind, *reported);
    m_shown.remove(kind);
    if (m_onOverlayHidden)
        m_onOverlayHidden(kind);
}

} // namespace zq
