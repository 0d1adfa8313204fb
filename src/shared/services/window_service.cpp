/*
 * Keeps WindowService's per-kind records and handles the process-wide instance. A kind's state is
 * spread over m_windowIds, the ready, shown and creating sets, and the pending shows, and
 * forgetWindow clears all of these together so the next show makes a new window. subWindowGone
 * first drops the editor and early-report entries for the id. It then forgets the matching kind
 * and calls onOverlayHidden only when that kind was shown. Callback exceptions are caught and
 * logged, so none of them escapes into the host's signal.
 */
#include "shared/services/window_service.h"

#include "core/constants/app_constants.h"
#include "core/constants/log_tags.h"
#include "core/utils/log.h"
#include "core/utils/spawn.h"
#include "multi_window/multi_window_host.h"
#include "shared/services/editor_open_request.h"
#include "shared/services/no_host_transport.h"
#include "shared/services/pending_overlay_show.h"
#include "shared/services/platform/platform_overlay_service.h"

namespace zq {

namespace {
    // The controller is taken by value, so it lives in the coroutine frame until the close has
    // been awaited.
    QCoro::Task<> closeIgnoringFailure(mw::WindowController controller)
    {
        try {
            co_await controller.close();
        } catch (...) {
            // The window may be gone already; nothing is waiting on this.
        }
    }

    // Filled by setMainClient; instance() reads it once, on its first call.
    std::optional<mw::MultiWindowClient>& mainClientSlot()
    {
        static std::optional<mw::MultiWindowClient> client;
        return client;
    }
}

// For example, the kind timer becomes "timer" with its double quotes.
QString WindowService::quoted(const QString& kind) { return QLatin1Char('"') + kind + QLatin1Char('"'); }

void WindowService::closeQuietly(const mw::MultiWindowClient& client, int windowId)
{
    // Not awaited: the caller goes on at once while the close runs.
    zq::spawn(closeIgnoringFailure(client.controller(windowId)), LogTag::windowService);
}

WindowService& WindowService::instance()
{
    // Never destroyed: reports may arrive until the process ends.
    static WindowService* service = overProcessOverlayService(
        mainClientSlot().value_or(mw::MultiWindowClient(std::make_shared<NoHostTransport>())),
        WindowServiceClock::system())
                                        .release();
    return *service;
}

std::unique_ptr<WindowService> WindowService::overProcessOverlayService(
    mw::MultiWindowClient client, std::shared_ptr<WindowServiceClock> clock)
{
    // The lambda reads the global slot at each call and never keeps the pointer it gets.
    return std::unique_ptr<WindowService>(new WindowService(
        std::move(client), [] { return platform::platformOverlayService.get(); }, std::move(clock), nullptr));
}

void WindowService::setMainClient(mw::MultiWindowClient client) { mainClientSlot() = std::move(client); }

WindowService::WindowService(mw::MultiWindowClient client, platform::PlatformOverlayService* overlayService,
    std::shared_ptr<WindowServiceClock> clock, QObject* parent)
    : WindowService(
        std::move(client), [overlayService] { return overlayService; }, std::move(clock), parent)
{
}

WindowService::WindowService(mw::MultiWindowClient client, OverlayServiceSource overlayService,
    std::shared_ptr<WindowServiceClock> clock, QObject* parent)
    : QObject(parent)
    , m_client(std::move(client))
    , m_overlayService(std::move(overlayService))
    , m_clock(clock ? std::move(clock) : WindowServiceClock::system())
{
}

WindowService::~WindowService()
{
    // Lets every waiting show finish (false) instead of hanging on an answer nobody will give.
    for (const auto& pending : std::as_const(m_pendingShows))
        pending->settle(false);
    // A request still waiting to open an editor is finished too, so its openEditor call stops
    // waiting.
    if (m_wantedEditor)
        m_wantedEditor->finish();
}

std::optional<int> WindowService::windowId(const QString& kind) const
{
    // A linear scan keeps m_windowIds a vector that holds the order in which the kinds got their
    // ids.
    for (const auto& [k, id] : m_windowIds)
        if (k == kind)
            return id;
    return std::nullopt;
}

void WindowService::setWindowId(const QString& kind, int windowId)
{
    for (auto& entry : m_windowIds) {
        if (entry.first == kind) {
            entry.second = windowId;
            return;
        }
    }
    // A new kind is appended at the end; an existing one keeps its place and only its id changes.
    m_windowIds.emplace_back(kind, windowId);
}

void WindowService::forgetWindow(const QString& kind)
{
    // setWindowId never adds a second entry for a kind, so this removes at most one.
    std::erase_if(m_windowIds, [&](const auto& entry) { return entry.first == kind; });
    m_ready.remove(kind);
    m_shown.remove(kind);
    m_creating.remove(kind);
    // A show still waiting on this kind is answered false.
    settlePending(kind, false);
    // The overlay service's cached entry for this kind's title is dropped, so nothing remembered
    // about the old window applies to the next one.
    if (auto* overlays = overlayService())
        overlays->invalidateCache(AppConstants::overlayTitle(kind).toStdString());
}

void WindowService::subWindowGone(int windowId)
{
    if (m_editorWindowId == windowId)
        m_editorWindowId.reset();
    // An editor that was asked to close is gone now, so its stored result callback is dropped.
    std::erase_if(m_closingEditors, [&](const auto& editor) { return editor.first == windowId; });
    // Early ready reports from this window will never be matched by a createWindow answer, so they
    // are dropped.
    std::erase_if(m_earlyReadyReports, [&](const auto& report) { return report.second == windowId; });
    std::optional<QString> kind;
    for (const auto& [k, id] : m_windowIds)
        if (id == windowId)
            kind = k;
    if (!kind)
        return;
    // Read before forgetWindow clears m_shown.
    const bool wasShown = m_shown.contains(*kind);
    forgetWindow(*kind);
    // A kind that was never shown was not visible, so no hidden report is given.
    if (!wasShown || !m_onOverlayHidden)
        return;
    try {
        m_onOverlayHidden(*kind);
    } catch (...) {
        logLine(LogTag::windowService + QStringLiteral(" IPC handler error: ") + currentExceptionText());
    }
}

void WindowService::reportStartFailure()
{
    if (!m_onStartFailed)
        return;
    try {
        m_onStartFailed();
    } catch (...) {
        logLine(LogTag::windowService + QStringLiteral(" IPC handler error: ") + currentExceptionText());
    }
}

void WindowService::watchHost(mw::MultiWindowHost* host)
{
    // m_host is a QPointer, so once the host is destroyed, isReconnecting answers false.
    m_host = host;
    connect(host, &mw::MultiWindowHost::subWindowGone, this, &WindowService::subWindowGone);
}

bool WindowService::isReconnecting(const QString& kind) const
{
    const std::optional<int> id = windowId(kind);
    // A kind without a window id answers false without asking the host.
    return id && m_host && m_host->isReconnecting(*id);
}

} // namespace zq

#include "moc_window_service.cpp"
