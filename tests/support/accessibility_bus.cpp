/*
 * Starts a private D-Bus session daemon, points the environment at it and turns on Qt's Linux
 * accessibility bridge. It then asks org.a11y.Bus for the AT-SPI bus address and connects to that
 * bus under a named connection. start() must succeed first: the query methods use m_bus directly
 * and make blocking AT-SPI calls to walk the tree (children, role, name, state bits, extents,
 * text) and search it. listenForFocus registers for focus events and collects them in
 * FocusListener. The destructor undoes these steps in reverse.
 */
#include "accessibility_bus.h"

#include "test_support.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QStandardPaths>

namespace zq::test {

/// Receives the applications' focus-change signals.
class AccessibilityBus::FocusListener final : public QObject {
    Q_OBJECT
public:
    /// The objects named as gaining the focus since the last forget, oldest first.
    QList<AccessibleNode> gained;

public Q_SLOTS:
    void onStateChanged(const QDBusMessage& message)
    {
        // ("focused", 1, ...) when the sender's object gains the focus, ("focused", 0, ...) when it loses it.
        const QList<QVariant> args = message.arguments();
        if (args.size() >= 2 && args[0].toString() == QLatin1String("focused") && args[1].toInt() == 1)
            gained.append(AccessibleNode { message.service(), message.path() });
    }
};

namespace {
    using namespace std::chrono_literals;

    // start() connects under this name and the destructor disconnects by it.
    const QString kA11yConnection = QStringLiteral("zq-a11y");
    // Limits recursion in findNamed and reaches; depth counts from the value the caller passes in.
    constexpr int kMaxDepth = 48;
}

AccessibilityBus::AccessibilityBus() = default;

AccessibilityBus::~AccessibilityBus()
{
    // The listener is released first, then the connection it listened on, then the daemon, and the
    // environment last.
    m_focus.reset();
    if (m_connected)
        QDBusConnection::disconnectFromBus(kA11yConnection);
    // The daemon is killed and given up to 5 s to exit.
    if (m_daemon.state() != QProcess::NotRunning) {
        m_daemon.kill();
        m_daemon.waitForFinished(5000);
    }
    // Restores the session address saved in start() and removes the accessibility flag.
    if (m_changedEnvironment) {
        qunsetenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON");
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_oldSession);
    }
}

bool AccessibilityBus::start(QString* why)
{
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty()) {
        *why = QStringLiteral("dbus-daemon is not installed");
        return false;
    }
    // --nofork keeps the daemon as this child, so kill() stops it, and --print-address=1 writes
    // its address to stdout.
    m_daemon.start(
        daemon, { QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1") });
    QByteArray address;
    // Reads in 50 ms steps until a full line has arrived or the daemon has exited, for up to 20 s.
    const bool printed = waitUntil(
        [&] {
            m_daemon.waitForReadyRead(50);
            address += m_daemon.readAllStandardOutput();
            return address.contains('\n') || m_daemon.state() == QProcess::NotRunning;
        },
        20s);
    address = address.trimmed();
    // A daemon that exited before printing leaves an empty address.
    if (!printed || address.isEmpty()) {
        *why = QStringLiteral("the session bus did not start");
        return false;
    }
    // The old value is saved, and the flag set, so the destructor can put it back.
    m_oldSession = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    m_changedEnvironment = true;
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    // Qt's bridge registers only once it sees a screen reader; this stands for one.
    qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");

    // A temporary connection, used only for the GetAddress query and disconnected right after it.
    QDBusConnection session = QDBusConnection::connectToBus(QString::fromUtf8(address), QStringLiteral("zq-session"));
    // Asking for the address starts the accessibility bus (at-spi2-core's launcher, by bus activation).
    QString a11yAddress;
    // GetAddress is retried until it answers with an address; the empty check below decides, not
    // the wait's result.
    waitUntil(
        [&] {
            const QDBusMessage reply = session.call(QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"),
                QStringLiteral("/org/a11y/bus"), QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress")));
            if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
                a11yAddress = reply.arguments().constFirst().toString();
            return !a11yAddress.isEmpty();
        },
        20s);
    QDBusConnection::disconnectFromBus(QStringLiteral("zq-session"));
    if (a11yAddress.isEmpty()) {
        *why = QStringLiteral("the accessibility bus did not start (at-spi2-core)");
        return false;
    }
    // m_connected is set even when the connection failed, so the destructor still removes the
    // named connection.
    m_bus.emplace(QDBusConnection::connectToBus(a11yAddress, kA11yConnection));
    m_connected = true;
    if (!m_bus->isConnected()) {
        *why = QStringLiteral("cannot connect to the accessibility bus");
        return false;
    }
    return true;
}

bool AccessibilityBus::listenForFocus(QString* why)
{
    if (!m_bus) {
        *why = QStringLiteral("the accessibility bus is not started");
        return false;
    }
    // A new listener replaces any earlier one, and the earlier one's collected events are lost.
    m_focus = std::make_unique<FocusListener>();
    // An empty service and path match every sender on the bus.
    if (!m_bus->connect(QString(), QString(), QStringLiteral("org.a11y.atspi.Event.Object"),
            QStringLiteral("StateChanged"), m_focus.get(), SLOT(onStateChanged(QDBusMessage)))) {
        *why = QStringLiteral("cannot watch the accessibility bus's state changes");
        return false;
    }
    QDBusMessage registration = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.atspi.Registry"),
        QStringLiteral("/org/a11y/atspi/registry"), QStringLiteral("org.a11y.atspi.Registry"),
        QStringLiteral("RegisterEvent"));
    // Asks the registry to send focus state-change events.
    registration << QStringLiteral("object:state-changed:focused");
    // Blocks for up to 10 s.
    const QDBusMessage reply = m_bus->call(registration, QDBus::Block, 10000);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        *why = QStringLiteral("the registry refused the focus listener: ") + reply.errorMessage();
        return false;
    }
    return true;
}

QList<AccessibleNode> AccessibilityBus::focusEventSources() const
{
    return m_focus ? m_focus->gained : QList<AccessibleNode> {};
}

void AccessibilityBus::forgetFocusEvents()
{
    if (m_focus)
        m_focus->gained.clear();
}

QList<AccessibleNode> AccessibilityBus::applications()
{
    // The children of the registry's root are the applications.
    return children({ QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("/org/a11y/atspi/accessible/root") });
}

QList<AccessibleNode> AccessibilityBus::children(const AccessibleNode& node)
{
    QList<AccessibleNode> out;
    const QDBusMessage reply = call(node, QStringLiteral("GetChildren"));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return out;
    // The reply is an array of (service, object path) structures.
    const auto list = reply.arguments().constFirst().value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        AccessibleNode child;
        QDBusObjectPath path;
        list.beginStructure();
        list >> child.service >> path;
        list.endStructure();
        child.path = path.path();
        out.append(child);
    }
    list.endArray();
    return out;
}

QString AccessibilityBus::roleName(const AccessibleNode& node)
{
    const QDBusMessage reply = call(node, QStringLiteral("GetRoleName"));
    return reply.arguments().isEmpty() ? QString() : reply.arguments().constFirst().toString();
}

QString AccessibilityBus::name(const AccessibleNode& node)
{
    QDBusMessage get = QDBusMessage::createMethodCall(
        node.service, node.path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << QStringLiteral("org.a11y.atspi.Accessible") << QStringLiteral("Name");
    // Properties.Get wraps the name in a variant, which is unwrapped below.
    const QDBusMessage reply = m_bus->call(get, QDBus::Block, 5000);
    return reply.arguments().isEmpty() ? QString()
                                       : reply.arguments().constFirst().value<QDBusVariant>().variant().toString();
}

quint64 AccessibilityBus::states(const AccessibleNode& node)
{
    const QDBusMessage reply = call(node, QStringLiteral("GetState"));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return 0;
    // Two 32-bit words, the low states first.
    QList<uint> words;
    reply.arguments().constFirst().value<QDBusArgument>() >> words;
    quint64 bits = 0;
    // For example, words {0x4, 0x1} give 0x0000000100000004; with fewer than two words the high
    // bits stay zero.
    for (qsizetype i = 0; i < qMin<qsizetype>(words.size(), 2); ++i)
        bits |= quint64(words[i]) << (32 * i);
    return bits;
}

std::optional<QRect> AccessibilityBus::extents(const AccessibleNode& node)
{
    QDBusMessage get = QDBusMessage::createMethodCall(
        node.service, node.path, QStringLiteral("org.a11y.atspi.Component"), QStringLiteral("GetExtents"));
    get << quint32(0); // screen coordinates
    const QDBusMessage reply = m_bus->call(get, QDBus::Block, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    const auto box = reply.arguments().constFirst().value<QDBusArgument>();
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    box.beginStructure();
    // Read in order: x, y, width, height.
    box >> x >> y >> width >> height;
    box.endStructure();
    return QRect(x, y, width, height);
}

std::optional<QString> AccessibilityBus::text(const AccessibleNode& node)
{
    QDBusMessage get = QDBusMessage::createMethodCall(
        node.service, node.path, QStringLiteral("org.a11y.atspi.Text"), QStringLiteral("GetText"));
    // The range 0 to -1 asks for the whole text.
    get << 0 << -1;
    const QDBusMessage reply = m_bus->call(get, QDBus::Block, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    return reply.arguments().constFirst().toString();
}

std::optional<AccessibleNode> AccessibilityBus::findNamed(const AccessibleNode& node, const QString& wanted, int depth)
{
    if (depth > kMaxDepth)
        return std::nullopt;
    for (const AccessibleNode& child : children(node)) {
        // Depth-first and pre-order: a child's name is checked before its descendants, and the
        // first match in child order is returned.
        if (name(child) == wanted)
            return child;
        if (auto found = findNamed(child, wanted, depth + 1))
            return found;
    }
    return std::nullopt;
}

bool AccessibilityBus::reaches(const AccessibleNode& node, const AccessibleNode& target, int depth)
{
    if (depth > kMaxDepth)
        return false;
    for (const AccessibleNode& child : children(node)) {
        if (child == target)
            return true;
        // Only children with the showing state are descended into; the target itself matches
        // whatever its state.
        if ((states(child) & showingState) && reaches(child, target, depth + 1))
            return true;
    }
    return false;
}

QDBusMessage AccessibilityBus::call(const AccessibleNode& node, const QString& method)
{
    // Every Accessible call blocks for up to 5 s.
    return m_bus->call(
        QDBusMessage::createMethodCall(node.service, node.path, QStringLiteral("org.a11y.atspi.Accessible"), method),
        QDBus::Block, 5000);
}

} // namespace zq::test

#include "accessibility_bus.moc"
