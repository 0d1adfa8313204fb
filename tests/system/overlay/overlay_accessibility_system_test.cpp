// The overlay as a screen reader meets it: the real sub-window program, started by the real host, read over
// a private accessibility bus (AT-SPI) the way a screen reader reads it.
#include "multi_window/multi_window_client.h"
#include "multi_window/multi_window_host.h"

#include "test_support.h"

#include <QCborMap>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QProcess>
#include <QStandardPaths>
#include <QWidget>

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace std::chrono_literals;
using zq::mw::MultiWindowClient;
using zq::mw::MultiWindowHost;

QCoro::Task<QCborValue> noteMethod(QStringList* into, QString method, int)
{
    into->append(method);
    co_return QCborValue(nullptr);
}

/// One accessible object on the bus: its owner's bus name and its path.
struct Node {
    QString service;
    QString path;
};

/// A session bus of its own, the accessibility bus it starts, and calls on that bus.
class AccessibilityBus {
public:
    ~AccessibilityBus()
    {
        if (m_connected)
            QDBusConnection::disconnectFromBus(QStringLiteral("zq-a11y"));
        if (m_daemon.state() != QProcess::NotRunning) {
            m_daemon.kill();
            m_daemon.waitForFinished(5000);
        }
    }

    /// Starts the session bus and, through it, the accessibility bus; the programs started afterwards find
    /// both through the environment.
    bool start(QString* why)
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty()) {
            *why = QStringLiteral("dbus-daemon is not installed");
            return false;
        }
        m_daemon.start(
            daemon, { QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1") });
        QByteArray address;
        const bool printed = zq::test::waitUntil(
            [&] {
                m_daemon.waitForReadyRead(50);
                address += m_daemon.readAllStandardOutput();
                return address.contains('\n') || m_daemon.state() == QProcess::NotRunning;
            },
            20s);
        address = address.trimmed();
        if (!printed || address.isEmpty()) {
            *why = QStringLiteral("the session bus did not start");
            return false;
        }
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        // Qt's bridge registers only once it sees a screen reader; this stands for one.
        qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");

        QDBusConnection session
            = QDBusConnection::connectToBus(QString::fromUtf8(address), QStringLiteral("zq-session"));
        // Asking for the address starts the accessibility bus (at-spi2-core's launcher, by bus activation).
        QString a11yAddress;
        zq::test::waitUntil(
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
        m_bus.emplace(QDBusConnection::connectToBus(a11yAddress, QStringLiteral("zq-a11y")));
        m_connected = true;
        if (!m_bus->isConnected()) {
            *why = QStringLiteral("cannot connect to the accessibility bus");
            return false;
        }
        return true;
    }

    /// The applications the registry knows (each one's root object).
    QList<Node> applications()
    {
        return children(
            { QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("/org/a11y/atspi/accessible/root") });
    }

    QList<Node> children(const Node& node)
    {
        QList<Node> out;
        const QDBusMessage reply = call(node, QStringLiteral("GetChildren"));
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return out;
        const auto list = reply.arguments().constFirst().value<QDBusArgument>();
        list.beginArray();
        while (!list.atEnd()) {
            Node child;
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

    QString roleName(const Node& node)
    {
        const QDBusMessage reply = call(node, QStringLiteral("GetRoleName"));
        return reply.arguments().isEmpty() ? QString() : reply.arguments().constFirst().toString();
    }

    QString name(const Node& node)
    {
        QDBusMessage get = QDBusMessage::createMethodCall(
            node.service, node.path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        get << QStringLiteral("org.a11y.atspi.Accessible") << QStringLiteral("Name");
        const QDBusMessage reply = m_bus->call(get, QDBus::Block, 5000);
        return reply.arguments().isEmpty() ? QString()
                                           : reply.arguments().constFirst().value<QDBusVariant>().variant().toString();
    }

    /// The first object named `wanted` under node, depth first.
    std::optional<Node> findNamed(const Node& node, const QString& wanted, int depth = 0)
    {
        if (depth > 12)
            return std::nullopt;
        for (const Node& child : children(node)) {
            if (name(child) == wanted)
                return child;
            if (auto found = findNamed(child, wanted, depth + 1))
                return found;
        }
        return std::nullopt;
    }

private:
    QDBusMessage call(const Node& node, const QString& method)
    {
        return m_bus->call(QDBusMessage::createMethodCall(
                               node.service, node.path, QStringLiteral("org.a11y.atspi.Accessible"), method),
            QDBus::Block, 5000);
    }

    QProcess m_daemon;
    std::optional<QDBusConnection> m_bus;
    bool m_connected = false;
};

TEST(OverlayAccessibilitySystemTest, CloseControlReachesTheBusAsAPushButton)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs an X display (run through scripts/own-display)";
    const QByteArray oldSession = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    AccessibilityBus bus;
    QString why;
    ASSERT_TRUE(bus.start(&why)) << why.toStdString();

    qputenv("QT_QPA_PLATFORM", "xcb");
    QWidget mainWindow;
    mainWindow.setWindowTitle(QStringLiteral("Main"));
    QStringList received;
    {
        MultiWindowHost host;
        host.setExecutable(zq::test::subWindowExecutablePath());
        ASSERT_TRUE(host.start());
        host.setMainWindow(&mainWindow);
        MultiWindowClient client(host.inProcessTransport());
        client.setMethodHandler(
            [&received](QString m, QCborValue, int from) { return noteMethod(&received, m, from); });
        const QCborMap options = zq::test::framelessOptions(200, 150, 420, 200);
        const QString start
            = QStringLiteral(R"({"type":"timer","state":{},)"
                             R"("frame":{"left":200,"top":150,"width":420,"height":200},"bornConfigured":true})");
        zq::test::await(client.createWindow(start, options));
        ASSERT_TRUE(zq::test::waitUntil([&] { return received.contains(QStringLiteral("overlayReady")); }, 20s));

        // The overlay's process registers with the bus on its own time; its close control is found by name.
        std::optional<Node> close;
        EXPECT_TRUE(zq::test::waitUntil(
            [&] {
                for (const Node& app : bus.applications()) {
                    if ((close = bus.findNamed(app, QStringLiteral("Close"))))
                        return true;
                }
                return false;
            },
            20s))
            << "no object named \"Close\" on the accessibility bus";
        if (close) {
            EXPECT_EQ(bus.roleName(*close), QStringLiteral("push button"));
        }
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qunsetenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON");
    qputenv("DBUS_SESSION_BUS_ADDRESS", oldSession);
}

} // namespace
