// The overlay as a screen reader meets it: the real sub-window program, started by the real host, read over
// a private accessibility bus (AT-SPI) the way a screen reader reads it.
#include "multi_window/multi_window_client.h"
#include "multi_window/multi_window_host.h"

#include "accessibility_bus.h"
#include "test_support.h"

#include <QCborMap>
#include <QWidget>

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace std::chrono_literals;
using zq::mw::MultiWindowClient;
using zq::mw::MultiWindowHost;
using zq::test::AccessibilityBus;
using Node = zq::test::AccessibleNode;

QCoro::Task<QCborValue> noteMethod(QStringList* into, QString method, int)
{
    into->append(method);
    co_return QCborValue(nullptr);
}

TEST(OverlayAccessibilitySystemTest, CloseControlReachesTheBusAsAPushButton)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs an X display (run through scripts/own-display)";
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
}

} // namespace
