#include "shared/services/window_service.h"

#include "core/constants/app_constants.h"
#include "core/utils/log.h"
#include "core/utils/spawn.h"
#include "multi_window/multi_window_error.h"
#include "multi_window/multi_window_host.h"
#include "multi_window/multi_window_transport.h"
#include "shared/services/platform/platform_overlay_service.h"

#include <QCborMap>
#include <QFuture>
#include <QPointer>
#include <QPromise>

#include <qcoro/qcorofuture.h>

#include <cmath>
#include <stdexcept>

namespace zq {

namespace {
    const QString tag = QStringLiteral("[WindowService]");

    QString quoted(const QString& kind) { return QLatin1Char('"') + kind + QLatin1Char('"'); }

    nlohmann::ordered_json frameJson(const OverlayFrame& frame)
    {
        nlohmann::ordered_json json = nlohmann::ordered_json::object();
        json["left"] = frame.left;
        json["top"] = frame.top;
        json["width"] = frame.width();
        json["height"] = frame.height();
        return json;
    }

    QCborMap createOptions(const OverlayFrame& frame)
    {
        QCborMap options;
        options.insert(QStringLiteral("left"), frame.left);
        options.insert(QStringLiteral("top"), frame.top);
        options.insert(QStringLiteral("width"), frame.width());
        options.insert(QStringLiteral("height"), frame.height());
        options.insert(QStringLiteral("frameless"), true);
        return options;
    }

    QString overlayStartText(const QString& kind, const OverlayFrame& frame)
    {
        nlohmann::ordered_json start = nlohmann::ordered_json::object();
        start["type"] = kind.toStdString();
        start["state"] = nlohmann::ordered_json::object();
        start["frame"] = frameJson(frame);
        start["bornConfigured"] = true;
        return QString::fromStdString(start.dump());
    }

    /// The hidden report's JSON form; none when anything in it is not as expected (then the whole text is the kind).
    struct HiddenReport {
        QString kind;
        std::optional<OverlayFrame> frame;
    };

    std::optional<HiddenReport> parseHiddenReport(const QString& text)
    {
        const auto json = nlohmann::ordered_json::parse(text.toStdString(), nullptr, false);
        if (json.is_discarded() || !json.is_object())
            return std::nullopt;
        const auto type = json.find("type");
        if (type == json.end() || !type->is_string())
            return std::nullopt;
        HiddenReport report { QString::fromStdString(type->get<std::string>()), std::nullopt };
        const auto frame = json.find("frame");
        if (frame == json.end() || frame->is_null())
            return report;
        if (!frame->is_object())
            return std::nullopt;
        double values[4] = {};
        const char* keys[4] = { "left", "top", "width", "height" };
        for (int i = 0; i < 4; ++i) {
            const auto v = frame->find(keys[i]);
            if (v == frame->end() || !v->is_number())
                return std::nullopt;
            values[i] = v->get<double>();
        }
        report.frame = OverlayFrame::fromLTWH(values[0], values[1], values[2], values[3]);
        return report;
    }

    QCoro::Task<> closeIgnoringFailure(mw::WindowController controller)
    {
        try {
            co_await controller.close();
        } catch (...) {
            // The window may be gone already; nothing is waiting on this.
        }
    }

    void closeQuietly(const mw::MultiWindowClient& client, int windowId)
    {
        zq::spawn(closeIgnoringFailure(client.controller(windowId)), tag);
    }

    QCoro::Task<QCborValue> failWithoutHost()
    {
        throw mw::MultiWindowError(QStringLiteral("no multi-window host"));
        co_return QCborValue();
    }

    /// Stands in for the host when instance() is made before setMainClient.
    class NoHostTransport final : public mw::MultiWindowTransport {
    public:
        QCoro::Task<QCborValue> invoke(Channel, QString, QCborValue) override { return failWithoutHost(); }
        void setIncomingHandler(IncomingHandler) override { }
    };

    std::optional<mw::MultiWindowClient>& mainClientSlot()
    {
        static std::optional<mw::MultiWindowClient> client;
        return client;
    }

    QCoro::Task<QCborValue> dispatchTo(QPointer<WindowService> service, QString method, QCborValue argument, int from)
    {
        if (!service)
            co_return QCborValue(nullptr);
        co_return co_await service->handleMessage(std::move(method), std::move(argument), from);
    }
}

/// One `show` call waiting for its kind's ready report, with its own 10 s deadline.
struct WindowService::ShowWaiter {
    ShowWaiter() { promise.start(); }

    void finish(bool value)
    {
        if (answer)
            return;
        answer = value;
        promise.finish();
    }

    QPromise<void> promise;
    std::optional<bool> answer;
};

/// The one answer that every show of a kind being created waits for.
struct WindowService::PendingShow {
    std::vector<std::shared_ptr<ShowWaiter>> waiters;

    void settle(bool answer)
    {
        for (const auto& waiter : waiters)
            waiter->finish(answer);
    }
};

WindowService& WindowService::instance()
{
    // Never destroyed: reports may arrive until the process ends.
    static WindowService* service = new WindowService(
        mainClientSlot().value_or(mw::MultiWindowClient(std::make_shared<NoHostTransport>())),
        platform::platformOverlayService.get(), WindowServiceClock::system());
    return *service;
}

void WindowService::setMainClient(mw::MultiWindowClient client) { mainClientSlot() = std::move(client); }

WindowService::WindowService(mw::MultiWindowClient client, platform::PlatformOverlayService* overlayService,
    std::shared_ptr<WindowServiceClock> clock, QObject* parent)
    : QObject(parent)
    , m_client(std::move(client))
    , m_overlayService(overlayService)
    , m_clock(clock ? std::move(clock) : WindowServiceClock::system())
{
}

WindowService::~WindowService()
{
    // Lets every waiting show finish (false) instead of hanging on an answer nobody will give.
    for (const auto& pending : std::as_const(m_pendingShows))
        pending->settle(false);
}

// ---- show / hide / state ----

QCoro::Task<bool> WindowService::show(QString kind)
{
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
    m_creating.insert(kind);
    const OverlayFrame frame = this->frame(kind).value_or(defaultFrame(kind));
    std::optional<int> createdId;
    std::shared_ptr<ShowWaiter> waiter;
    QString failure;
    try {
        const mw::WindowController controller
            = co_await m_client.createWindow(overlayStartText(kind, frame), createOptions(frame));
        if (!self)
            co_return false;
        // The window is the kind's from here on, and the show waits from here on: a ready report may
        // arrive while the title is being set.
        createdId = controller.windowId();
        setWindowId(kind, *createdId);
        waiter = addWaiter(kind, createdId);
        co_await controller.setTitle(AppConstants::overlayTitle(kind));
    } catch (...) {
        failure = currentExceptionText();
        if (failure.isNull())
            failure = QStringLiteral("unknown error");
    }
    if (!self)
        co_return false;
    if (!failure.isNull()) {
        logLine(tag + QStringLiteral(" Failed to create overlay ") + quoted(kind) + QStringLiteral(": ") + failure);
        if (!createdId)
            reportStartFailure();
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

std::shared_ptr<WindowService::ShowWaiter> WindowService::addWaiter(
    const QString& kind, std::optional<int> creatingWindowId)
{
    auto& pending = m_pendingShows[kind];
    if (!pending)
        pending = std::make_shared<PendingShow>();
    auto waiter = std::make_shared<ShowWaiter>();
    pending->waiters.push_back(waiter);
    std::weak_ptr<ShowWaiter> weak = waiter;
    m_clock->callAfter(readyTimeout, this, [this, weak, kind, creatingWindowId] {
        const auto w = weak.lock();
        if (!w || w->answer)
            return;
        if (creatingWindowId)
            giveUpCreation(kind, *creatingWindowId);
        w->finish(false);
    });
    return waiter;
}

QCoro::Task<bool> WindowService::waitFor(std::shared_ptr<ShowWaiter> waiter)
{
    // Touches no member after the wait: the service may be gone by then.
    QFuture<void> done = waiter->promise.future();
    co_await done;
    co_return waiter->answer.value_or(false);
}

void WindowService::giveUpCreation(const QString& kind, int windowId)
{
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
    if (const std::optional<OverlayFrame> known = frame(kind)) {
        QString failure;
        try {
            co_await m_client.invokeMethod(
                *id, QStringLiteral("setFrame"), QString::fromStdString(frameJson(*known).dump()));
        } catch (...) {
            failure = currentExceptionText();
        }
        if (!self)
            co_return false;
        if (!failure.isNull())
            logLine(tag + QStringLiteral(" Failed to restore frame for ") + quoted(kind) + QStringLiteral(": ")
                + failure);
    }
    QString failure;
    try {
        co_await m_client.invokeMethod(*id, QStringLiteral("show"));
    } catch (...) {
        failure = currentExceptionText();
    }
    if (!self)
        co_return false;
    if (!failure.isNull()) {
        logLine(tag + QStringLiteral(" Failed to show overlay ") + quoted(kind) + QStringLiteral(": ") + failure);
        co_return false;
    }
    if (windowId(kind) != id)
        co_return false; // the window went away meanwhile
    m_shown.insert(kind);
    co_return true;
}

QCoro::Task<bool> WindowService::hide(QString kind)
{
    const std::optional<int> id = windowId(kind);
    if (!m_shown.contains(kind) || !id)
        co_return true;
    saveCurrentFrame(kind);
    QPointer<WindowService> self(this);
    QString failure;
    try {
        co_await m_client.invokeMethod(*id, QStringLiteral("hide"));
    } catch (...) {
        failure = currentExceptionText();
    }
    if (!failure.isNull()) {
        logLine(tag + QStringLiteral(" Failed to hide overlay ") + quoted(kind) + QStringLiteral(": ") + failure);
        co_return false;
    }
    if (self)
        m_shown.remove(kind);
    co_return true;
}

QCoro::Task<> WindowService::sendState(QString kind, nlohmann::ordered_json payload)
{
    const std::optional<int> id = windowId(kind);
    if (!id || !m_ready.contains(kind))
        co_return;
    QString failure;
    try {
        const std::string text = payload.dump();
        co_await m_client.invokeMethod(*id, QStringLiteral("updateState"), QString::fromStdString(text));
    } catch (...) {
        failure = currentExceptionText();
    }
    if (!failure.isNull())
        logLine(tag + QStringLiteral(" Failed to send state to ") + quoted(kind) + QStringLiteral(": ") + failure);
}

// ---- frames ----

void WindowService::saveCurrentFrame(const QString& kind)
{
    if (!m_ready.contains(kind) || !m_overlayService)
        return;
    try {
        const auto rect = m_overlayService->getFrame(AppConstants::overlayTitle(kind).toStdString());
        if (!rect)
            return;
        const OverlayFrame taken { rect->left, rect->top, rect->right, rect->bottom };
        if (isUnconfiguredFrame(taken))
            return;
        storeFrame(kind, taken);
    } catch (...) {
        logLine(tag + QStringLiteral(" Failed to save frame for ") + quoted(kind) + QStringLiteral(": ")
            + currentExceptionText());
    }
}

void WindowService::storeFrame(const QString& kind, const OverlayFrame& frame)
{
    m_frames.insert(kind, frame);
    if (m_onFrameChanged)
        m_onFrameChanged(kind, frame);
}

void WindowService::saveAllFrames()
{
    // A copy: a frame callback may change the windows.
    const auto ids = m_windowIds;
    for (const auto& entry : ids)
        saveCurrentFrame(entry.first);
}

void WindowService::hydrateFrames(const std::vector<std::pair<QString, OverlayFrame>>& frames)
{
    for (const auto& [kind, frame] : frames) {
        if (isUnconfiguredFrame(frame)) {
            logLine(tag + QStringLiteral(" Discarding bogus persisted frame for ") + quoted(kind) + QStringLiteral(": ")
                + frame.toLogText());
            continue;
        }
        if (!m_frames.contains(kind))
            m_frames.insert(kind, frame);
    }
}

OverlayFrame WindowService::defaultFrame(const QString& kind)
{
    if (kind == QLatin1String("timer"))
        return OverlayFrame::fromLTWH(200, 580, 500, 220);
    if (kind == QLatin1String("chrono"))
        return OverlayFrame::fromLTWH(200, 850, 500, 220);
    if (kind == QLatin1String("base"))
        return OverlayFrame::fromLTWH(200, 100, 500, 400);
    if (kind == QLatin1String("diagram"))
        return OverlayFrame::fromLTWH(200, 100, 450, 450);
    if (kind == QLatin1String("editor"))
        return OverlayFrame::fromLTWH(100, 100, 820, 620);
    return OverlayFrame::fromLTWH(200, 100, 600, 200);
}

bool WindowService::isUnconfiguredFrame(const OverlayFrame& frame)
{
    static constexpr double scales[] = { 1.0, 1.25, 1.5, 1.75, 2.0, 2.25, 2.5 };
    const double width = frame.width();
    const double height = frame.height();
    // NaN fails every comparison, so a frame with a non-number is never unconfigured.
    for (const double s : scales) {
        if (std::abs(frame.left - 10 * s) < 2 && std::abs(frame.top - 10 * s) < 2
            && std::abs(width - 1280 * s) < 2 && std::abs(height - 720 * s) < 2)
            return true;
    }
    return false;
}

// ---- window ids ----

std::optional<int> WindowService::windowId(const QString& kind) const
{
    for (const auto& [k, id] : m_windowIds)
        if (k == kind)
            return id;
    return std::nullopt;
}

std::optional<OverlayFrame> WindowService::frame(const QString& kind) const
{
    const auto it = m_frames.constFind(kind);
    if (it == m_frames.cend())
        return std::nullopt;
    return *it;
}

void WindowService::setWindowId(const QString& kind, int windowId)
{
    for (auto& entry : m_windowIds) {
        if (entry.first == kind) {
            entry.second = windowId;
            return;
        }
    }
    m_windowIds.emplace_back(kind, windowId);
}

void WindowService::forgetWindow(const QString& kind)
{
    std::erase_if(m_windowIds, [&](const auto& entry) { return entry.first == kind; });
    m_ready.remove(kind);
    m_shown.remove(kind);
    m_creating.remove(kind);
    settlePending(kind, false);
    if (m_overlayService)
        m_overlayService->invalidateCache(AppConstants::overlayTitle(kind).toStdString());
}

void WindowService::subWindowGone(int windowId)
{
    if (m_editorWindowId == windowId)
        m_editorWindowId.reset();
    std::optional<QString> kind;
    for (const auto& [k, id] : m_windowIds)
        if (id == windowId)
            kind = k;
    if (!kind)
        return;
    const bool wasShown = m_shown.contains(*kind);
    forgetWindow(*kind);
    if (!wasShown || !m_onOverlayHidden)
        return;
    try {
        m_onOverlayHidden(*kind);
    } catch (...) {
        logLine(tag + QStringLiteral(" IPC handler error: ") + currentExceptionText());
    }
}

void WindowService::reportStartFailure()
{
    if (!m_onStartFailed)
        return;
    try {
        m_onStartFailed();
    } catch (...) {
        logLine(tag + QStringLiteral(" IPC handler error: ") + currentExceptionText());
    }
}

void WindowService::watchHost(mw::MultiWindowHost* host)
{
    connect(host, &mw::MultiWindowHost::subWindowGone, this, &WindowService::subWindowGone);
}

QCoro::Task<> WindowService::pause(std::chrono::milliseconds delay)
{
    // If the service goes first, the callback is dropped, the promise with it, and the wait ends (cancelled).
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> done = promise->future();
    m_clock->callAfter(delay, this, [promise] { promise->finish(); });
    co_await done;
}

// ---- editor ----

QCoro::Task<> WindowService::openEditor(
    std::optional<nlohmann::ordered_json> initialState, QString lang, EditorResultCallback onResult)
{
    QPointer<WindowService> self(this);
    const mw::MultiWindowClient client = m_client;
    if (m_editorWindowId) {
        const int old = *m_editorWindowId;
        const auto started = m_clock->now();
        closeQuietly(client, old);
        m_editorWindowId.reset();
        while (m_clock->now() - started < editorCloseWait) {
            bool gone = false;
            try {
                gone = !(co_await client.getAllSubWindowIds()).contains(old);
            } catch (...) {
                gone = true;
            }
            if (!self)
                co_return;
            if (gone)
                break;
            co_await pause(editorPollInterval);
            if (!self)
                co_return;
        }
        co_await pause(editorSettlePause);
        if (!self)
            co_return;
    }
    m_onEditorResult = std::move(onResult);

    nlohmann::ordered_json state
        = initialState && initialState->is_object() ? *initialState : nlohmann::ordered_json::object();
    state["lang"] = lang.toStdString();
    nlohmann::ordered_json start = nlohmann::ordered_json::object();
    start["type"] = "editor";
    start["state"] = std::move(state);
    const OverlayFrame frame = defaultFrame(QStringLiteral("editor"));
    start["frame"] = frameJson(frame);

    std::optional<mw::WindowController> controller;
    std::exception_ptr createFailure;
    try {
        controller = co_await client.createWindow(QString::fromStdString(start.dump()), createOptions(frame));
    } catch (...) {
        createFailure = std::current_exception();
    }
    if (createFailure) {
        if (self)
            self->reportStartFailure();
        std::rethrow_exception(createFailure);
    }
    const int id = controller->windowId();
    if (self)
        m_editorWindowId = id;
    std::exception_ptr failure;
    try {
        co_await controller->setTitle(AppConstants::overlayTitle(QStringLiteral("editor")));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // An editor without its title could not be found or reported on: close it rather than leave it open.
        if (self && m_editorWindowId == id)
            m_editorWindowId.reset();
        closeQuietly(client, id);
        std::rethrow_exception(failure);
    }
}

// ---- reports ----

void WindowService::setupMethodHandler(KindCallback onOverlayHidden, KindCallback onOverlayReady)
{
    m_onOverlayHidden = std::move(onOverlayHidden);
    m_onOverlayReady = std::move(onOverlayReady);
    QPointer<WindowService> self(this);
    m_client.setMethodHandler([self](QString method, QCborValue argument, int fromWindowId) {
        return dispatchTo(self, std::move(method), std::move(argument), fromWindowId);
    });
}

QCoro::Task<QCborValue> WindowService::handleMessage(QString method, QCborValue argument, int fromWindowId)
{
    QString failure;
    try {
        if (method == QLatin1String("overlayReady")) {
            if (!argument.isString())
                throw std::runtime_error("overlayReady argument is not a text");
            co_await onOverlayReadyReport(argument.toString(), fromWindowId);
        } else if (method == QLatin1String("overlayHidden")) {
            if (!argument.isString())
                throw std::runtime_error("overlayHidden argument is not a text");
            onOverlayHiddenReport(argument.toString(), fromWindowId);
        } else if (method == QLatin1String("editorResult") || method == QLatin1String("editorSaveExtra")
            || method == QLatin1String("editorCancelled")) {
            onEditorReport(method, argument, fromWindowId);
        }
    } catch (...) {
        failure = currentExceptionText();
        if (failure.isNull())
            failure = QStringLiteral("unknown error");
    }
    if (!failure.isNull())
        logLine(tag + QStringLiteral(" IPC handler error: ") + failure);
    co_return QCborValue(nullptr);
}

QCoro::Task<> WindowService::onOverlayReadyReport(QString kind, int fromWindowId)
{
    if (windowId(kind) != fromWindowId) {
        logLine(tag + QStringLiteral(" Ignoring overlayReady for ") + quoted(kind)
            + QStringLiteral(" from window %1, which is not its window").arg(fromWindowId));
        co_return;
    }
    QPointer<WindowService> self(this);
    m_ready.insert(kind);
    m_creating.remove(kind);
    const std::shared_ptr<PendingShow> pending = m_pendingShows.take(kind);
    if (pending) {
        const bool shown = co_await doShow(kind);
        pending->settle(shown);
    } else {
        bool hidden = true;
        try {
            co_await m_client.invokeMethod(fromWindowId, QStringLiteral("hide"));
        } catch (...) {
            hidden = false;
        }
        // A repeated report of a shown overlay hides it: it no longer counts as shown.
        if (self && hidden && windowId(kind) == fromWindowId)
            m_shown.remove(kind);
    }
    if (!self || windowId(kind) != fromWindowId)
        co_return;
    if (m_onOverlayReady)
        m_onOverlayReady(kind);
}

void WindowService::onOverlayHiddenReport(const QString& argument, int fromWindowId)
{
    QString kind = argument;
    std::optional<OverlayFrame> reported;
    if (argument.startsWith(QLatin1Char('{'))) {
        if (auto report = parseHiddenReport(argument)) {
            kind = report->kind;
            reported = report->frame;
        }
    }
    if (windowId(kind) != fromWindowId) {
        logLine(tag + QStringLiteral(" Ignoring overlayHidden for ") + quoted(kind)
            + QStringLiteral(" from window %1, which is not its window").arg(fromWindowId));
        return;
    }
    if (reported)
        storeFrame(kind, *reported);
    m_shown.remove(kind);
    if (m_onOverlayHidden)
        m_onOverlayHidden(kind);
}

void WindowService::onEditorReport(const QString& method, const QCborValue& argument, int fromWindowId)
{
    if (m_editorWindowId != fromWindowId) {
        logLine(tag + QStringLiteral(" Ignoring ") + method
            + QStringLiteral(" from window %1, which is not the open editor").arg(fromWindowId));
        return;
    }
    if (method == QLatin1String("editorCancelled")) {
        m_editorWindowId.reset();
        return;
    }
    const bool staysOpen = method == QLatin1String("editorSaveExtra");
    if (!staysOpen)
        m_editorWindowId.reset();
    if (!argument.isString())
        return;
    nlohmann::ordered_json result;
    QString error;
    try {
        result = nlohmann::ordered_json::parse(argument.toString().toStdString());
        if (!result.is_object())
            error = QStringLiteral("not a JSON object");
    } catch (const std::exception& e) {
        error = errorText(e);
    }
    if (!error.isNull()) {
        logLine(tag + QLatin1Char(' ') + method + QStringLiteral(" parse error: ") + error);
        return;
    }
    // A copy: the callback may open the next editor, which replaces it.
    const EditorResultCallback callback = m_onEditorResult;
    if (callback)
        callback(std::move(result));
}

} // namespace zq

#include "moc_window_service.cpp"
