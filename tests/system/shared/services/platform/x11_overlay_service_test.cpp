/*
 * Tests the X11 overlay service against a live X server and window manager. A Qt window runs in a
 * second copy of this test binary, driven by lines on its stdin and answering on its stdout. The
 * tests find, style, drag and resize that window through the service, then check the result
 * through their own Xlib connection and through Qt in the helper. Other tests compare the
 * service's monitor list and on-screen test with RandR, with a temporary two-monitor layout, and
 * with a private Xvfb started without RandR. The fixture gives the service a fake clock, advanced
 * by hand in 20 ms steps, so that throttled updates are dropped or let through predictably.
 */
#include "shared/services/platform/x11/x11_overlay_service.h"

#include "test_support.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QSocketNotifier>
#include <QWidget>

#include <gtest/gtest.h>

#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using namespace std::chrono;
using zq::platform::NativeRect;
using zq::platform::OverlayRect;
using zq::platform::X11OverlayService;

namespace zq::platform {
/// Lets GoogleTest print monitor rectangles in failure messages.
void PrintTo(const NativeRect& r, std::ostream* os)
{
    *os << '[' << r.left << ',' << r.top << ',' << r.right << ',' << r.bottom << ']';
}
}

namespace {

// The service matches this title exactly, and one test checks that a shorter prefix of it finds
// nothing.
const std::string kTitle = "Zelqorin — Timer";
// Set only in the child's environment, so the helper test runs its body there and skips everywhere
// else.
const char* kHelperVariable = "ZQ_X11_OVERLAY_HELPER";

bool haveDisplay() { return !qEnvironmentVariableIsEmpty("DISPLAY"); }

// A Qt window in a process of its own, as overlays live in theirs. It answers lines on stdin:
// "show" maps it, "geometry" prints Qt's idea of its frame, "quit" ends it.
class WindowProcess {
public:
    // Starts this same test executable, filtered to the disabled helper test, with the helper
    // variable set and Qt forced onto xcb, so the window is a real X window even when the parent
    // draws offscreen. The helper's stderr goes to the parent's stderr, and its stdout stays on
    // the pipe for lineStartingWith.
    WindowProcess()
    {
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kHelperVariable), QStringLiteral("1"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QCoreApplication::applicationFilePath(),
            { QStringLiteral("--gtest_filter=X11OverlayWindowHelper.DISABLED_HostWindow"),
                QStringLiteral("--gtest_also_run_disabled_tests") });
    }
    // Asks the helper to quit and allows it 5 s, then kills it; the second wait reaps a killed
    // process.
    ~WindowProcess()
    {
        if (m_process.state() != QProcess::NotRunning) {
            send("quit");
            if (!m_process.waitForFinished(5000))
                m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    // The helper splits its input on '\n', so every command needs its own newline.
    void send(const char* line)
    {
        m_process.write(QByteArray(line) + '\n');
        m_process.waitForBytesWritten(1000);
    }

    /// The next stdout line that starts with the prefix (gtest's own lines are skipped).
    QByteArray lineStartingWith(const QByteArray& prefix)
    {
        // Lines that do not match are read and discarded, so a later call never sees them. On
        // timeout this returns an empty array, which the callers test. For example, "created
        // 4194311" with prefix "created" gives "4194311".
        QByteArray found;
        zq::test::waitUntil([&] {
            while (m_process.canReadLine()) {
                const QByteArray line = m_process.readLine().trimmed();
                if (line.startsWith(prefix)) {
                    found = line.mid(prefix.size()).trimmed();
                    return true;
                }
            }
            // A short blocking wait, so the polling loop does not spin while the helper has
            // written nothing.
            m_process.waitForReadyRead(20);
            return false;
        });
        return found;
    }

private:
    QProcess m_process;
};

// A direct Xlib connection to DISPLAY, separate from the service, used to read what the server
// really holds. display is null when no server answers, and each test asserts on that before using
// it.
struct XConnection {
    Display* display = XOpenDisplay(nullptr);
    ~XConnection()
    {
        if (display)
            XCloseDisplay(display);
    }
    Atom atom(const char* name) const { return XInternAtom(display, name, False); }

    // Reads up to 64 32-bit items of a property of the given type. The result is empty when the
    // call fails, the property is absent, or the type or format does not match. Xlib hands
    // format-32 data back as an array of long, which is why it is read as unsigned long.
    std::vector<unsigned long> longs(Window w, const char* property, Atom type) const
    {
        Atom actual = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        std::vector<unsigned long> out;
        if (XGetWindowProperty(display, w, atom(property), 0, 64, False, type, &actual, &format, &count, &after, &data)
                == Success
            && data && format == 32) {
            const auto* v = reinterpret_cast<const unsigned long*>(data);
            out.assign(v, v + count);
        }
        if (data)
            XFree(data);
        return out;
    }

    // Whether an atom-list property such as _NET_WM_STATE contains the named atom.
    bool hasAtom(Window w, const char* property, const char* value) const
    {
        const auto v = longs(w, property, XA_ATOM);
        return std::find(v.begin(), v.end(), atom(value)) != v.end();
    }

    // Moves the pointer to root coordinates. XSync makes sure the server has applied the move
    // before the service's next drag step reads the pointer.
    void warpPointer(int x, int y) const
    {
        XWarpPointer(display, 0, DefaultRootWindow(display), 0, 0, 0, 0, x, y);
        XSync(display, False);
    }
};

// Moves a rectangle without changing its size.
OverlayRect shifted(OverlayRect r, double dx, double dy)
{
    return { r.left + dx, r.top + dy, r.right + dx, r.bottom + dy };
}
// Keeps the top-left corner and sets the size; for example, a left and top of 10,20 with 650 by
// 231 gives {10,20,660,251}.
OverlayRect sized(OverlayRect r, double w, double h) { return { r.left, r.top, r.left + w, r.top + h }; }

// Formats a frame for failure messages, printing "none" when no frame was found.
std::string text(const std::optional<OverlayRect>& r)
{
    if (!r)
        return "none";
    return std::to_string(r->left) + "," + std::to_string(r->top) + "," + std::to_string(r->right) + ","
        + std::to_string(r->bottom);
}

/// Asks the helper until Qt in its process reports `expected` as the window's frame; returns what it saw last.
std::optional<OverlayRect> frameQtSees(WindowProcess& helper, const OverlayRect& expected)
{
    // Each try sends "geometry" and reads the next reply. A reply without exactly four numbers
    // leaves the previous value in place. After 5 s the last value seen is returned, so the caller
    // can print it.
    std::optional<OverlayRect> seen;
    zq::test::waitUntil(
        [&] {
            helper.send("geometry");
            const QList<QByteArray> v = helper.lineStartingWith("geometry").split(' ');
            if (v.size() == 4)
                seen = OverlayRect { v[0].toDouble(), v[1].toDouble(), v[2].toDouble(), v[3].toDouble() };
            return seen == expected;
        },
        5s);
    return seen;
}

/// The server's active RandR monitors, as a client reads them itself.
std::vector<NativeRect> randrMonitors(Display* display)
{
    // Asks for active monitors only and turns each x, y, width and height into edges; a 1280×1024
    // monitor at 0,0 becomes [0,0,1280,1024].
    int count = 0;
    XRRMonitorInfo* info = XRRGetMonitors(display, DefaultRootWindow(display), True, &count);
    std::vector<NativeRect> out;
    for (int i = 0; i < count; ++i)
        out.push_back({ info[i].x, info[i].y, info[i].x + info[i].width, info[i].y + info[i].height });
    if (info)
        XRRFreeMonitors(info);
    return out;
}

// Two RandR monitors of different sizes side by side on the test's own server while it lives: the left one
// holds the server's output and two thirds of the root's width, the right one (a monitor of no output) the
// rest of the width and half the height. The root's corner below the right one is on neither.
class TwoMonitors {
public:
    // The split uses integer division: a root 1920 wide gives split 1280, so the right monitor is
    // 640 wide and half the root's height. With no screen resources or no outputs nothing is set,
    // yet rects() still reports the intended layout, so the test's assertion catches the mismatch.
    explicit TwoMonitors(Display* display)
        : m_display(display)
        , m_left(XInternAtom(display, "ZQ-LEFT", False))
        , m_right(XInternAtom(display, "ZQ-RIGHT", False))
    {
        const Window root = DefaultRootWindow(display);
        width = DisplayWidth(display, DefaultScreen(display));
        height = DisplayHeight(display, DefaultScreen(display));
        split = width * 2 / 3;
        XRRScreenResources* resources = XRRGetScreenResources(display, root);
        if (!resources)
            return;
        if (resources->noutput > 0) {
            // Naming the output takes it from the monitor the server made for it.
            XRRMonitorInfo* left = XRRAllocateMonitor(display, 1);
            left->name = m_left;
            left->x = 0;
            left->y = 0;
            left->width = split;
            left->height = height;
            left->mwidth = 340;
            left->mheight = 270;
            // Ties the left monitor to the server's first output.
            left->outputs[0] = resources->outputs[0];
            XRRSetMonitor(display, root, left);
            XFree(left);
            // Allocated with room for no outputs, so the right monitor is a bare area with no
            // output behind it.
            XRRMonitorInfo* right = XRRAllocateMonitor(display, 0);
            right->name = m_right;
            right->x = split;
            right->y = 0;
            right->width = width - split;
            right->height = height / 2;
            right->mwidth = 170;
            right->mheight = 130;
            XRRSetMonitor(display, root, right);
            XFree(right);
            // Flushes the requests, so the monitors exist before the test reads them back.
            XSync(display, False);
        }
        XRRFreeScreenResources(resources);
    }
    // Deletes both monitors by the names they were created with, and syncs so they are gone before
    // the next request to the server.
    ~TwoMonitors()
    {
        XRRDeleteMonitor(m_display, DefaultRootWindow(m_display), m_left);
        XRRDeleteMonitor(m_display, DefaultRootWindow(m_display), m_right);
        XSync(m_display, False);
    }
    // Not copyable: a copy's destructor would delete the same monitors a second time.
    TwoMonitors(const TwoMonitors&) = delete;
    TwoMonitors& operator=(const TwoMonitors&) = delete;

    // Compared by vector equality, so the order, left then right, must match the order in which
    // the server lists the monitors.
    std::vector<NativeRect> rects() const { return { { 0, 0, split, height }, { split, 0, width, height / 2 } }; }

    int width = 0;
    int height = 0;
    int split = 0;

private:
    Display* m_display;
    Atom m_left;
    Atom m_right;
};

// An X server of its own without the RandR extension, for the fallback to the root window.
class ServerWithoutRandR {
public:
    static constexpr int width = 1280;
    static constexpr int height = 800;

    // Xvfb is given "-extension RANDR", which turns the extension off, and "-nolisten tcp", so
    // only local clients can connect. "-displayfd 1" makes it write its display number to stdout.
    ServerWithoutRandR()
    {
        m_process.setStandardErrorFile(QProcess::nullDevice());
        // It writes its display number to stdout once it accepts connections.
        m_process.start(QStringLiteral("Xvfb"),
            { QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                QStringLiteral("%1x%2x24").arg(width).arg(height), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                QStringLiteral("-extension"), QStringLiteral("RANDR") });
        // Waits up to 30 s for the display number, or stops early if Xvfb exits, in which case the
        // name stays empty.
        zq::test::waitUntil(
            [&] {
                m_process.waitForReadyRead(20);
                if (m_process.canReadLine())
                    m_name = ":" + m_process.readLine().trimmed().toStdString();
                return !m_name.empty() || m_process.state() == QProcess::NotRunning;
            },
            30s);
    }
    ~ServerWithoutRandR()
    {
        // Asks Xvfb to stop and kills it if it is still running after 5 s.
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }

    /// ":<n>", empty when the server did not start.
    const std::string& name() const { return m_name; }

private:
    QProcess m_process;
    std::string m_name;
};

class X11OverlayServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every test here needs a real server, so it is skipped when DISPLAY is unset.
        if (!haveDisplay())
            GTEST_SKIP() << "needs an X display (xvfb-run scripts/with-wm)";
    }

    // A fake clock. It starts at the real time and moves only through nextStep.
    steady_clock::time_point m_now = steady_clock::now();
    std::vector<std::string> m_log;
    // Declared after m_now and m_log, so both already exist when the service is built. The first
    // argument is the display name, left empty here, whereas WithoutRandR passes ":<n>".
    X11OverlayService m_service { {}, [this] { return m_now; }, [this](const std::string& l) { m_log.push_back(l); } };

    // 20 ms is more than the 16 ms throttle window, so the next throttled call goes through.
    void nextStep() { m_now += 20ms; }

    /// Waits until the window manager has carried out the request and the frame reads as expected.
    void expectFrame(const OverlayRect& expected)
    {
        // Polls the service for up to 5 s. It uses EXPECT, so a frame that is never reached is
        // reported along with its last value and the test goes on.
        std::optional<OverlayRect> frame;
        const bool reached = zq::test::waitUntil(
            [&] {
                frame = m_service.getFrame(kTitle);
                return frame == expected;
            },
            5s);
        EXPECT_TRUE(reached) << "frame " << text(frame) << ", expected " << text(expected);
    }
};

} // namespace

// Runs only inside the helper process started by the tests below.
TEST(X11OverlayWindowHelper, DISABLED_HostWindow)
{
    // A normal run never starts this disabled test. If it is run by hand, the variable check makes
    // it skip.
    if (qEnvironmentVariable(kHelperVariable) != QStringLiteral("1"))
        GTEST_SKIP() << "helper process only";
    QWidget window;
    window.setWindowTitle(QString::fromStdString(kTitle));
    // 600 by 200 is the size the parent waits for before it drags.
    window.setGeometry(120, 140, 600, 200);
    // winId creates the native window without mapping it, so the service can style the window
    // before the window manager sees it.
    const WId id = window.winId(); // a native window that is not mapped yet
    // stdout is a pipe, so it is block-buffered; each reply is flushed or the parent would never
    // read it.
    std::printf("created %lu\n", static_cast<unsigned long>(id));
    std::fflush(stdout);

    QEventLoop loop;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[256];
        // Zero or a negative result means the parent closed stdin or the read failed, and either
        // one ends the helper.
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            loop.quit();
            return;
        }
        // Input can arrive in pieces, so bytes are collected until a newline completes a command.
        pending.append(buffer, n);
        int end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QByteArray line = pending.left(end).trimmed();
            pending.remove(0, end + 1);
            if (line == "show") {
                window.show();
            } else if (line == "geometry") {
                // frameGeometry includes any window-manager frame, so it is comparable to the
                // service's frame; it is printed as edges.
                const QRect g = window.frameGeometry();
                std::printf("geometry %d %d %d %d\n", g.left(), g.top(), g.left() + g.width(), g.top() + g.height());
                std::fflush(stdout);
            } else if (line == "quit") {
                loop.quit();
            }
        }
    });
    loop.exec();
}

TEST_F(X11OverlayServiceTest, StylesMovesAndResizesAQtWindowOfAnotherProcess)
{
    XConnection x;
    ASSERT_NE(x.display, nullptr);
    WindowProcess helper;
    const QByteArray created = helper.lineStartingWith("created");
    ASSERT_FALSE(created.isEmpty()) << "the helper window did not start";
    // The id the helper printed is the X window id of its unmapped window.
    const Window window = created.toULong();

    // Found by its exact title before it was ever mapped, and styled.
    EXPECT_FALSE(m_service.preConfigureOverlay("Zelqorin — Time"));
    // Retried because the helper needs time to create its window after printing its id.
    ASSERT_TRUE(zq::test::waitUntil([&] { return m_service.preConfigureOverlay(kTitle); }, 5s));
    EXPECT_EQ(x.longs(window, "_NET_WM_WINDOW_TYPE", XA_ATOM),
        std::vector<unsigned long> { x.atom("_NET_WM_WINDOW_TYPE_UTILITY") });
    // In the Motif hints, field 0 is the flags and field 2 the decorations; bit 2 of the flags
    // says the decorations field is in use.
    const auto motif = x.longs(window, "_MOTIF_WM_HINTS", x.atom("_MOTIF_WM_HINTS"));
    ASSERT_GE(motif.size(), 3u);
    EXPECT_EQ(motif[0] & 2, 2u) << "decorations flag";
    EXPECT_EQ(motif[2], 0u) << "no decorations";

    // Mapped, the window manager takes the state over: above, off the taskbar and pager, no frame.
    helper.send("show");
    const bool managed = zq::test::waitUntil(
        [&] {
            return x.hasAtom(window, "_NET_WM_STATE", "_NET_WM_STATE_ABOVE")
                && x.hasAtom(window, "_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR")
                && x.hasAtom(window, "_NET_WM_STATE", "_NET_WM_STATE_SKIP_PAGER")
                && x.longs(window, "_NET_FRAME_EXTENTS", XA_CARDINAL).size() == 4;
        },
        5s);
    ASSERT_TRUE(managed) << "the window manager did not manage the styled window";
    // Frame extents of all zeros mean the window manager drew no frame around the undecorated
    // window.
    EXPECT_EQ(x.longs(window, "_NET_FRAME_EXTENTS", XA_CARDINAL), (std::vector<unsigned long> { 0, 0, 0, 0 }));
    // Styling again while mapped goes through the window manager and must not fail.
    EXPECT_TRUE(m_service.preConfigureOverlay(kTitle));

    std::optional<OverlayRect> start;
    ASSERT_TRUE(zq::test::waitUntil(
        [&] {
            start = m_service.getFrame(kTitle);
            return start && start->width() == 600 && start->height() == 200;
        },
        5s))
        << text(start);

    // Drag: the window follows the cursor at the offset it had when the drag began.
    x.warpPointer(int(start->left) + 50, int(start->top) + 20);
    m_service.beginDrag(kTitle);
    x.warpPointer(int(start->left) + 50 + 230, int(start->top) + 20 + 160);
    m_service.updateDrag();
    const OverlayRect dragged = shifted(*start, 230, 160);
    expectFrame(dragged);
    x.warpPointer(int(start->left) + 50 + 330, int(start->top) + 20 + 170);
    // The fake clock has not moved since the last step, so this update falls in the throttle
    // window.
    m_service.updateDrag(); // within 16 ms of the last step: dropped
    nextStep();
    m_service.endDrag();
    // The dropped position is not applied when the drag ends; the frame stays where the accepted
    // step put it.
    expectFrame(dragged);

    // Resize from the corner, the top left corner fixed.
    m_service.resize(kTitle, false, 50.4, 30.6);
    const OverlayRect grown = sized(dragged, 650, 231);
    expectFrame(grown);
    m_service.resize(kTitle, false, -500, -500); // held back by the throttle
    nextStep();
    // The result, 200 by 80, shows that the held-back -500 still counts: 650 − 500 and 231 − 500
    // both fall below that floor.
    m_service.resize(kTitle, false, 0, 0);
    const OverlayRect floored = sized(dragged, 200, 80);
    expectFrame(floored);
    nextStep();
    m_service.resize(kTitle, true, 100, -5);
    m_service.endResize();
    const OverlayRect square = sized(dragged, 200, 200); // min(300, 180) clamped to the square floor
    expectFrame(square);

    // Qt in the other process agrees.
    const std::optional<OverlayRect> seen = frameQtSees(helper, square);
    EXPECT_TRUE(seen == square) << "Qt sees " << text(seen);

    // The frame left by the resizes must still count as on screen.
    EXPECT_TRUE(m_service.isRectOnScreen(*m_service.getFrame(kTitle)));
    EXPECT_TRUE(m_log.empty()) << m_log.front();
}

TEST_F(X11OverlayServiceTest, DecoratedWindowFrameIncludesTheWindowManagerFrame)
{
    XConnection x;
    ASSERT_NE(x.display, nullptr);
    WindowProcess helper;
    // No styling here, so the window manager decorates the window.
    const Window window = helper.lineStartingWith("created").toULong();
    ASSERT_NE(window, 0u);
    helper.send("show");
    std::vector<unsigned long> extents;
    ASSERT_TRUE(zq::test::waitUntil(
        [&] {
            extents = x.longs(window, "_NET_FRAME_EXTENTS", XA_CARDINAL);
            // The extents are left, right, top and bottom; a top extent above zero means a title
            // bar.
            return extents.size() == 4 && extents[2] > 0;
        },
        5s))
        << "openbox gave the unstyled window no title bar";
    // The service's frame is the outer frame. With extents 1,1,20,1 it would be 602 by 222.
    const double outerWidth = 600.0 + extents[0] + extents[1];
    const double outerHeight = 200.0 + extents[2] + extents[3];

    std::optional<OverlayRect> start;
    ASSERT_TRUE(zq::test::waitUntil(
        [&] {
            start = m_service.getFrame(kTitle);
            return start && start->width() == outerWidth && start->height() == outerHeight;
        },
        5s))
        << text(start);

    x.warpPointer(int(start->left) + 30, int(start->top) + 10);
    m_service.beginDrag(kTitle);
    x.warpPointer(int(start->left) + 30 + 100, int(start->top) + 10 + 50);
    m_service.updateDrag();
    const OverlayRect moved = shifted(*start, 100, 50);
    expectFrame(moved);

    // Qt's frameGeometry includes the decoration too, so both sides should report the same moved
    // outer frame.
    const std::optional<OverlayRect> seen = frameQtSees(helper, moved);
    EXPECT_TRUE(seen == moved) << "Qt sees " << text(seen) << ", we moved to " << text(moved);
    EXPECT_TRUE(m_log.empty());
}

TEST_F(X11OverlayServiceTest, OnScreenTestAgainstTheScreen)
{
    XConnection x;
    ASSERT_NE(x.display, nullptr);
    const int width = DisplayWidth(x.display, DefaultScreen(x.display));
    const int height = DisplayHeight(x.display, DefaultScreen(x.display));
    // A rectangle that overlaps the screen only in part still counts as on screen.
    const struct {
        const char* name;
        OverlayRect rect;
        bool expected;
    } rows[] = {
        { "inside", { 10, 10, 610, 210 }, true },
        { "partly off the left", { -500, 10, 100, 210 }, true },
        { "partly off the bottom right", { width - 10.0, height - 10.0, width + 590.0, height + 190.0 }, true },
        { "right of the screen", { width + 10.0, 10, width + 610.0, 210 }, false },
        { "above the screen", { 10, -400, 610, -200 }, false },
        { "stored left of 4294967396", { 4294967396, 10, 4294967996, 210 }, false },
        { "beyond 16 bits", { 70000, 10, 70600, 210 }, false },
    };
    // SCOPED_TRACE names the row in any failure.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(m_service.isRectOnScreen(row.rect), row.expected);
    }
    // Failed checks that only return false must not write log lines.
    EXPECT_TRUE(m_log.empty());
}

TEST_F(X11OverlayServiceTest, MonitorsAreTheServersRandRMonitors)
{
    XConnection x;
    ASSERT_NE(x.display, nullptr);
    // The service's list must equal the one read here, element by element and in the same order.
    const std::vector<NativeRect> listed = randrMonitors(x.display);
    EXPECT_EQ(m_service.monitors(), listed);
    // Xvfb lists one monitor the size of its screen.
    const std::vector<NativeRect> screen { { 0, 0, DisplayWidth(x.display, DefaultScreen(x.display)),
        DisplayHeight(x.display, DefaultScreen(x.display)) } };
    EXPECT_EQ(listed, screen);
    EXPECT_TRUE(m_log.empty());
}

TEST_F(X11OverlayServiceTest, AFrameOnTheRootWhereNoMonitorShowsItIsOffScreen)
{
    XConnection x;
    ASSERT_NE(x.display, nullptr);
    // Lives until the end of the test, so the two monitors stay in place for every check below.
    const TwoMonitors layout(x.display);
    ASSERT_EQ(randrMonitors(x.display), layout.rects()) << "the server did not take the layout";
    EXPECT_EQ(m_service.monitors(), layout.rects());

    const double split = layout.split;
    // The frame "below the right monitor" starts 50 px below the right monitor's bottom edge and
    // lies inside the root, yet it touches no monitor, so it is off screen.
    const double half = layout.height / 2.0;
    const struct {
        const char* name;
        OverlayRect rect;
        bool expected;
    } rows[] = {
        { "on the left monitor", { 100, 100, 700, 300 }, true },
        { "on the right monitor", { split + 50, 100, split + 450, 300 }, true },
        { "across both", { split - 200, 100, split + 200, 300 }, true },
        { "below the right monitor, beside the left", { split + 50, half + 50, split + 450, half + 250 }, false },
        { "right of the root", { layout.width + 10.0, 100, layout.width + 610.0, 300 }, false },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(m_service.isRectOnScreen(row.rect), row.expected);
    }
    EXPECT_TRUE(m_log.empty());
}

TEST_F(X11OverlayServiceTest, WithoutRandRTheRootWindowIsTheMonitor)
{
    const ServerWithoutRandR server;
    ASSERT_FALSE(server.name().empty()) << "Xvfb without RandR did not start";
    // A separate service connected to the private server by its display name, logging into the
    // fixture's log.
    X11OverlayService service(
        server.name(), [this] { return m_now; }, [this](const std::string& l) { m_log.push_back(l); });
    const std::vector<NativeRect> root { { 0, 0, ServerWithoutRandR::width, ServerWithoutRandR::height } };
    EXPECT_EQ(service.monitors(), root);
    // The root is 1280 by 800; this frame reaches past it but overlaps it, so it counts as on
    // screen.
    EXPECT_TRUE(service.isRectOnScreen({ 1000, 600, 1600, 900 }));
    // Its left edge, 1300, is past the root's right edge, 1280.
    EXPECT_FALSE(service.isRectOnScreen({ 1300, 10, 1900, 210 }));
    EXPECT_TRUE(m_log.empty()) << m_log.front();
}

TEST_F(X11OverlayServiceTest, UnknownTitleIsNoFailure)
{
    // An unknown title gives false or nullopt, makes every other call do nothing, and writes no
    // log line.
    EXPECT_FALSE(m_service.preConfigureOverlay("Zelqorin — no such window"));
    EXPECT_EQ(m_service.getFrame("Zelqorin — no such window"), std::nullopt);
    m_service.beginDrag("Zelqorin — no such window");
    m_service.updateDrag();
    m_service.resize("Zelqorin — no such window", false, 5, 5);
    EXPECT_TRUE(m_log.empty());
}
