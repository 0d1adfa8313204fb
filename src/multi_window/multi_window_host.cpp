/*
 * Runs the main process's side of the multi-window facility. It listens on a local server, starts
 * one child process per sub-window, and routes control calls and messages between windows, with
 * the main window handled in process as id 0. A new connection stays untrusted until its first
 * call, which must be a control "hello" from a same-user process whose token and pid match a
 * started child; bind then ties the connection to that child's entry in m_children. When a ready
 * child's connection ends, its calls are held for reconnectGrace and replayed by endGap after it
 * connects again; otherwise dropChild fails everything pending and removes the entry. shutdown
 * asks each child to close and kills its process after closeGrace.
 */
#include "multi_window/multi_window_host.h"
#include "core/constants/log_tags.h"

#include "core/constants/window_messages.h"
#include "core/utils/log.h"
#include "core/utils/spawn.h"
#include "multi_window/child_door.h"
#include "multi_window/framed_peer.h"
#include "multi_window/host_listener.h"
#include "multi_window/host_protocol.h"
#include "multi_window/host_server_name.h"
#include "multi_window/in_process_multi_window_transport.h"
#include "multi_window/multi_window_error.h"
#include "multi_window/peer_credentials.h"

#include <QCborArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QLocalSocket>
#include <QProcess>
#include <QRandomGenerator>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace zq::mw {

// Names of the environment variables through which a child gets the server name, its own token and
// the main process's pid.
const char* const MultiWindowHost::serverEnvVar = "ZQ_MW_SERVER";
const char* const MultiWindowHost::tokenEnvVar = "ZQ_MW_TOKEN";
const char* const MultiWindowHost::parentPidEnvVar = "ZQ_MW_PARENT_PID";

namespace {
    const QString kControl = HostChannel::control;
    const QString kMessage = HostChannel::message;
    // Connections taken at most from the system's queue in one go when its hellos are read at once.
    constexpr int kMaxWaitingConnections = 64;

    bool isNumber(const QCborValue& v) { return (v.isInteger() || v.isDouble()) && std::isfinite(v.toDouble()); }

    // Only non-negative ids that fit in int count as ids here; -1 or 2^31 yield nullopt.
    std::optional<int> windowIdOf(const QCborValue& v)
    {
        if (!v.isInteger() || v.toInteger() < 0 || v.toInteger() > std::numeric_limits<int>::max())
            return std::nullopt;
        return int(v.toInteger());
    }

    // Eight random 32-bit words from the system generator give 32 bytes, rendered as 64 hex
    // characters.
    QString newToken()
    {
        quint32 words[8];
        QRandomGenerator::system()->fillRange(words);
        return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(words), sizeof(words)).toHex());
    }

    // Tokens of differing length never match, and neither does an empty first argument. For equal
    // lengths every character is examined and the XOR differences are ORed together, rather than
    // returning at the first mismatch.
    bool sameToken(const QString& a, const QString& b)
    {
        if (a.size() != b.size() || a.isEmpty())
            return false;
        ushort diff = 0;
        for (qsizetype i = 0; i < a.size(); ++i)
            diff |= a.at(i).unicode() ^ b.at(i).unicode();
        return diff == 0;
    }

    // Records the refusal, asks the peer to close after replying, and returns the error for the
    // caller to throw, so the refused call is still answered with that error.
    MultiWindowError refusal(StrangerLog& log, FramedPeer* peer, const QString& why)
    {
        log.refused(why);
        if (peer)
            peer->closeAfterReply();
        return MultiWindowError(QStringLiteral("connection refused: ") + why);
    }

    // Its answer is nobody's: the state is sent again only in case the break lost it.
    QCoro::Task<> sendStateAgain(QPointer<FramedPeer> peer, QCborMap state)
    {
        if (!peer)
            co_return;
        try {
            co_await peer->call(kMessage, WindowMessage::updateState, state);
        } catch (const std::exception& e) {
            logLine(LogTag::multiWindow + QStringLiteral(" Sending the state again failed: ") + errorText(e));
        }
    }

    // Takes a QPointer so that a peer deleted before the call starts is simply skipped.
    QCoro::Task<> askToClose(QPointer<FramedPeer> peer, int windowId)
    {
        if (!peer)
            co_return;
        try {
            co_await peer->call(kControl, HostCall::close, windowId, MultiWindowHost::closeGrace);
        } catch (...) {
            // It is killed after the grace period whatever it answered.
        }
    }
}

// Children are started from this same executable, launched with the arguments set in createWindow.
MultiWindowHost::MultiWindowHost(QObject* parent)
    : QObject(parent)
    , m_executable(QCoreApplication::applicationFilePath())
{
}

// Clears the main handler first, so relays arriving during teardown find no handler for window 0.
// It then flushes each connected peer so the close requests queued by shutdown are written out.
MultiWindowHost::~MultiWindowHost()
{
    m_mainHandler = {};
    shutdown();
    for (auto& [id, child] : m_children) {
        if (child.peer) {
            // Disconnecting first keeps the peer's disconnected signal from calling
            // onConnectionEnded on a host that is being destroyed.
            QObject::disconnect(child.peer, nullptr, this, nullptr);
            child.peer->socket()->flush();
        }
    }
    // Blocking here is acceptable: the main window is gone and the application is ending.
    // Also the processes of windows already dropped whose process has not ended yet.
    const auto processes = findChildren<QProcess*>(Qt::FindDirectChildrenOnly);
    // Cutting their signals keeps finished and errorOccurred from calling dropChild while the host
    // is being destroyed.
    for (QProcess* process : processes)
        QObject::disconnect(process, nullptr, this, nullptr);
    // One deadline of closeGrace covers all processes together, not each one separately. Each
    // process is given at least 1 ms; one that does not finish is killed and then waited on for up
    // to a second.
    QDeadlineTimer deadline(closeGrace);
    for (QProcess* process : processes) {
        if (process->state() == QProcess::NotRunning)
            continue;
        if (!process->waitForFinished(int(std::max<qint64>(1, deadline.remainingTime())))) {
            process->kill();
            process->waitForFinished(1000);
        }
    }
}

bool MultiWindowHost::start()
{
    QString error;
    // A fresh random token goes into the server name; an empty result is treated as failure and
    // the error text is logged.
    const QString name = HostServerName::make(newToken(), m_folder, error);
    if (name.isEmpty()) {
        logLine(LogTag::multiWindow + QStringLiteral(" Cannot create the socket folder: ") + error);
        return false;
    }
    m_listener = new HostListener(m_clock, this);
    m_listener->setOnConnection([this](QLocalSocket* socket) { onNewConnection(socket); });
    // When the listener needs room for a new connection, it can evict one untrusted peer through
    // dropOneStranger.
    m_listener->setMakeRoom([this] { return dropOneStranger(); });
    // m_starved limits logging to the first report in a run of starvation reports; onNewConnection
    // resets it once a connection is taken.
    m_listener->setOnStarved([this](const QString& error) {
        if (m_starved)
            return;
        m_starved = true;
        logLine(LogTag::multiWindow + QStringLiteral(" Cannot take a connection now, trying again: ") + error);
    });
    if (!m_listener->listen(name)) {
        logLine(LogTag::multiWindow + QStringLiteral(" Cannot listen: ") + m_listener->errorString());
        return false;
    }
    return true;
}

// The clock is handed on to the stranger log and, if it exists, to the listener, so every timeout
// in the host uses the same time source.
void MultiWindowHost::setClock(std::shared_ptr<MultiWindowClock> clock)
{
    m_clock = std::move(clock);
    m_strangerLog.setClock(m_clock);
    if (m_listener)
        m_listener->setClock(m_clock);
}

// Moves the event filter from any previous main window to the new one; the new window's
// destruction triggers shutdown.
void MultiWindowHost::setMainWindow(QWidget* window)
{
    if (m_mainWindow)
        m_mainWindow->removeEventFilter(this);
    m_mainWindow = window;
    if (window) {
        window->installEventFilter(this);
        connect(window, &QObject::destroyed, this, &MultiWindowHost::shutdown);
    }
}

bool MultiWindowHost::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_mainWindow && event->type() == QEvent::Close) {
        // The close may still be refused by the window itself: decide once it has been handled.
        QTimer::singleShot(0, this, [this] {
            // A window that is gone, or is now hidden, counts as closed.
            if (!m_mainWindow || !m_mainWindow->isVisible())
                shutdown();
        });
    }
    return QObject::eventFilter(watched, event);
}

// Each call makes a new transport; each one refers to this host through a QPointer and fails once
// the host is destroyed.
std::shared_ptr<MultiWindowTransport> MultiWindowHost::inProcessTransport()
{
    return std::make_shared<InProcessMultiWindowTransport>(this);
}

QString MultiWindowHost::serverName() const { return m_listener ? m_listener->fullServerName() : QString(); }

// Children that have not yet called ready, and children being closed, are left out of the list.
QList<int> MultiWindowHost::subWindowIds() const
{
    QList<int> ids;
    for (const auto& [id, child] : m_children)
        if (child.ready && !child.closing)
            ids.append(id);
    return ids;
}

// No id is returned for an unknown window, or for one whose process has ended or been removed.
std::optional<qint64> MultiWindowHost::processId(int windowId) const
{
    auto it = m_children.find(windowId);
    if (it == m_children.end() || !it->second.process || it->second.process->state() == QProcess::NotRunning)
        return std::nullopt;
    return it->second.process->processId();
}

// A nonzero gap marks a window whose connection broke and is within its reconnection grace, or
// whose held calls still await endGap after a new hello.
bool MultiWindowHost::isReconnecting(int windowId) const
{
    auto it = m_children.find(windowId);
    return it != m_children.end() && it->second.gap != 0;
}

// Runs only once. It stops listening, marks every child closing, fails any pending createWindow
// wait, asks each child to close and schedules a kill after closeGrace. Entries are not removed
// here; a process's exit removes its entry through dropChild.
void MultiWindowHost::shutdown()
{
    if (m_shuttingDown)
        return;
    m_shuttingDown = true;
    if (m_listener)
        m_listener->close();
    for (auto& [id, child] : m_children) {
        child.closing = true;
        if (child.readyWaiter)
            child.readyWaiter->fail(QStringLiteral("the host is shutting down"));
        askToClose(child.peer, id);
        killAfterGrace(id);
    }
}

void MultiWindowHost::breakConnection(int windowId)
{
    auto it = m_children.find(windowId);
    if (it != m_children.end() && it->second.peer)
        it->second.peer->breakConnection();
}

// The timer is tied to the process object, so a process deleted before closeGrace elapses is left
// alone; a process still running at that point is killed.
void MultiWindowHost::killAfterGrace(int windowId)
{
    auto it = m_children.find(windowId);
    if (it == m_children.end() || !it->second.process)
        return;
    QPointer<QProcess> process = it->second.process;
    QTimer::singleShot(closeGrace, process, [process] {
        if (process && process->state() != QProcess::NotRunning)
            process->kill();
    });
}

// Copies the entry and erases it before failing waiters and held calls, so anything they resume
// already sees the window as gone. Windows being closed are not logged, and subWindowGone is
// emitted only for windows that had reported ready.
void MultiWindowHost::dropChild(int windowId, const QString& reason)
{
    auto it = m_children.find(windowId);
    if (it == m_children.end())
        return;
    Child child = it->second;
    m_children.erase(it);
    if (child.readyWaiter)
        child.readyWaiter->fail(reason);
    child.held.failAll(QStringLiteral("window %1 is gone: %2").arg(windowId).arg(reason));
    if (child.peer) {
        // Disconnected first so that closing the peer does not re-enter onConnectionEnded.
        QObject::disconnect(child.peer, nullptr, this, nullptr);
        child.peer->close();
        child.peer->deleteLater();
    }
    // A process still running gets closeGrace to exit on its own before it is killed.
    if (child.process && child.process->state() != QProcess::NotRunning) {
        QPointer<QProcess> process = child.process;
        QTimer::singleShot(closeGrace, process, [process] {
            if (process && process->state() != QProcess::NotRunning)
                process->kill();
        });
    }
    if (!child.closing)
        logLine(LogTag::multiWindow + QStringLiteral(" Window %1 is gone: %2").arg(windowId).arg(reason));
    if (child.ready)
        Q_EMIT subWindowGone(windowId);
}

// callerId 0 is the main window; other ids come from onChildCall for children that have completed
// hello.
QCoro::Task<QCborValue> MultiWindowHost::handleCall(
    int callerId, MultiWindowTransport::Channel channel, QString method, QCborValue argument)
{
    if (channel == MultiWindowTransport::Channel::Control)
        return control(callerId, method, argument);
    return relay(callerId, method, argument);
}

// Validates the request before starting anything: start text under "arguments", finite numbers
// under left, top, width and height, and an optional boolean under frameless, which defaults to
// false. For example, {"arguments":"x","left":10,"top":20,"width":300.5,"height":200} yields a
// geometry holding each number as a double with frameless false, and windowId is added below.
QCoro::Task<QCborValue> MultiWindowHost::createWindow(QCborValue argument)
{
    const QCborMap map = argument.toMap();
    const QCborValue startText = map.value(HostKey::arguments);
    if (!argument.isMap() || !startText.isString())
        throw MultiWindowError(QStringLiteral("createWindow needs the start text under \"arguments\""));
    QCborMap geometry;
    for (const QLatin1StringView key : { HostKey::left, HostKey::top, HostKey::width, HostKey::height }) {
        const QCborValue v = map.value(key);
        if (!isNumber(v))
            throw MultiWindowError(QStringLiteral("createWindow needs a number under \"%1\"").arg(key));
        geometry.insert(key, v.toDouble());
    }
    const QCborValue frameless = map.value(HostKey::frameless);
    if (!frameless.isUndefined() && !frameless.isBool())
        throw MultiWindowError(QStringLiteral("createWindow needs a boolean under \"frameless\""));
    geometry.insert(HostKey::frameless, frameless.toBool(false));
    // Checked after validation, so an id is allocated only for a request that will actually spawn
    // a process.
    if (m_shuttingDown || !m_listener || !m_listener->isListening())
        throw MultiWindowError(QStringLiteral("the multi-window host is not running"));

    // Ids only increase and are never reused within this host; the geometry returned on hello
    // carries this id.
    const int id = m_nextId++;
    geometry.insert(HostKey::windowId, id);
    Child child;
    child.token = newToken();
    child.geometry = geometry;
    child.readyWaiter = std::make_shared<ReplyWaiter>();
    auto* process = new QProcess(this);
    child.process = process;

    // The child inherits the full environment plus the server name, its own token and this
    // process's pid.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(serverEnvVar), m_listener->fullServerName());
    env.insert(QString::fromLatin1(tokenEnvVar), child.token);
    env.insert(QString::fromLatin1(parentPidEnvVar), QString::number(QCoreApplication::applicationPid()));
    // ChildDoor::open may return null; any connections it accepts go to the same onNewConnection
    // as the listener's.
    ChildDoor* door = ChildDoor::open(*process, env, [this](QLocalSocket* socket) { onNewConnection(socket); });
    process->setProcessEnvironment(env);
    process->setProgram(m_executable);
    process->setArguments({ QStringLiteral("multi_window"), QString::number(id), startText.toString() });
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    // An exit or crash removes the window through dropChild, which also fails the ready wait if
    // ready never arrived.
    connect(process, &QProcess::finished, this, [this, id](int code, QProcess::ExitStatus status) {
        dropChild(id,
            status == QProcess::CrashExit ? QStringLiteral("the process crashed")
                                          : QStringLiteral("the process exited with code %1").arg(code));
    });
    connect(process, &QProcess::finished, process, &QObject::deleteLater);
    // Only a failed start is handled here; finished is not emitted in that case, so the process is
    // dropped and deleted in this handler.
    connect(process, &QProcess::errorOccurred, this, [this, id, process](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        dropChild(id, QStringLiteral("the process could not start: ") + process->errorString());
        process->deleteLater();
    });
    // The waiter is copied out because dropChild may erase the map entry while this coroutine is
    // suspended.
    auto waiter = child.readyWaiter;
    // The entry is inserted before start so that signals from the process, and the child's hello,
    // can find it.
    m_children.emplace(id, child);
    // prepare runs before start and adopt after it; a non-empty result from adopt is logged as a
    // reason the child may outlive the main window.
    m_childLifetime.prepare(*process);
    process->start();
    if (door)
        door->started();
    const QString untied = m_childLifetime.adopt(*process);
    if (!untied.isEmpty())
        logLine(LogTag::multiWindow + QStringLiteral(" Window %1 may outlive the main window: %2").arg(id).arg(untied));

    // The guard detects whether the host was destroyed while this coroutine was suspended.
    QPointer<MultiWindowHost> self(this);
    QString failure;
    {
        // A child that ends before its hello has failed the wait already (dropChild); one that runs has until
        // the deadline, which ends with the wait.
        QObject deadline;
        // The local QObject is the timer's context, so leaving this block cancels the time-out
        // once the wait has ended either way.
        m_clock->callAfter(
            m_createTimeout, &deadline, [waiter] { waiter->fail(QStringLiteral("waiting for the window timed out")); });
        try {
            co_await ReplyWaiter::wait(waiter);
        } catch (const std::exception& e) {
            failure = errorText(e);
        }
    }
    if (!self)
        throw MultiWindowError(QStringLiteral("the multi-window host is gone"));
    // On failure the process is killed at once unless shutdown is under way, and the entry is
    // dropped with the failure text as the reason.
    if (!failure.isNull()) {
        // While shutting down, the grace period applies to this child like to every other.
        auto it = m_children.find(id);
        if (!m_shuttingDown && it != m_children.end() && it->second.process)
            it->second.process->kill();
        dropChild(id, failure);
        throw MultiWindowError(QStringLiteral("window %1 did not start: %2").arg(id).arg(failure));
    }
    co_return QCborValue(id);
}

// Checks who may do what before anything is forwarded. Only window 0 may create windows, any
// caller may list them, and a child may show, hide, close, retitle or move only itself. setTitle
// and setFrame take a map containing windowId, while show, hide and close take the bare id as
// their argument.
QCoro::Task<QCborValue> MultiWindowHost::control(int callerId, QString method, QCborValue argument)
{
    if (method == HostCall::createWindow) {
        if (callerId != 0)
            throw MultiWindowError(QStringLiteral("only the main window may create windows"));
        co_return co_await createWindow(argument);
    }
    if (method == HostCall::getAllSubWindowIds) {
        QCborArray ids;
        for (int id : subWindowIds())
            ids.append(id);
        co_return ids;
    }

    std::optional<int> target;
    const QCborMap map = argument.toMap();
    if (method == HostCall::setTitle || method == HostCall::setFrame) {
        target = windowIdOf(map.value(HostKey::windowId));
    } else if (method == HostCall::show || method == HostCall::hide || method == HostCall::close) {
        target = windowIdOf(argument);
    } else {
        throw MultiWindowError(QStringLiteral("unknown control call \"%1\"").arg(method));
    }
    if (!target)
        throw MultiWindowError(QStringLiteral("\"%1\" needs a window id").arg(method));
    // For example, window 3 asking to hide window 5 is refused and logged, while window 0 may
    // target any window.
    if (callerId != 0 && callerId != *target) {
        logLine(LogTag::multiWindow
            + QStringLiteral(" Refused \"%1\" from window %2 for window %3").arg(method).arg(callerId).arg(*target));
        throw MultiWindowError(QStringLiteral("window %1 may not control window %2").arg(callerId).arg(*target));
    }
    if (method == HostCall::setTitle && !map.value(HostKey::title).isString())
        throw MultiWindowError(QStringLiteral("setTitle needs a text under \"title\""));
    if (method == HostCall::setFrame) {
        for (const QLatin1StringView key : { HostKey::left, HostKey::top, HostKey::width, HostKey::height })
            if (!isNumber(map.value(key)))
                throw MultiWindowError(QStringLiteral("setFrame needs a number under \"%1\"").arg(key));
    }

    // Target 0 is applied directly to the main window widget here and answers null.
    if (*target == 0)
        co_return applyToMainWindow(method, argument);

    auto it = m_children.find(*target);
    // A window in its reconnection gap has no peer but still counts, since forward holds its
    // calls; a window being closed accepts nothing further.
    if (it == m_children.end() || (!it->second.peer && !it->second.gap) || it->second.closing)
        throw MultiWindowError(QStringLiteral("there is no window %1").arg(*target));
    // close marks the window closing first, so later calls for it are refused, and schedules a
    // kill in case the child does not exit within closeGrace.
    if (method == HostCall::close) {
        it->second.closing = true;
        killAfterGrace(*target);
    }
    co_return co_await forward(*target, kControl, method, argument);
}

// Wraps the message as {fromWindowId, arguments}, with fromWindowId set by the host from the
// caller's own id rather than taken from the message. A missing arguments value becomes null.
QCoro::Task<QCborValue> MultiWindowHost::relay(int fromWindowId, QString method, QCborValue argument)
{
    const std::optional<int> target = windowIdOf(argument.toMap().value(HostKey::targetWindowId));
    if (!target)
        throw MultiWindowError(QStringLiteral("message \"%1\" has no integer targetWindowId").arg(method));
    QCborValue arguments = argument.toMap().value(HostKey::arguments);
    if (arguments.isUndefined())
        arguments = QCborValue(nullptr);
    QCborMap delivered;
    delivered.insert(HostKey::fromWindowId, fromWindowId);
    delivered.insert(HostKey::arguments, arguments);

    if (*target == 0) {
        // The handler is copied before awaiting, so replacing or clearing it during the call does
        // not affect this call.
        auto handler = m_mainHandler;
        if (!handler)
            throw MultiWindowError(QStringLiteral("window 0 has no message handler"));
        co_return co_await handler(method, delivered);
    }
    auto it = m_children.find(*target);
    if (it == m_children.end() || (!it->second.peer && !it->second.gap) || it->second.closing)
        throw MultiWindowError(QStringLiteral("there is no window %1").arg(*target));
    // The last updateState envelope for each window is kept so endGap can send it again after a
    // reconnection.
    if (method == WindowMessage::updateState)
        it->second.lastState = delivered;
    co_return co_await forward(*target, kMessage, method, delivered);
}

// While a gap is open, the call is queued in held with a limit of reconnectGrace plus one default
// call time-out. Otherwise it is sent now and tracked for up to reconnectGrace plus twice the
// default time-out. Throws if the window is unknown or has neither a peer nor a gap.
QCoro::Task<QCborValue> MultiWindowHost::forward(int windowId, QString channel, QString method, QCborValue argument)
{
    auto it = m_children.find(windowId);
    if (it == m_children.end() || (!it->second.peer && !it->second.gap))
        throw MultiWindowError(QStringLiteral("there is no window %1").arg(windowId));
    if (it->second.gap)
        co_return co_await it->second.held.hold(
            channel, method, argument, reconnectGrace + FramedPeer::defaultCallTimeout);
    // Followed until answered: should the connection break first, the call waits for the window to come back.
    co_return co_await it->second.held.send(
        it->second.peer, channel, method, argument, reconnectGrace + 2 * FramedPeer::defaultCallTimeout);
}

// Geometry numbers are rounded to the nearest integer with halves away from zero; for example,
// left 10.5 becomes 11 and -10.5 becomes -11.
QCborValue MultiWindowHost::applyToMainWindow(const QString& method, const QCborValue& argument)
{
    if (!m_mainWindow)
        throw MultiWindowError(QStringLiteral("the main window is not available"));
    const QCborMap map = argument.toMap();
    if (method == HostCall::setTitle) {
        m_mainWindow->setWindowTitle(map.value(HostKey::title).toString());
    } else if (method == HostCall::setFrame) {
        m_mainWindow->setGeometry(int(std::lround(map.value(HostKey::left).toDouble())),
            int(std::lround(map.value(HostKey::top).toDouble())),
            int(std::lround(map.value(HostKey::width).toDouble())),
            int(std::lround(map.value(HostKey::height).toDouble())));
    } else if (method == HostCall::show) {
        m_mainWindow->show();
    } else if (method == HostCall::hide) {
        m_mainWindow->hide();
    } else if (method == HostCall::close) {
        // close goes through the widget's normal close handling, which passes through eventFilter
        // and can lead to shutdown.
        m_mainWindow->close();
    }
    return QCborValue(nullptr);
}

// Every new connection starts untrusted, with a hello size limit and a helloTimeout after which it
// is refused unless it has been trusted. Its only accepted call is hello. Untrusted peers whose
// pid is not a running child's are tracked in m_strangers and capped at the current stranger
// budget by evicting before adding.
void MultiWindowHost::onNewConnection(QLocalSocket* socket)
{
    m_starved = false;
    // Without credentials the pid is -1 and sameUser is false, so the connection's hello is
    // refused later rather than here.
    const auto credentials = PeerCredentials::of(socket->socketDescriptor());
    const qint64 pid = credentials ? credentials->pid : -1;
    const bool sameUser = credentials && credentials->sameUser;
    auto* peer = new FramedPeer(socket, this);
    peer->distrust(maxHelloSize);
    QPointer<FramedPeer> guard(peer);
    peer->setCallHandler([this, guard, pid, sameUser](QString channel, QString method, QCborValue argument) {
        return onUnauthenticatedCall(guard, pid, sameUser, channel, method, argument);
    });
    connect(peer, &FramedPeer::refused, this, [this, pid](const QString& why) {
        m_strangerLog.refused(QStringLiteral("pid %1 before \"hello\": %2").arg(QString::number(pid), why));
    });
    // An untrusted peer deletes itself on disconnect; bind adds the host's own disconnect handling
    // once the peer is trusted.
    connect(peer, &FramedPeer::disconnected, peer, &QObject::deleteLater);
    m_clock->callAfter(helloTimeout, peer, [peer] {
        if (!peer->isTrusted())
            peer->refuse(QStringLiteral("it made no call within %1 ms").arg(helloTimeout.count()));
    });
    // A child comes with its own pid, so strangers can neither crowd it out nor use up the descriptors.
    if (isChildProcess(pid))
        return;
    // Entries whose peer is gone, trusted or disconnected are pruned before counting against the
    // budget.
    std::erase_if(
        m_strangers, [](const Stranger& s) { return !s.peer || s.peer->isTrusted() || !s.peer->isConnected(); });
    // The limit in force now: it may have been lowered since the host started.
    const int budget = HostListener::strangerBudget();
    // Evicts until there is room, stopping early if nothing is left to evict; with a budget of 0,
    // for example, the first drop attempt finds the list empty.
    while (qsizetype(m_strangers.size()) >= budget && dropOneStranger()) { }
    m_strangers.push_back({ guard, pid });
}

// Picks the pid holding the most waiting connections and refuses that pid's oldest one, with ties
// going to the smallest pid. For example, with pids 7, 7, 9 in that order, pid 7 holds two and its
// first connection is dropped. Returns false when no stranger is waiting.
bool MultiWindowHost::dropOneStranger()
{
    std::erase_if(
        m_strangers, [](const Stranger& s) { return !s.peer || s.peer->isTrusted() || !s.peer->isConnected(); });
    if (m_strangers.empty())
        return false;
    std::map<qint64, int> held;
    for (const Stranger& s : m_strangers)
        ++held[s.pid];
    const auto most
        = std::max_element(held.begin(), held.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    const auto oldest
        = std::find_if(m_strangers.begin(), m_strangers.end(), [&](const Stranger& s) { return s.pid == most->first; });
    // The pointer is copied before erase because erasing invalidates oldest.
    const QPointer<FramedPeer> peer = oldest->peer;
    m_strangers.erase(oldest);
    peer->refuse(QStringLiteral("too many connections wait for their \"hello\""));
    return true;
}

// Non-positive pids, as when credentials were unavailable, never match a child.
bool MultiWindowHost::isChildProcess(qint64 pid) const
{
    if (pid <= 0)
        return false;
    for (const auto& [id, child] : m_children)
        if (child.process && child.process->state() != QProcess::NotRunning && child.process->processId() == pid)
            return true;
    return false;
}

// Takes in connections that arrived but have not yet been processed: up to 64 from the listener,
// then those at each child's door, then whatever each untrusted peer has buffered. The peers are
// collected as QPointers so that any peer destroyed while another is read gets skipped.
void MultiWindowHost::readWaitingConnections()
{
    if (m_listener && m_listener->isListening())
        m_listener->takeWaiting(kMaxWaitingConnections);
    for (const auto& [id, child] : m_children)
        if (ChildDoor* door = child.process ? child.process->findChild<ChildDoor*>() : nullptr)
            door->takeWaiting();
    QList<QPointer<FramedPeer>> strangers;
    for (FramedPeer* peer : findChildren<FramedPeer*>(Qt::FindDirectChildrenOnly))
        if (!peer->isTrusted())
            strangers.append(peer);
    for (const QPointer<FramedPeer>& peer : strangers)
        if (peer)
            peer->readWaiting();
}

QCoro::Task<QCborValue> MultiWindowHost::onUnauthenticatedCall(
    QPointer<FramedPeer> peer, qint64 peerPid, bool sameUser, QString channel, QString method, QCborValue argument)
{
    if (!peer)
        throw MultiWindowError(QStringLiteral("connection closed"));
    // Any first call other than a control hello is refused, and the connection closes after the
    // reply.
    if (channel != kControl || method != HostCall::hello) {
        const QString called = channel == kControl ? method : channel + QLatin1Char(' ') + method;
        throw refusal(m_strangerLog, peer,
            QStringLiteral("the first call must be \"hello\", not %1 (pid %2)")
                .arg(quotedPeerText(called), QString::number(peerPid)));
    }
    if (!sameUser)
        throw refusal(m_strangerLog, peer, QStringLiteral("pid %1 is not our user").arg(peerPid));
    const QString token = argument.toMap().value(HostKey::token).toString();
    // A child that is connected may come again: it knows its connection has ended before this side does.
    auto it = m_children.begin();
    for (; it != m_children.end(); ++it)
        if (sameToken(it->second.token, token))
            break;
    if (it == m_children.end())
        throw refusal(m_strangerLog, peer, QStringLiteral("unknown token from pid %1").arg(peerPid));
    const int id = it->first;
    Child& child = it->second;
    // The token alone is not enough; the caller's pid must be the one this host started for that
    // window.
    if (!child.process || child.process->processId() != peerPid)
        throw refusal(m_strangerLog, peer,
            QStringLiteral("pid %1 is not the process started for window %2").arg(peerPid).arg(id));

    // bind replaces any earlier connection of the same child before the geometry is returned as
    // the hello answer.
    bind(id, peer);
    co_return QCborMap(child.geometry); // a copy: QCoro moves from an lvalue given to co_return
}

// Makes peer the window's connection and trusts it. If the window already had a peer or a gap,
// this is a reconnection: in-flight calls are kept for resending, the old peer is closed, and
// endGap is queued so held calls go out after the hello answer.
void MultiWindowHost::bind(int windowId, FramedPeer* peer)
{
    Child& child = m_children.at(windowId);
    const bool again = child.peer || child.gap;
    if (child.peer) {
        child.held.keepInFlight();
        FramedPeer* old = child.peer;
        QObject::disconnect(old, nullptr, this, nullptr);
        old->close();
        old->deleteLater();
    }
    child.peer = peer;
    peer->trust();
    peer->setCallHandler(
        [this, windowId](QString ch, QString m, QCborValue a) { return onChildCall(windowId, ch, m, a); });
    QPointer<FramedPeer> guard(peer);
    connect(peer, &FramedPeer::disconnected, this, [this, windowId, guard] { onConnectionEnded(windowId, guard); });
    if (!again)
        return;
    logLine(LogTag::multiWindow + QStringLiteral(" Window %1 connected again").arg(windowId));
    // Calls stay held until the answer to hello has gone out, so they follow it.
    if (!child.gap)
        child.gap = m_nextGap++;
    const quint64 gap = child.gap;
    // The gap number is captured so that if a later disconnect opens a different gap, this queued
    // call does nothing.
    QMetaObject::invokeMethod(
        this, [this, windowId, gap] { endGap(windowId, gap); }, Qt::QueuedConnection);
}

// Acts only if the same gap is still open and a peer is bound; it then closes the gap and sends
// the held calls on the new peer.
void MultiWindowHost::endGap(int windowId, quint64 gap)
{
    auto it = m_children.find(windowId);
    if (it == m_children.end() || it->second.gap != gap || !it->second.peer)
        return;
    Child& child = it->second;
    child.gap = 0;
    // A state held in the gap is newer than the last one, and goes out below anyway.
    if (child.lastState && !child.held.holds(WindowMessage::updateState))
        zq::spawn(sendStateAgain(child.peer, *child.lastState), LogTag::multiWindow);
    child.held.sendAll(child.peer);
}

// Ignores signals from a peer that has since been replaced. A window that never reported ready, is
// closing, or whose process has ended is dropped at once, as is any window during shutdown.
// Otherwise the window gets reconnectGrace to say hello again.
void MultiWindowHost::onConnectionEnded(int windowId, QPointer<FramedPeer> peer)
{
    auto it = m_children.find(windowId);
    if (it == m_children.end() || !peer || it->second.peer.data() != peer.data())
        return;
    Child& child = it->second;
    const QString reason = QStringLiteral("its connection closed (%1)").arg(peer->endReason());
    const bool running = child.process && child.process->state() != QProcess::NotRunning;
    if (!child.ready || child.closing || m_shuttingDown || !running) {
        dropChild(windowId, reason);
        return;
    }
    child.peer = nullptr;
    // Calls already sent on the broken connection are kept so they can go out again after the
    // reconnection.
    child.held.keepInFlight();
    child.lostReason = reason;
    child.gap = m_nextGap++;
    const quint64 gap = child.gap;
    logLine(LogTag::multiWindow
        + QStringLiteral(" Window %1 may connect again within %2 ms: %3")
              .arg(windowId)
              .arg(reconnectGrace.count())
              .arg(reason));
    // Acts only if this same gap is still open with no peer, both when the timer fires and again
    // after waiting connections have been read.
    m_clock->callAfter(reconnectGrace, this, [this, windowId, gap] {
        const auto waiting = [this, windowId, gap] {
            auto it = m_children.find(windowId);
            return it != m_children.end() && it->second.gap == gap && !it->second.peer;
        };
        if (!waiting())
            return;
        // The grace is the child's: a hello it sent in time may wait unread because this side was busy.
        readWaitingConnections();
        if (!waiting())
            return;
        auto it = m_children.find(windowId);
        dropChild(windowId,
            it->second.lostReason
                + QStringLiteral(", and it did not connect again within %1 ms").arg(reconnectGrace.count()));
    });
}

// Routes an authenticated child's calls with the child's own window id as the caller. The control
// "ready" call settles the createWindow wait only once and is ignored for a window being closed;
// other control calls and messages go to control and relay.
QCoro::Task<QCborValue> MultiWindowHost::onChildCall(int windowId, QString channel, QString method, QCborValue argument)
{
    if (channel == kControl && method == HostCall::ready) {
        auto it = m_children.find(windowId);
        if (it != m_children.end() && !it->second.ready && !it->second.closing) {
            it->second.ready = true;
            it->second.readyWaiter->settle(windowId);
        }
        co_return QCborValue(nullptr);
    }
    if (channel == kControl)
        co_return co_await control(windowId, method, argument);
    if (channel == kMessage)
        co_return co_await relay(windowId, method, argument);
    // A channel other than control or message is answered to the child as an error.
    throw MultiWindowError(QStringLiteral("unknown channel \"%1\"").arg(channel));
}

} // namespace zq::mw

#include "moc_multi_window_host.cpp"
