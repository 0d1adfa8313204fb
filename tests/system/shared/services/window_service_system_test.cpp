// The window service over the real host and real child processes of the built program, under Xvfb + openbox:
// overlay windows are created, found by their title through the X11 overlay service, shown, hidden and
// measured, and a crashed child is replaced on the next show.
#include "core/constants/app_constants.h"
#include "multi_window/multi_window_client.h"
#include "multi_window/multi_window_host.h"
#include "shared/services/platform/x11/x11_overlay_service.h"
#include "shared/services/window_service.h"

#include "test_support.h"
#include "x11_test_display.h"

#include <QWidget>

#include <gtest/gtest.h>

// After gtest and Qt: Xlib defines macros such as None and Bool.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <csignal>
#include <optional>

namespace {

using namespace std::chrono_literals;
using zq::OverlayFrame;

/// Whether the client window with this exact _NET_WM_NAME is mapped and viewable (openbox reparents it).
/// Whether a titled window is mapped, and how many top-level windows the screen has.
class MapState : public zq::test::X11TestDisplay {
public:
    std::optional<bool> viewable(const QString& title)
    {
        const auto window = find(title);
        if (!window)
            return std::nullopt;
        return window->viewable;
    }

    /// Top-level windows under the root (openbox frames included).
    int topLevelCount()
    {
        if (!isOpen())
            return 0;
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int n = 0;
        XSync(display(), False);
        if (!XQueryTree(display(), DefaultRootWindow(display()), &root, &parent, &children, &n))
            return 0;
        if (children)
            XFree(children);
        return int(n);
    }
};

class WindowServiceSystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "needs an X display (run under xvfb-run with scripts/with-wm)";
        // This process draws offscreen; its children must use the X server.
        qputenv("QT_QPA_PLATFORM", "xcb");
        topLevelsBefore = mapState.topLevelCount();
        host = std::make_unique<zq::mw::MultiWindowHost>();
        host->setExecutable(zq::test::executablePath());
        ASSERT_TRUE(host->start());
        host->setMainWindow(&mainWindow);
        service = std::make_unique<zq::WindowService>(
            zq::mw::MultiWindowClient(host->inProcessTransport()), &x11, zq::WindowServiceClock::system());
        service->watchHost(host.get());
        service->setupMethodHandler([this](QString kind) { hidden << kind; }, [this](QString kind) { ready << kind; });
        service->setOnFrameChanged([this](QString kind, OverlayFrame frame) { frames.append({ kind, frame }); });
    }

    void TearDown() override
    {
        service.reset();
        host.reset();
        // The next test on this display walks the window tree: let the window manager drop our windows first.
        zq::test::waitUntil([&] { return mapState.topLevelCount() <= topLevelsBefore; }, 5s);
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }

    std::optional<OverlayFrame> nativeFrame(const QString& kind)
    {
        const auto rect = x11.getFrame(zq::AppConstants::overlayTitle(kind).toStdString());
        if (!rect)
            return std::nullopt;
        return OverlayFrame { rect->left, rect->top, rect->right, rect->bottom };
    }

    QWidget mainWindow;
    std::unique_ptr<zq::mw::MultiWindowHost> host;
    zq::platform::X11OverlayService x11;
    std::unique_ptr<zq::WindowService> service;
    MapState mapState;
    int topLevelsBefore = 0;
    QStringList ready;
    QStringList hidden;
    QList<std::pair<QString, OverlayFrame>> frames;
};

TEST_F(WindowServiceSystemTest, ShowCreatesARealWindowAndHideTakesItsFrame)
{
    const QString timer = QStringLiteral("timer");
    const QString title = zq::AppConstants::overlayTitle(timer);
    ASSERT_TRUE(zq::test::await(service->show(timer), 30s));
    EXPECT_EQ(service->windowId(timer), 1);
    EXPECT_EQ(ready, QStringList { timer });
    EXPECT_EQ(host->subWindowIds(), QList<int> { 1 });

    // Found by its title through the X11 overlay service, at the timer's default frame once the window
    // manager has placed it.
    std::optional<OverlayFrame> native;
    ASSERT_TRUE(zq::test::waitUntil([&] {
        return (native = nativeFrame(timer)) == OverlayFrame::fromLTWH(200, 580, 500, 220);
    })) << (native ? native->toLogText().toStdString() : std::string("not found"));
    ASSERT_TRUE(zq::test::waitUntil([&] { return mapState.viewable(title) == true; }));

    ASSERT_TRUE(zq::test::await(service->hide(timer), 30s));
    ASSERT_TRUE(zq::test::waitUntil([&] { return mapState.viewable(title) == false; }));
    ASSERT_EQ(frames.size(), 1);
    EXPECT_EQ(frames.first().first, timer);
    EXPECT_EQ(service->frame(timer), native) << "the frame taken is the native one";

    // Shown again: the same window, no second child.
    ASSERT_TRUE(zq::test::await(service->show(timer), 30s));
    EXPECT_TRUE(zq::test::waitUntil([&] { return mapState.viewable(title) == true; }));
    EXPECT_EQ(host->subWindowIds(), QList<int> { 1 });
}

TEST_F(WindowServiceSystemTest, ACrashedOverlayIsReplacedOnTheNextShow)
{
    const QString timer = QStringLiteral("timer");
    const QString title = zq::AppConstants::overlayTitle(timer);
    ASSERT_TRUE(zq::test::await(service->show(timer), 30s));
    const qint64 pid = host->processId(1).value_or(0);
    ASSERT_GT(pid, 0);

    ::kill(pid_t(pid), SIGKILL);
    ASSERT_TRUE(zq::test::waitUntil([&] { return !service->windowId(timer).has_value(); }, 20s));
    EXPECT_EQ(hidden, QStringList { timer }) << "a shown overlay that died counts as hidden";
    EXPECT_FALSE(service->isReady(timer));
    // The X server hands the next child the dead one's id range; until the window manager has dropped the
    // dead window, it may take the new one for it and never map it.
    ASSERT_TRUE(zq::test::waitUntil(
        [&] { return !mapState.viewable(title).has_value() && mapState.topLevelCount() <= topLevelsBefore; }, 10s));

    ASSERT_TRUE(zq::test::await(service->show(timer), 30s));
    EXPECT_EQ(service->windowId(timer), 2);
    EXPECT_EQ(host->subWindowIds(), QList<int> { 2 });
    EXPECT_TRUE(zq::test::waitUntil([&] { return mapState.viewable(title) == true; }));
    EXPECT_TRUE(zq::test::waitUntil([&] { return nativeFrame(timer).has_value(); }));
}

} // namespace
