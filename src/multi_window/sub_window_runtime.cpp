#include "multi_window/sub_window_runtime.h"

#include "core/utils/log.h"
#include "multi_window/framed_peer.h"
#include "multi_window/multi_window_error.h"
#include "multi_window/multi_window_host.h"
#include "multi_window/parent_lifetime.h"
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
            logLine(QStringLiteral("[Zelqorin] Sub-window start error: ") + failure);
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

SubWindowRuntime::~SubWindowRuntime() = default;

MultiWindowClient SubWindowRuntime::client() const { return MultiWindowClient(m_transport); }

QCoro::Task<> SubWindowRuntime::start(SubWindowArguments arguments, SubWindowProgram program)
{
    const QString server = qEnvironmentVariable(MultiWindowHost::serverEnvVar);
    const QString token = qEnvironmentVariable(MultiWindowHost::tokenEnvVar);
    // Nothing this process starts should inherit the token.
    qunsetenv(MultiWindowHost::tokenEnvVar);
    if (server.isEmpty() || token.isEmpty())
        throw MultiWindowError(QStringLiteral("no multi-window host in the environment"));

    auto* socket = new QLocalSocket;
    socket->connectToServer(server);
    QPointer<SubWindowRuntime> self(this);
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
    m_peer = new FramedPeer(socket, this);
    // The window's first requests (title, frame, show) then reach the host while its page is being built.
    m_peer->setWritesAtOnce(true);
    m_transport = std::make_shared<SocketMultiWindowTransport>(m_peer);
    m_transport->setControlHandler([this](QString method, QCborValue argument) { return onControl(method, argument); });
    connect(m_peer, &FramedPeer::disconnected, this, &SubWindowRuntime::finished);

    QCborMap hello;
    hello.insert(QStringLiteral("token"), token);
    hello.insert(QStringLiteral("windowId"), arguments.windowId);
    const QCborValue geometry = co_await m_peer->call(QStringLiteral("control"), QStringLiteral("hello"), hello);
    if (!self)
        co_return;
    if (!geometry.isMap() || !geometry.toMap().value(QStringLiteral("windowId")).isInteger())
        throw MultiWindowError(QStringLiteral("the host answered hello without a window"));
    m_hostWindowId = int(geometry.toMap().value(QStringLiteral("windowId")).toInteger());
    const auto type = arguments.startObject.find("type");
    const bool editor = type != arguments.startObject.end() && *type == "editor";
    makeWindow(geometry.toMap(), editor);

    if (program) {
        const SubWindowContext context { client(), arguments.windowId, std::move(arguments.startObject),
            m_window.get() };
        program(context);
    }
    co_await m_peer->call(QStringLiteral("control"), QStringLiteral("ready"), QCborValue(nullptr));
}

void SubWindowRuntime::makeWindow(const QCborMap& geometry, bool editor)
{
    const bool frameless = geometry.value(QStringLiteral("frameless")).toBool();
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
    m_window->setGeometry(rounded(geometry.value(QStringLiteral("left"))),
        rounded(geometry.value(QStringLiteral("top"))), rounded(geometry.value(QStringLiteral("width"))),
        rounded(geometry.value(QStringLiteral("height"))));
    // Creates the native window now, unmapped, so it can be found and styled before it is shown.
    m_window->winId();
}

QCoro::Task<QCborValue> SubWindowRuntime::onControl(QString method, QCborValue argument)
{
    if (!m_window)
        return failedCall(QStringLiteral("the window does not exist yet"));
    const QCborMap map = argument.toMap();
    if (method == QLatin1String("setTitle")) {
        m_window->setWindowTitle(map.value(QStringLiteral("title")).toString());
    } else if (method == QLatin1String("setFrame")) {
        m_window->setGeometry(rounded(map.value(QStringLiteral("left"))), rounded(map.value(QStringLiteral("top"))),
            rounded(map.value(QStringLiteral("width"))), rounded(map.value(QStringLiteral("height"))));
    } else if (method == QLatin1String("show")) {
        m_window->show();
    } else if (method == QLatin1String("hide")) {
        m_window->hide();
    } else if (method == QLatin1String("close")) {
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
