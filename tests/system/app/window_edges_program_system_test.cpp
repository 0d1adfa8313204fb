// The built program's main window under openbox, its edges driven through XTest from outside as a hand does:
// a flick (a press, one move past the drag distance and the release at once) leaves no resize running, even
// when the pointer then moves on with no button held; a drag in small steps keeps the dragged edge under the
// pointer.
#include "fake_input.h"
#include "new_user_environment.h"
#include "test_support.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRect>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// After gtest and Qt: Xlib defines macros such as None and Bool.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <optional>
#include <vector>

namespace {

using namespace std::chrono_literals;

/// The program's main window as the X server has it, on a connection of the test's own.
class MainWindowOnScreen {
public:
    MainWindowOnScreen()
        : m_display(XOpenDisplay(nullptr))
    {
    }
    ~MainWindowOnScreen()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    MainWindowOnScreen(const MainWindowOnScreen&) = delete;
    MainWindowOnScreen& operator=(const MainWindowOnScreen&) = delete;

    bool usable() const { return m_display != nullptr; }

    /// Looks among the window manager's clients for the one titled "Zelqorin" of the process.
    bool find(qint64 pid)
    {
        const Window root = DefaultRootWindow(m_display);
        const std::optional<std::vector<unsigned long>> clients
            = longs(root, XInternAtom(m_display, "_NET_CLIENT_LIST", False), XA_WINDOW);
        for (const unsigned long client : clients.value_or(std::vector<unsigned long> {})) {
            const auto owner = longs(client, XInternAtom(m_display, "_NET_WM_PID", False), XA_CARDINAL);
            char* name = nullptr;
            const bool named = XFetchName(m_display, client, &name) && name && QByteArray(name) == "Zelqorin";
            if (name)
                XFree(name);
            if (named && owner && owner->size() == 1 && qint64(owner->front()) == pid) {
                m_window = client;
                return true;
            }
        }
        return false;
    }

    QRect geometry()
    {
        XWindowAttributes a {};
        int x = 0;
        int y = 0;
        Window child = 0;
        if (!XGetWindowAttributes(m_display, m_window, &a)
            || !XTranslateCoordinates(m_display, m_window, DefaultRootWindow(m_display), 0, 0, &x, &y, &child))
            return {};
        return QRect(x, y, a.width, a.height);
    }

    /// Asks for the place through the window manager, as any client may.
    void place(const QRect& rect)
    {
        XMoveResizeWindow(m_display, m_window, rect.x(), rect.y(), unsigned(rect.width()), unsigned(rect.height()));
        XSync(m_display, False);
    }

    /// The rectangle once it has held still for 300 ms (a busy manager may apply a step late); none when it
    /// does not within the deadline.
    std::optional<QRect> steady()
    {
        QRect last = geometry();
        QElapsedTimer still;
        still.start();
        std::optional<QRect> result;
        zq::test::waitUntil(
            [&] {
                const QRect now = geometry();
                if (now != last) {
                    last = now;
                    still.restart();
                } else if (still.elapsed() >= 300) {
                    result = now;
                }
                return result.has_value();
            },
            20s);
        return result;
    }

    /// Whether some client (the window manager moving or resizing) holds the pointer.
    bool pointerHeldByAnother()
    {
        const int status = XGrabPointer(m_display, DefaultRootWindow(m_display), False, ButtonPressMask, GrabModeAsync,
            GrabModeAsync, 0, 0, CurrentTime);
        if (status == GrabSuccess)
            XUngrabPointer(m_display, CurrentTime);
        XSync(m_display, False);
        return status == AlreadyGrabbed;
    }

private:
    std::optional<std::vector<unsigned long>> longs(Window w, Atom property, Atom type)
    {
        Atom actual = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(m_display, w, property, 0, 4096, False, type, &actual, &format, &count, &after, &data)
                != Success
            || !data)
            return std::nullopt;
        std::optional<std::vector<unsigned long>> values;
        if (format == 32) {
            const auto* items = reinterpret_cast<const unsigned long*>(data);
            values.emplace(items, items + count);
        }
        XFree(data);
        return values;
    }

    Display* m_display;
    Window m_window = 0;
};

/// One place of the frame: where on it the pointer presses, and which way is out.
struct EdgePlace {
    const char* name;
    QPoint (*on)(const QRect& frame);
    QPoint outward;
};

const EdgePlace kPlaces[] = {
    { "right", [](const QRect& f) { return QPoint(f.right() - 2, f.center().y()); }, { 1, 0 } },
    { "bottom", [](const QRect& f) { return QPoint(f.center().x(), f.bottom() - 2); }, { 0, 1 } },
    { "left", [](const QRect& f) { return QPoint(f.left() + 3, f.center().y()); }, { -1, 0 } },
    { "top", [](const QRect& f) { return QPoint(f.center().x(), f.top() + 3); }, { 0, -1 } },
    { "bottom-right corner", [](const QRect& f) { return QPoint(f.right() - 2, f.bottom() - 2); }, { 1, 1 } },
};

const QRect kStartPlace(600, 150, 520, 760);

class WindowEdgesOfTheProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "needs an X display (run under xvfb-run with scripts/with-wm)";
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(screen.usable());
        ASSERT_TRUE(input.isOpen()) << "XTest not available";
        process.setProcessEnvironment(zq::test::newUserEnvironment(home.path()));
        process.start(zq::test::executablePath(), {});
        ASSERT_TRUE(process.waitForStarted(10000)) << process.errorString().toStdString();
        ASSERT_TRUE(zq::test::waitUntil([&] { return screen.find(process.processId()); }, 20s)) << "no main window";
    }

    void TearDown() override
    {
        input.releaseAll();
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }

    /// The window put back at the start place, steady there.
    std::optional<QRect> atStartPlace()
    {
        if (screen.geometry() != kStartPlace)
            screen.place(kStartPlace);
        const std::optional<QRect> frame = screen.steady();
        return frame == kStartPlace ? frame : std::nullopt;
    }

    QTemporaryDir home;
    MainWindowOnScreen screen;
    zq::test::FakeInput input;
    QProcess process;
};

TEST_F(WindowEdgesOfTheProgram, AFlickOnAnEdgeLeavesNoResizeFollowingThePointer)
{
    for (const EdgePlace& place : kPlaces) {
        SCOPED_TRACE(place.name);
        int followed = 0;
        for (int flick = 0; flick < 20; ++flick) {
            const std::optional<QRect> frame = atStartPlace();
            ASSERT_TRUE(frame) << "the window did not come back to its place";
            const QPoint at = place.on(*frame);
            input.moveTo(at);
            input.pressButton();
            input.moveTo(at + place.outward * 15);
            input.releaseButton();
            // 150 px in and then out past the press, no button held: a resize left running follows.
            for (int step = 1; step <= 10; ++step)
                input.moveTo(at - place.outward * 15 * step);
            for (int step = 1; step <= 10; ++step)
                input.moveTo(at - place.outward * (150 - 20 * step));
            const std::optional<QRect> after = screen.steady();
            ASSERT_TRUE(after) << "the window did not hold still";
            // A busy machine may deliver the release late: then the flick was a drag of 15 px, which the edge
            // followed.
            QRect dragged = *frame;
            dragged.adjust(place.outward.x() < 0 ? -15 : 0, place.outward.y() < 0 ? -15 : 0,
                place.outward.x() > 0 ? 15 : 0, place.outward.y() > 0 ? 15 : 0);
            if ((after != frame && after != dragged) || screen.pointerHeldByAnother()) {
                ++followed;
                ADD_FAILURE() << "flick " << flick + 1 << ": " << after->width() << "x" << after->height();
                // A click ends the resize the window manager took up, for the next flick.
                input.clickAt(at);
            }
        }
        EXPECT_EQ(followed, 0);
    }
}

TEST_F(WindowEdgesOfTheProgram, ADragInSmallStepsKeepsTheEdgeUnderThePointer)
{
    // Both kinds: the right edge moves alone, the left one moves the window's origin too.
    for (const EdgePlace& place : { kPlaces[0], kPlaces[2] }) {
        SCOPED_TRACE(place.name);
        const std::optional<QRect> frame = atStartPlace();
        ASSERT_TRUE(frame);
        const QPoint at = place.on(*frame);
        const int sign = place.outward.x();
        const auto edgeOf = [sign](const QRect& r) { return sign > 0 ? r.x() + r.width() : r.x(); };
        const int startEdge = edgeOf(*frame);
        const auto edgeAtStep = [&](int step) { return edgeOf(screen.geometry()) == startEdge - sign * 5 * step; };
        input.moveTo(at);
        input.pressButton();
        for (int step = 1; step <= 20; ++step) {
            input.moveTo(at - place.outward * 5 * step);
            // Below the drag distance nothing moves yet; a step made before the manager took the pointer
            // reaches it only with the next one.
            if (5 * step >= 10)
                zq::test::waitUntil([&] { return edgeAtStep(step); }, 2s);
        }
        const bool kept = zq::test::waitUntil([&] { return edgeAtStep(20); }, 10s);
        input.releaseButton();
        const std::optional<QRect> after = screen.steady();
        ASSERT_TRUE(after);
        EXPECT_TRUE(kept) << "the edge fell behind the pointer";
        EXPECT_EQ(after->width(), frame->width() - 100);
        EXPECT_EQ(edgeOf(*after), startEdge - sign * 100);
        input.moveTo(at + place.outward * 60);
        const std::optional<QRect> later = screen.steady();
        ASSERT_TRUE(later);
        EXPECT_EQ(later, after) << "the resize went on after the release";
    }
}

} // namespace
