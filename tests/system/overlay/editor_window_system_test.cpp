// The board editor opened by the window service through the real host, in its own process under Xvfb +
// openbox: a normal window, edited with the pointer, saved, cancelled by the window manager, replaced.
#include "core/constants/app_constants.h"
#include "multi_window/multi_window_client.h"
#include "multi_window/multi_window_host.h"
#include "shared/services/window_service.h"

#include "fake_input.h"
#include "test_support.h"
#include "window_pixels.h"
#include "x11_test_display.h"

#include <QDir>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

// After gtest and Qt: Xlib defines macros such as None and Bool.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <optional>

namespace {

using namespace std::chrono_literals;
using nlohmann::ordered_json;
using zq::mw::MultiWindowClient;
using zq::mw::MultiWindowHost;

class X11Window : public zq::test::X11TestDisplay {
public:
    QStringList atoms(unsigned long w, const char* property)
    {
        QStringList names;
        for (const long a : property32(w, property, XA_ATOM)) {
            if (char* name = XGetAtomName(display(), Atom(a))) {
                names << QString::fromLatin1(name);
                XFree(name);
            }
        }
        return names;
    }
};

QCoro::Task<QCborValue> recordThenForward(
    QList<std::pair<QString, int>>* into, zq::WindowService* service, QString method, QCborValue argument, int from)
{
    into->append({ method, from });
    co_return co_await service->handleMessage(method, argument, from);
}

class EditorWindowSystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "needs an X display (run under xvfb-run with scripts/with-wm)";
        qputenv("QT_QPA_PLATFORM", "xcb");
        ASSERT_TRUE(x11.isOpen());
        ASSERT_TRUE(input.isOpen()) << "XTest not available";
        host = std::make_unique<MultiWindowHost>();
        host->setExecutable(zq::test::executablePath());
        ASSERT_TRUE(host->start());
        mainWindow.setWindowTitle(QStringLiteral("Main"));
        host->setMainWindow(&mainWindow);
        client.emplace(host->inProcessTransport());
        service = std::make_unique<zq::WindowService>(*client, nullptr);
        service->watchHost(host.get());
        client->setMethodHandler([this](QString m, QCborValue a, int from) {
            return recordThenForward(&received, service.get(), m, a, from);
        });
    }

    void TearDown() override
    {
        service.reset();
        host.reset();
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }

    /// Opens an editor and waits for its window to show; its X window.
    std::optional<zq::test::X11WindowInfo> openEditor(std::optional<ordered_json> diagram)
    {
        zq::test::await(service->openEditor(std::move(diagram), QStringLiteral("en"),
                            [this](ordered_json result) { results.push_back(std::move(result)); }),
            20s);
        std::optional<zq::test::X11WindowInfo> native;
        zq::test::waitUntil([&] { return (native = x11.find(title)) && native->viewable; }, 20s);
        return native && native->viewable ? native : std::nullopt;
    }

    bool gone(int id)
    {
        return zq::test::waitUntil([&] { return !zq::test::await(client->getAllSubWindowIds()).contains(id); }, 10s);
    }

    bool receivedFrom(const QString& method, int from) const
    {
        return std::any_of(
            received.begin(), received.end(), [&](const auto& m) { return m.first == method && m.second == from; });
    }

    const QString title = zq::AppConstants::overlayTitle(QStringLiteral("editor"));
    X11Window x11;
    zq::test::FakeInput input;
    QWidget mainWindow;
    std::unique_ptr<MultiWindowHost> host;
    std::optional<MultiWindowClient> client;
    std::unique_ptr<zq::WindowService> service;
    QList<std::pair<QString, int>> received;
    std::vector<ordered_json> results;
};

TEST_F(EditorWindowSystemTest, ANormalWindowWhoseSaveReachesTheCallbackAndCloses)
{
    const auto native = openEditor(ordered_json { { "id", 3 }, { "title", "Étude" }, { "fen", "8/8/8/8/8/8/8/8" } });
    ASSERT_TRUE(native) << "the editor shows, found by its title";
    const int id = *service->editorWindowId();
    const QStringList state = x11.atoms(native->id, "_NET_WM_STATE");
    EXPECT_FALSE(state.contains(QStringLiteral("_NET_WM_STATE_ABOVE"))) << state.join(' ').toStdString();
    EXPECT_FALSE(state.contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR"))) << "it has a taskbar entry";
    const QStringList type = x11.atoms(native->id, "_NET_WM_WINDOW_TYPE");
    EXPECT_TRUE(type.isEmpty() || type.contains(QStringLiteral("_NET_WM_WINDOW_TYPE_NORMAL")))
        << type.join(' ').toStdString();
    EXPECT_FALSE(type.contains(QStringLiteral("_NET_WM_WINDOW_TYPE_UTILITY")));
    EXPECT_EQ(native->rect.size(), QSize(820, 620));
    zq::test::WindowPixels pixels;
    const QImage shot = pixels.waitForStill(native->id, 300ms, 10s);
    EXPECT_FALSE(zq::test::WindowPixels::isUniform(shot)) << "the editor painted its page";
    const QString artifacts = zq::test::artifactDir();
    zq::test::WindowPixels::save(shot, QDir(artifacts).filePath(QStringLiteral("editor_window_system.png")));

    // The board's e4 on the 500 px board below the 33 px title bar: a right click highlights it.
    const QPoint origin = native->rect.topLeft();
    input.clickAt(origin + QPoint(16 + 281, 33 + 16 + 281), 3);
    // Save sits at the right end of the bottom row of the side panel.
    input.clickAt(origin + QPoint(820 - 16 - 30, 620 - 16 - 12));
    ASSERT_TRUE(zq::test::waitUntil([&] { return !results.empty(); }, 15s)) << "the callback gets the result";
    EXPECT_TRUE(receivedFrom(QStringLiteral("editorResult"), id));
    EXPECT_EQ(results[0].dump(),
        R"({"title":"Étude","fen":"8/8/8/8/8/8/8/8",)"
        R"("highlights":"[{\"square\":\"e4\",\"color\":\"green\"}]","arrows":"[]",)"
        R"("orientation":true,"id":3})");
    EXPECT_TRUE(gone(id)) << "the editor closes its own window";
    EXPECT_FALSE(service->editorWindowId());
}

TEST_F(EditorWindowSystemTest, AWindowManagerCloseIsACancel)
{
    const auto native = openEditor(std::nullopt);
    ASSERT_TRUE(native);
    const int id = *service->editorWindowId();
    // A click on the board (the hand does nothing) gives the window the keyboard.
    input.clickAt(native->rect.topLeft() + QPoint(100, 200));
    ASSERT_TRUE(zq::test::waitUntil(
        [&] {
            Window focus = 0;
            int revert = 0;
            XGetInputFocus(x11.display(), &focus, &revert);
            return focus == Window(native->id) || x11.findByTitle(title) == focus;
        },
        10s));
    input.tap(XK_F4, { XK_Alt_L });
    ASSERT_TRUE(zq::test::waitUntil([&] { return receivedFrom(QStringLiteral("editorCancelled"), id); }, 15s));
    EXPECT_TRUE(gone(id));
    EXPECT_FALSE(service->editorWindowId());
    EXPECT_TRUE(results.empty());
}

TEST_F(EditorWindowSystemTest, ASecondOpenClosesTheFirst)
{
    ASSERT_TRUE(openEditor(std::nullopt));
    const int first = *service->editorWindowId();
    zq::test::await(service->openEditor(std::nullopt, QStringLiteral("fr"), [](ordered_json) {}), 20s);
    const int second = *service->editorWindowId();
    EXPECT_NE(first, second);
    EXPECT_TRUE(gone(first));
    const QList<int> ids = zq::test::await(client->getAllSubWindowIds());
    EXPECT_EQ(ids, QList<int> { second });
    EXPECT_TRUE(zq::test::waitUntil(
        [&] {
            const auto w = x11.find(title);
            return w && w->viewable;
        },
        20s));
}

} // namespace
