#include "multi_window/sub_window_runtime.h"
#include "core/constants/log_tags.h"

#include "core/constants/app_constants.h"
#include "core/constants/window_messages.h"
#include "core/utils/log.h"
#include "core/utils/spawn.h"
#include "multi_window/child_door.h"
#include "multi_window/framed_peer.h"
#include "multi_window/host_protocol.h"
#include "multi_window/multi_window_error.h"
#include "multi_window/multi_window_host.h"
#include "multi_window/parent_lifetime.h"
#include "multi_window/peer_credentials.h"
#include "multi_window/socket_multi_window_transport.h"

#include <QApplication>
#include <QCborMap>
#include <QLocalSocket>
#include <QTimer>
#include <QWidget>

#include <qcoro/qcorolocalsocket.h>

#include <cmath>

namespace zq::mw {

namespace {

    QCoro::Task<QCborValue> answered(QCborValue value) { co_return value; }
    int rounded(const QCborValue& v) { return int(std::lround(v.toDouble())); }

    QCoro::Task<> runStart(
        SubWindowRuntime* runtime, SubWindowArguments arguments, SubWindowProgram program, bool* failed)
    {
        QPointer<SubWindowRuntime> guard(runtime);
        QString failure;
        try {
            co_await runtime->start(std::move(arguments), std::move(program));
        } catch (...) {
            failure = currentExceptionText();
        }
        if (!failure.isNull()) {
            logLine(LogTag::zelqorin + QStringLiteral(" Sub-window start error: ") + failure);
            *failed = true;
            // Queued: a start that fails before its first wait gets here before the event loop runs, and
            // exit() outside a running loop does nothing.
            QMetaObject::invokeMethod(
                qApp, [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
        }
    }
}

void SubWindowRuntime::bindLifetimeToParent() { ParentLifetime::bind(); }

int SubWindowRuntime::exec(const QStringList& arguments, SubWindowProgram program)
{
    QApplication::setQuitOnLastWindowClosed(false);
    SubWindowRuntime runtime;
    QObject::connect(
        &runtime, &SubWindowRuntime::finished, qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    bool failed = false;
    auto starting = runStart(&runtime, SubWindowArguments::parse(arguments), std::move(program), &failed);
    Q_UNUSED(starting);
    const int code = QApplication::exec();
    // A failed start may also drop the connection, whose queued exit(0) must not hide the failure.
    return failed ? 1 : code;
}

SubWindowRuntime::SubWindowRuntime(QObject* parent)
    : QObject(parent)
{
}

SubWindowRuntime::~SubWindowRuntime()
{
    if (m_transport)
        m_transport->fail(QStringLiteral("the sub-window is ending"));
}

MultiWindowClient SubWindowRuntime::client() const { return MultiWindowClient(m_transport); }

QCoro::Task<> SubWindowRuntime::start(SubWindowArguments arguments, SubWindowProgram program)
{
    m_server = qEnvironmentVariable(MultiWindowHost::serverEnvVar);
    m_token = qEnvironmentVariable(MultiWindowHost::tokenEnvVar);
    m_hostPid = qEnvironmentVariable(MultiWindowHost::parentPidEnvVar).toLongLong();
    m_commandLineId = arguments.windowId;
    // Nothing this process starts should inherit the token; the runtime keeps it to connect again.
    qunsetenv(MultiWindowHost::tokenEnvVar);
    m_door = ChildDoor::inherited(m_hostPid);
    if (m_server.isEmpty() || m_token.isEmpty() || m_hostPid <= 0)
        throw MultiWindowError(QStringLiteral("no multi-window host in the environment"));

    QPointer<SubWindowRuntime> self(this);
    QLocalSocket* socket = nullptr;
    if (m_door) {
        QString error;
        socket = ChildDoor::connectThrough(*m_door, error);
        if (!socket)
            throw MultiWindowError(QStringLiteral("cannot connect to the multi-window host: ") + error);
    } else {
        socket = new QLocalSocket;
        socket->connectToServer(m_server);
        const bool connected = co_await qCoro(socket).waitForConnected(connectTimeout);
        if (!self) {
            delete socket;
            co_return;
        }
        if (!connected) {
            const QString error = socket->errorString();
            delete socket;
            throw MultiWindowError(QStringLiteral("cannot connect to the multi-window host: ") + error);
        }
        const QString stranger = notTheHost(*socket);
        if (!stranger.isNull()) {
            delete socket;
            throw MultiWindowError(QStringLiteral("cannot connect to the multi-window host: ") + stranger);
        }
    }
    m_peer = new FramedPeer(socket, this);
    // The window's first requests (title, frame, show) then reach the host while its page is being built.
    m_peer->setWritesAtOnce(true);
    m_transport = std::make_shared<SocketMultiWindowTransport>(m_peer);
    m_transport->setControlHandler([this](QString method, QCborValue argument) { return onControl(method, argument); });
    connect(m_peer, &FramedPeer::disconnected, this, &SubWindowRuntime::onConnectionEnded);

    const QCborValue geometry = co_await m_peer->call(HostChannel::control, HostCall::hello, hello());
    if (!self)
        co_return;
    if (!geometry.isMap() || !geometry.toMap().value(HostKey::windowId).isInteger())
        throw MultiWindowError(QStringLiteral("the host answered hello without a window"));
    m_hostWindowId = int(geometry.toMap().value(HostKey::windowId).toInteger());
    const auto type = arguments.startObject.find(MessageKey::type);
    const bool editor = type != arguments.startObject.end() && *type == AppConstants::editorType.latin1();
    makeWindow(geometry.toMap(), editor);

    if (program) {
        const SubWindowContext context { client(), arguments.windowId, std::move(arguments.startObject),
            m_window.get() };
        program(context);
    }
    co_await m_peer->call(HostChannel::control, HostCall::ready, QCborValue(nullptr));
    if (self)
        m_started = true;
}

QString SubWindowRuntime::notTheHost(QLocalSocket& socket) const
{
    // Any process of our user may put its own listener at the host's path: the token goes to the host alone.
    const std::optional<qint64> listener = PeerCredentials::serverPidOf(socket.socketDescriptor());
    if (listener == m_hostPid)
        return {};
    return QStringLiteral("%1 listens at the host's path, not the host (pid %2)")
        .arg(listener ? QStringLiteral("pid %1").arg(*listener) : QStringLiteral("a process the system does not name"))
        .arg(m_hostPid);
}

QCborMap SubWindowRuntime::hello() const
{
    QCborMap hello;
    hello.insert(HostKey::token, m_token);
    hello.insert(HostKey::windowId, m_commandLineId);
    return hello;
}

void SubWindowRuntime::breakConnection()
{
    if (m_peer)
        m_peer->breakConnection();
}

void SubWindowRuntime::onConnectionEnded()
{
    if (sender() != m_peer.data())
        return;
    // Before the window is ready the host gives it no second chance; after its "close" it has no window.
    if (!m_started || m_closedByHost) {
        Q_EMIT finished();
        return;
    }
    logLine(LogTag::multiWindow + QStringLiteral(" The connection to the host closed: ") + m_peer->endReason()
        + QStringLiteral("; connecting again"));
    m_peer->deleteLater();
    m_peer = nullptr;
    m_transport->suspend();
    m_reconnectDeadline = m_clock->now() + MultiWindowHost::reconnectGrace;
    zq::spawn(reconnect(), LogTag::multiWindow, QStringLiteral("Reconnection"));
}

QCoro::Task<> SubWindowRuntime::reconnect()
{
    QPointer<SubWindowRuntime> self(this);
    const auto remaining = std::max(m_reconnectDeadline - m_clock->now(), std::chrono::milliseconds(1));
    QString failure;
    bool refused = false;
    QLocalSocket* socket = nullptr;
    bool connected = false;
    if (m_door) {
        // The door is the host's: it came from the host at this process's start.
        socket = ChildDoor::connectThrough(*m_door, failure);
        connected = socket;
    } else {
        socket = new QLocalSocket;
        socket->connectToServer(m_server);
        // A server that is not there fails the connection at once; waiting for it would only take the time-out.
        connected = socket->state() != QLocalSocket::UnconnectedState
            && co_await qCoro(socket).waitForConnected(std::min(connectTimeout, remaining));
        if (!self) {
            delete socket;
            co_return;
        }
        if (connected)
            failure = notTheHost(*socket);
    }
    if (socket && (!connected || !failure.isNull())) {
        if (failure.isNull())
            failure = socket->errorString();
        else
            logLine(LogTag::multiWindow + QStringLiteral(" Not sending hello: ") + failure);
        delete socket;
    } else if (socket) {
        QPointer<FramedPeer> peer = new FramedPeer(socket, this);
        peer->setWritesAtOnce(true);
        // The host may send the window's state before its answer to hello arrives.
        m_transport->setPeer(peer);
        QCborValue answer;
        try {
            answer = co_await peer->call(HostChannel::control, HostCall::hello, hello());
        } catch (const std::exception& e) {
            failure = errorText(e);
        }
        if (!self)
            co_return;
        refused = failure.startsWith(QLatin1String("connection refused"));
        if (failure.isNull() && answer.toMap().value(HostKey::windowId) != QCborValue(m_hostWindowId.value_or(-1))) {
            failure = QStringLiteral("the host answered hello with another window");
            refused = true;
        }
        if (failure.isNull() && (!peer || !peer->isConnected()))
            failure = peer ? peer->endReason() : QStringLiteral("connection closed");
        if (failure.isNull()) {
            m_peer = peer;
            connect(m_peer, &FramedPeer::disconnected, this, &SubWindowRuntime::onConnectionEnded);
            logLine(LogTag::multiWindow + QStringLiteral(" Connected again to the host"));
            m_transport->resume();
            Q_EMIT reconnected();
            co_return;
        }
        if (peer)
            peer->deleteLater();
    }
    if (!refused && m_clock->now() + reconnectInterval <= m_reconnectDeadline) {
        m_clock->callAfter(reconnectInterval, this,
            [this] { zq::spawn(reconnect(), LogTag::multiWindow, QStringLiteral("Reconnection")); });
        co_return;
    }
    giveUp(failure);
}

void SubWindowRuntime::giveUp(const QString& why)
{
    logLine(LogTag::multiWindow + QStringLiteral(" Cannot connect again to the host: ") + why);
    m_transport->fail(QStringLiteral("not connected to the multi-window host: ") + why);
    Q_EMIT finished();
}

void SubWindowRuntime::makeWindow(const QCborMap& geometry, bool editor)
{
    const bool frameless = geometry.value(HostKey::frameless).toBool();
    // A frameless sub-window is an overlay: Qt rewrites the window type and _NET_WM_STATE at every map, so
    // the tool type and "above" must be Qt's own flags to survive a hide and show. The board editor draws
    // its own frame but is an ordinary window: in the taskbar, minimisable, not above others.
    Qt::WindowFlags flags = Qt::Window;
    if (frameless)
        flags = editor ? Qt::Window | Qt::FramelessWindowHint
                       : Qt::Tool | Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint;
    m_window = std::make_unique<QWidget>(nullptr, flags);
    // Around the rounded corners the window is transparent; the visual is chosen when the native window
    // is made, so this must come first. The editor paints an opaque page.
    if (frameless && !editor)
        m_window->setAttribute(Qt::WA_TranslucentBackground);
    m_window->setGeometry(rounded(geometry.value(HostKey::left)), rounded(geometry.value(HostKey::top)),
        rounded(geometry.value(HostKey::width)), rounded(geometry.value(HostKey::height)));
    // Creates the native window now, unmapped, so it can be found and styled before it is shown.
    m_window->winId();
}

QCoro::Task<QCborValue> SubWindowRuntime::onControl(QString method, QCborValue argument)
{
    if (!m_window)
        return failedCall(QStringLiteral("the window does not exist yet"));
    const QCborMap map = argument.toMap();
    if (method == HostCall::setTitle) {
        m_window->setWindowTitle(map.value(HostKey::title).toString());
    } else if (method == HostCall::setFrame) {
        m_window->setGeometry(rounded(map.value(HostKey::left)), rounded(map.value(HostKey::top)),
            rounded(map.value(HostKey::width)), rounded(map.value(HostKey::height)));
    } else if (method == HostCall::show) {
        m_window->show();
    } else if (method == HostCall::hide) {
        m_window->hide();
    } else if (method == HostCall::close) {
        m_closedByHost = true;
        m_transport->windowClosed();
        m_window->hide();
        // Disconnect once the reply is on its way; the process ends with the connection.
        QTimer::singleShot(0, this, [this] {
            if (m_peer)
                m_peer->close();
        });
    } else {
        return failedCall(QStringLiteral("unknown window command \"%1\"").arg(method));
    }
    return answered(QCborValue(nullptr));
}

} // namespace zq::mw

#include "moc_sub_window_runtime.cpp"
