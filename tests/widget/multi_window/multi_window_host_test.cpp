// The host's answers that are the same on every system: window 0's commands and the calls it refuses, through
// the in-process client (no child process, no socket).
#include "multi_window/multi_window_client.h"
#include "multi_window/multi_window_error.h"
#include "multi_window/multi_window_host.h"

#include "multi_window_calls.h"
#include "test_support.h"

#include <QElapsedTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

using zq::mw::MultiWindowClient;
using zq::mw::MultiWindowError;
using zq::mw::MultiWindowHost;
using Channel = zq::mw::MultiWindowTransport::Channel;

class MultiWindowPortableHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host = std::make_unique<MultiWindowHost>();
        ASSERT_TRUE(host->start());
        mainWindow.setWindowTitle(QStringLiteral("Main"));
        mainWindow.setGeometry(40, 50, 440, 720);
        host->setMainWindow(&mainWindow);
        client.emplace(host->inProcessTransport());
        client->setMethodHandler([this](QString method, QCborValue arguments, int from) {
            return zq::test::collectMessage(&received, method, arguments, from);
        });
    }

    static QString expectError(QCoro::Task<QCborValue> task)
    {
        return zq::test::errorOf<MultiWindowError>(std::move(task));
    }

    QWidget mainWindow;
    std::unique_ptr<MultiWindowHost> host;
    std::optional<MultiWindowClient> client;
    QList<zq::test::ReceivedMessage> received;
};

TEST_F(MultiWindowPortableHostTest, WindowZeroCommandsApplyToTheMainWindow)
{
    const auto main = client->controller(0);
    zq::test::await(main.setTitle(QStringLiteral("Zelqorin")));
    EXPECT_EQ(mainWindow.windowTitle(), QStringLiteral("Zelqorin"));
    zq::test::await(main.setFrame(zq::OverlayFrame::fromLTWH(30, 60, 500, 400)));
    EXPECT_EQ(mainWindow.geometry(), QRect(30, 60, 500, 400));
    zq::test::await(main.show());
    EXPECT_TRUE(mainWindow.isVisible());
    zq::test::await(main.hide());
    EXPECT_FALSE(mainWindow.isVisible());
    EXPECT_TRUE(zq::test::await(client->getAllSubWindowIds()).isEmpty());

    zq::test::await(client->invokeMethod(0, QStringLiteral("ping"), 3));
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received[0].from, 0);
    EXPECT_EQ(received[0].arguments, QCborValue(3));
}

TEST_F(MultiWindowPortableHostTest, MalformedOrUnknownCallsAreAnsweredWithErrors)
{
    auto map = [](std::initializer_list<std::pair<const char*, QCborValue>> entries) {
        QCborMap m;
        for (const auto& [k, v] : entries)
            m.insert(QLatin1String(k), v);
        return QCborValue(m);
    };
    const struct {
        const char* name;
        Channel channel;
        const char* method;
        QCborValue argument;
    } rows[] = {
        { "setTitle without title", Channel::Control, "setTitle", map({ { "windowId", 0 } }) },
        { "setFrame with a text edge", Channel::Control, "setFrame",
            map({ { "windowId", 0 }, { "left", QStringLiteral("1") }, { "top", 1 }, { "width", 1 },
                { "height", 1 } }) },
        { "show with a text id", Channel::Control, "show", QStringLiteral("0") },
        { "show of an unknown window", Channel::Control, "show", 9 },
        { "close of a negative id", Channel::Control, "close", -1 },
        { "unknown control call", Channel::Control, "fly", 0 },
        { "createWindow without start text", Channel::Control, "createWindow", map({ { "left", 1.0 } }) },
        { "createWindow without height", Channel::Control, "createWindow",
            map({ { "arguments", QStringLiteral("{}") }, { "left", 1.0 }, { "top", 1.0 }, { "width", 1.0 } }) },
        { "message to an unknown window", Channel::Message, "updateState",
            map({ { "targetWindowId", 9 }, { "arguments", QStringLiteral("{}") } }) },
        { "message without target", Channel::Message, "updateState", map({ { "arguments", 1 } }) },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(
            expectError(client->transport()->invoke(row.channel, QLatin1String(row.method), row.argument)).isEmpty());
        EXPECT_LT(clock.elapsed(), 1000);
    }
    EXPECT_EQ(mainWindow.windowTitle(), QStringLiteral("Main"));

    client->setMethodHandler({});
    EXPECT_FALSE(expectError(client->invokeMethod(0, QStringLiteral("ping"))).isEmpty());
}

} // namespace
