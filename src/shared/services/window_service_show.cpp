/*
 * Shows, hides and sends state to overlay windows, creating a window on the first show of a kind.
 * show returns false if the kind is already shown, calls doShow when the window is ready, starts
 * createAndWait when nothing is creating it, and otherwise joins the pending show for the kind.
 * Each waiter belongs to a PendingOverlayShow keyed by kind. It is settled by the ready report, or
 * finished false by a readyTimeout callback, which also closes a window that never reported ready.
 * doShow restores the saved frame before sending show, and marks the kind shown only if the window
 * is still the kind's.
 */
#include "shared/services/window_service.h"

#include "core/constants/app_constants.h"
#include "core/constants/log_tags.h"
#include "core/constants/window_messages.h"
#include "core/utils/log.h"
#include "core/utils/spawn.h"
#include "shared/services/pending_overlay_show.h"
#include "shared/services/sub_window_start.h"

#include <QFuture>
#include <QPointer>

#include <qcoro/qcorofuture.h>

namespace zq {

namespace {
    // Replays a held ready report as if it had just arrived, unless the service is gone.
    QCoro::Task<> handleHeldReadyReport(QPointer<WindowService> service, QString kind, int windowId)
    {
        if (service)
            co_await service->handleMessage(WindowMessage::overlayReady, kind, windowId);
    }
}

QCoro::Task<bool> WindowService::show(QString kind)
{
    // An already shown kind answers false, so callers can tell that nothing changed.
    if (m_shown.contains(kind))
        co_return false;
    if (m_ready.contains(kind))
        co_return co_await doShow(kind);
    if (!m_creating.contains(kind))
        co_return co_await createAndWait(kind);
    // Being created by an earlier show, which gives the window up if it never reports ready.
    co_return co_await waitFor(addWaiter(kind, std::nullopt));
}

QCoro::Task<bool> WindowService::createAndWait(QString kind)
{
    QPointer<WindowService> self(this);
    // Marked creating before the first await, so a second show for the same kind joins this one
    // instead of creating another window.
    m_creating.insert(kind);
    // The saved frame, or else the default, sets the initial position and size in both the start
    // text and the create options.
    const OverlayFrame frame = this->frame(kind).value_or(defaultFrame(kind));
    std::optional<int> createdId;
    std::shared_ptr<OverlayShowWaiter> waiter;
    QString failure;
    try {
        const mw::WindowController controller = co_await m_client.createWindow(
            SubWindowStart::overlayText(kind, frame, m_interfaceLanguage), SubWindowStart::createOptions(frame));
        if (!self)
            co_return false;
        // The window is the kind's from here on, and the show waits from here on: a ready report may
        // arrive while the title is being set.
        createdId = controller.windowId();
        setWindowId(kind, *createdId);
        waiter = addWaiter(kind, createdId);
        // A ready report held while createWindow was pending is replayed only now, after the
        // waiter exists, so the show it settles is not lost.
        takeEarlyReadyReports(kind, createdId);
        co_await controller.setTitle(AppConstants::overlayTitle(kind));
    } catch (...) {
        failure = currentExceptionText();
        if (failure.isNull())
            failure = QStringLiteral("unknown error");
    }
    if (!self)
        co_return false;
    if (!failure.isNull()) {
        // Without an id, no held report for the kind can be matched to a window, so all of them
        // are dropped and logged.
        if (!createdId)
            takeEarlyReadyReports(kind, std::nullopt);
        logLine(LogTag::windowService + QStringLiteral(" Failed to create overlay ") + quoted(kind)
            + QStringLiteral(": ") + failure);
        if (!createdId)
            reportStartFailure();
        // Cleanup happens only if the kind still points at what this call made: the new id, or no
        // window at all when none was created. Otherwise a later creation has taken the kind over
        // and is left alone.
        const bool current = createdId ? windowId(kind) == createdId : !windowId(kind).has_value();
        if (current) {
            forgetWindow(kind);
            if (createdId)
                closeQuietly(m_client, *createdId);
        }
        co_return false;
    }
    co_return co_await waitFor(waiter);
}

void WindowService::takeEarlyReadyReports(const QString& kind, std::optional<int> newWindowId)
{
    bool fromTheWindow = false;
    // Removes every held report for the kind. Only those from newWindowId are replayed; the rest
    // are logged as foreign. With nullopt, no report matches.
    std::erase_if(m_earlyReadyReports, [&](const std::pair<QString, int>& report) {
        if (report.first != kind)
            return false;
        if (report.second == newWindowId)
            fromTheWindow = true;
        else
            logIgnoredReadyReport(kind, report.second);
        return true;
    });
    // The report is replayed at most once, even if several matching reports were held. The spawned
    // task runs it apart from the caller.
    if (fromTheWindow)
        zq::spawn(handleHeldReadyReport(this, kind, *newWindowId), LogTag::windowService);
}

std::shared_ptr<OverlayShowWaiter> WindowService::addWaiter(const QString& kind, std::optional<int> creatingWindowId)
{
    // All waiters of a kind share one PendingOverlayShow, created on first use and removed when it
    // is taken.
    auto& pending = m_pendingShows[kind];
    if (!pending)
        pending = std::make_shared<PendingOverlayShow>();
    auto waiter = std::make_shared<OverlayShowWaiter>();
    pending->add(waiter);
    std::weak_ptr<OverlayShowWaiter> weak = waiter;
    // Each waiter gets its own timeout. The callback holds the waiter weakly, so a waiter that is
    // already gone is ignored.
    m_clock->callAfter(readyTimeout, this, [this, weak, kind, creatingWindowId] {
        const auto w = weak.lock();
        // A waiter that already has an answer was settled by the ready report, so the timeout does
        // nothing.
        if (!w || w->answer())
            return;
        // Only the waiter that started the creation gives the window up. A waiter that joined
        // later (nullopt) just answers false.
        if (creatingWindowId)
            giveUpCreation(kind, *creatingWindowId);
        w->finish(false);
    });
    return waiter;
}

QCoro::Task<bool> WindowService::waitFor(std::shared_ptr<OverlayShowWaiter> waiter)
{
    // Touches no member after the wait: the service may be gone by then.
    QFuture<void> done = waiter->future();
    co_await done;
    // A waiter finished without an answer counts as false.
    co_return waiter->answer().value_or(false);
}

void WindowService::giveUpCreation(const QString& kind, int windowId)
{
    // A window that is no longer the kind's, or that has already reported ready, is left alone.
    if (this->windowId(kind) != windowId || m_ready.contains(kind))
        return;
    // A window that missed its ready deadline is closed, so a late report cannot revive it and its title
    // is free for the next window of the kind.
    forgetWindow(kind);
    closeQuietly(m_client, windowId);
}

void WindowService::settlePending(const QString& kind, bool answer)
{
    if (const auto pending = m_pendingShows.take(kind))
        pending->settle(answer);
}

QCoro::Task<bool> WindowService::doShow(QString kind)
{
    const std::optional<int> id = windowId(kind);
    if (!id)
        co_return false;
    QPointer<WindowService> self(this);
    // The saved frame is sent first so the window appears at its remembered place. A failure here
    // is only logged, and the show still goes ahead.
    if (const std::optional<OverlayFrame> known = frame(kind)) {
        QString failure;
        try {
            co_await m_client.invokeMethod(
                *id, WindowMessage::setFrame, QString::fromStdString(SubWindowStart::frameJson(*known).dump()));
        } catch (...) {
            failure = currentExceptionText();
        }
        if (!self)
            co_return false;
        if (!failure.isNull())
            logLine(LogTag::windowService + QStringLiteral(" Failed to restore frame for ") + quoted(kind)
                + QStringLiteral(": ") + failure);
    }
    QString failure;
    try {
        co_await m_client.invokeMethod(*id, WindowMessage::show);
    } catch (...) {
        failure = currentExceptionText();
    }
    if (!self)
        co_return false;
    if (!failure.isNull()) {
        logLine(LogTag::windowService + QStringLiteral(" Failed to show overlay ") + quoted(kind) + QStringLiteral(": ")
            + failure);
        co_return false;
    }
    // The kind may have been forgotten or given a new window during the awaits. In that case the
    // show is not recorded.
    if (windowId(kind) != id)
        co_return false; // the window went away meanwhile
    m_shown.insert(kind);
    co_return true;
}

QCoro::Task<bool> WindowService::hide(QString kind)
{
    const std::optional<int> id = windowId(kind);
    // Hiding something that is not shown, or that has no window, succeeds at once.
    if (!m_shown.contains(kind) || !id)
        co_return true;
    // The frame is saved before the hide call, so the next show can restore it.
    saveCurrentFrame(kind);
    QPointer<WindowService> self(this);
    QString failure;
    try {
        co_await m_client.invokeMethod(*id, WindowMessage::hide);
    } catch (...) {
        failure = currentExceptionText();
    }
    // On failure the kind stays marked shown, and false is returned.
    if (!failure.isNull()) {
        logLine(LogTag::windowService + QStringLiteral(" Failed to hide overlay ") + quoted(kind) + QStringLiteral(": ")
            + failure);
        co_return false;
    }
    if (self)
        m_shown.remove(kind);
    co_return true;
}

QCoro::Task<> WindowService::sendState(QString kind, nlohmann::ordered_json payload)
{
    const std::optional<int> id = windowId(kind);
    // State goes only to a ready window. Updates sent before ready are dropped, not queued.
    if (!id || !m_ready.contains(kind))
        co_return;
    QString failure;
    try {
        // The dump happens inside the try, so a serialisation exception is logged like a failed
        // call.
        const std::string text = payload.dump();
        co_await m_client.invokeMethod(*id, WindowMessage::updateState, QString::fromStdString(text));
    } catch (...) {
        failure = currentExceptionText();
    }
    if (!failure.isNull())
        logLine(LogTag::windowService + QStringLiteral(" Failed to send state to ") + quoted(kind)
            + QStringLiteral(": ") + failure);
}

} // namespace zq
