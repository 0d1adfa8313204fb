// The Win32 overlay service on native windows of this process: lookup by exact title, the overlay style read
// back from the window, the drag and resize paths read back as frames, and the on-screen test against the
// monitor the system reports. The service's stopwatches run on a clock the cases advance by hand.

#include "shared/services/platform/win32/win32_overlay_service.h"
#include "win32_test_support.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <vector>

using namespace zq::platform;
using namespace zq::win32test;

namespace zq::platform {
// Lets GoogleTest print an OverlayRect in a failed EXPECT_EQ as its four edges, left, top, right,
// bottom; it sits in zq::platform so argument-dependent lookup finds it for that type.
std::ostream& operator<<(std::ostream& out, const OverlayRect& r)
{
    return out << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}
}

namespace {

// A steady_clock reading that only moves when a case calls advance, handed to the service through
// function(), so the throttle boundaries (15 ms dropped, 16 ms applied) are hit exactly and never
// depend on how long the real calls take.
struct ManualClock {
    std::chrono::steady_clock::time_point now = std::chrono::steady_clock::time_point {} + std::chrono::hours(1);
    void advance(int ms) { now += std::chrono::milliseconds(ms); }
    MonotonicClock function()
    {
        // The closure captures this, so the clock must outlive any service built from it; each
        // case declares the clock before the service, so the service is destroyed first.
        return [this] { return now; };
    }
};

// Copies a Win32 RECT edge for edge, not as width and height, so it compares directly with the
// service's frames.
OverlayRect toOverlayRect(RECT r)
{
    return { static_cast<double>(r.left), static_cast<double>(r.top), static_cast<double>(r.right),
        static_cast<double>(r.bottom) };
}

// Builds a rect from its top-left corner and size: ltwh(350, 280, 400, 300) is {350, 280, 750,
// 580}.
OverlayRect ltwh(double left, double top, double width, double height)
{
    return { left, top, left + width, top + height };
}

// Starts a window with a caption, system menu, sizing frame and both boxes, the bits the styling
// case checks are removed.
constexpr DWORD overlappedStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;

// A popup without system menu is left unmanaged by Wine's X11 driver (an override-redirect window), as an
// overlay on Windows has no window manager: nothing moves it behind the service's back, and every frame read
// back is the one the service set. Its caption-less style also keeps the sizes free of the system's limits.
class StyledOverlay {
public:
    // The default frame is 400 by 300 at (200, 150); the window is created under the timer title
    // and shown, then styled through the service, and ok records whether all three steps held,
    // which each case asserts before going on.
    explicit StyledOverlay(Win32OverlayService& service, RECT frame = { 200, 150, 600, 450 })
        : m_window(timerTitleWide, WS_POPUP | WS_CLIPCHILDREN, 0, frame, true)
    {
        // The && order means the service is asked to style the window only once it exists and is
        // visible.
        ok = m_window.hwnd() && IsWindowVisible(m_window.hwnd()) && service.preConfigureOverlay(timerTitle);
    }

    TestWindow& window() { return m_window; }
    // Reads the window's current rect from the system, independent of anything the service has
    // stored.
    OverlayRect frame() const { return toOverlayRect(m_window.rect()); }

    /// Places the window directly, not through the service.
    void place(int left, int top, int width, int height)
    {
        // MoveWindow takes a width and height, not right and bottom edges; placing the window
        // around the service checks that the service reads the rect from the window itself.
        MoveWindow(m_window.hwnd(), left, top, width, height, TRUE);
    }

    bool ok = false;

private:
    TestWindow m_window;
};

// Moves the cursor and pumps messages until GetCursorPos reports exactly that point, giving up
// after 3 s, so the service's next cursor read in the drag case sees the new position.
bool setCursor(int x, int y)
{
    if (!SetCursorPos(x, y))
        return false;
    return pumpUntil(
        [&] {
            POINT p {};
            return GetCursorPos(&p) && p.x == x && p.y == y;
        },
        std::chrono::milliseconds(3000));
}

// Comparing with an empty vector, rather than checking the size, makes a failure print the
// unexpected lines themselves.
void checkNoLog(const LogCapture& log)
{
    EXPECT_EQ(log.lines(), std::vector<std::string> {}) << "unexpected log lines";
}

} // namespace

// Each row asks getFrame for one title: only the exact title finds the window; any title that
// finds nothing must also make preConfigureOverlay return false.
TEST(Win32OverlayService, overlay_finds_the_window_by_its_exact_title)
{
    LogCapture log;
    Win32OverlayService service;
    TestWindow window(timerTitleWide, overlappedStyle, 0, { 120, 110, 520, 410 }, true);
    ASSERT_NE(window.hwnd(), nullptr);

    struct Row {
        const char* name;
        std::string title;
        bool found;
    };
    const std::vector<Row> rows {
        { "the exact title with its em dash", timerTitle, true },
        { "a hyphen instead of the em dash", "Zelqorin - Timer", false },
        { "a trailing blank", timerTitle + " ", false },
        { "only the start of the title", "Zelqorin", false },
        { "another overlay's title", "Zelqorin \xE2\x80\x94 Chrono", false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto frame = service.getFrame(row.title);
        EXPECT_EQ(frame.has_value(), row.found);
        // Only a found row has a frame to compare, and it must equal the window's own rect.
        if (frame && row.found) {
            EXPECT_EQ(*frame, toOverlayRect(window.rect()));
        }
        if (!row.found) {
            EXPECT_FALSE(service.preConfigureOverlay(row.title));
        }
    }
    checkNoLog(log);

    {
        // A title that cannot be converted finds nothing and logs exactly one line; rfind with
        // position 0 returning 0 is a starts-with test on the prefix.
        SCOPED_TRACE("a title that is not UTF-8 is an error with its log line");
        EXPECT_FALSE(service.getFrame("Zelqorin \xFF Timer").has_value());
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].rfind("[Win32OverlayService] getFrame error: ", 0), std::size_t(0));
    }
    // Cleared so the final checkNoLog sees only what the next block logs.
    log.clear();
    {
        // After destroying the window the title finds nothing; a new window under the same title
        // is then found, and its left edge of 300, not the old 120, shows the frame comes from the
        // new window.
        SCOPED_TRACE("a new window under the same title replaces the cached one");
        window.destroy();
        EXPECT_FALSE(service.getFrame(timerTitle).has_value());
        TestWindow again(timerTitleWide, overlappedStyle, 0, { 300, 260, 650, 500 }, true);
        const auto frame = service.getFrame(timerTitle);
        ASSERT_TRUE(frame.has_value());
        EXPECT_EQ(*frame, toOverlayRect(again.rect()));
        EXPECT_EQ(frame->left, 300.0);
    }
    checkNoLog(log);
}

TEST(Win32OverlayService, overlay_style_is_frameless_topmost_tool_window)
{
    LogCapture log;
    Win32OverlayService service;
    // Starts with two extended bits the styling must clear (app window, layered) and one it must
    // leave (accept files).
    const DWORD exStyle = WS_EX_APPWINDOW | WS_EX_LAYERED | WS_EX_ACCEPTFILES;
    TestWindow window(timerTitleWide, overlappedStyle, exStyle, { 140, 120, 540, 420 }, true);
    ASSERT_NE(window.hwnd(), nullptr);
    // Checks the window starts with a full caption, so its removal below is observed and not
    // merely the initial state.
    const auto before = static_cast<std::uint64_t>(GetWindowLongPtrW(window.hwnd(), GWL_STYLE));
    ASSERT_EQ(before & WS_CAPTION, std::uint64_t(WS_CAPTION));

    ASSERT_TRUE(service.preConfigureOverlay(timerTitle));
    const auto style = static_cast<std::uint64_t>(GetWindowLongPtrW(window.hwnd(), GWL_STYLE));
    const auto ex = static_cast<std::uint64_t>(GetWindowLongPtrW(window.hwnd(), GWL_EXSTYLE));

    struct Row {
        const char* name;
        std::uint64_t value;
        std::uint64_t bits;
        bool set;
    };
    // WS_CAPTION is WS_BORDER together with WS_DLGFRAME, so the first two rows jointly check that
    // the caption is gone.
    const std::vector<Row> rows {
        { "no border", style, WS_BORDER, false },
        { "no dialog frame (with the border: no caption)", style, WS_DLGFRAME, false },
        { "no system menu", style, WS_SYSMENU, false },
        { "no sizing frame", style, WS_THICKFRAME, false },
        { "no minimise box", style, WS_MINIMIZEBOX, false },
        { "no maximise box", style, WS_MAXIMIZEBOX, false },
        { "other style bits kept", style, WS_VISIBLE | WS_CLIPCHILDREN, true },
        { "a tool window", ex, WS_EX_TOOLWINDOW, true },
        { "no taskbar entry", ex, WS_EX_APPWINDOW, false },
        { "not layered", ex, WS_EX_LAYERED, false },
        { "topmost", ex, WS_EX_TOPMOST, true },
        { "other extended bits kept", ex, WS_EX_ACCEPTFILES, true },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A row whose bits should be set needs every one of them; a row that should be clear needs
        // none.
        EXPECT_EQ(row.value & row.bits, row.set ? row.bits : std::uint64_t(0));
    }
    {
        // A second call on an already styled window still returns true and leaves both style words
        // bit for bit as they were.
        SCOPED_TRACE("styling again is idempotent");
        EXPECT_TRUE(service.preConfigureOverlay(timerTitle));
        EXPECT_EQ(static_cast<std::uint64_t>(GetWindowLongPtrW(window.hwnd(), GWL_STYLE)), style);
        EXPECT_EQ(static_cast<std::uint64_t>(GetWindowLongPtrW(window.hwnd(), GWL_EXSTYLE)), ex);
    }
    checkNoLog(log);
}

TEST(Win32OverlayService, overlay_frame_reads_back_what_the_window_has)
{
    LogCapture log;
    Win32OverlayService service;
    StyledOverlay overlay(service);
    ASSERT_TRUE(overlay.ok);
    overlay.place(123, 145, 410, 290);
    const auto frame = service.getFrame(timerTitle);
    ASSERT_TRUE(frame.has_value());
    EXPECT_EQ(*frame, ltwh(123, 145, 410, 290));
    // A different title with the same prefix finds nothing, although a window with the timer title
    // exists.
    EXPECT_FALSE(service.getFrame("Zelqorin \xE2\x80\x94 Message").has_value());
    checkNoLog(log);
}

TEST(Win32OverlayService, overlay_drag_follows_the_cursor_with_the_throttle)
{
    LogCapture log;
    ManualClock clock;
    Win32OverlayService service(clock.function());
    StyledOverlay overlay(service);
    ASSERT_TRUE(overlay.ok);
    // Window at (200, 150), 400 by 300; the drag below never changes that size.
    overlay.place(200, 150, 400, 300);

    // With the cursor at (250, 170) when beginDrag runs, the grab offset is (50, 20) from the
    // window's top-left corner.
    ASSERT_TRUE(setCursor(250, 170));
    service.beginDrag(timerTitle);
    ASSERT_NE(service.draggedWindow(), NativeHandle(0));
    {
        // Cursor (400, 300) minus the offset (50, 20) puts the top-left corner at (350, 280).
        SCOPED_TRACE("the first update moves at once, keeping the grab offset and the size");
        ASSERT_TRUE(setCursor(400, 300));
        service.updateDrag();
        EXPECT_EQ(overlay.frame(), ltwh(350, 280, 400, 300));
    }
    {
        // The updates at 0 ms and 15 ms after the applied one are both dropped, so the cursor's
        // move to (450, 320) does not show yet.
        SCOPED_TRACE("updates within 15 ms of it are dropped");
        ASSERT_TRUE(setCursor(450, 320));
        service.updateDrag();
        clock.advance(15);
        service.updateDrag();
        EXPECT_EQ(overlay.frame(), ltwh(350, 280, 400, 300));
    }
    {
        // The update 16 ms after the applied one uses the current cursor: (450, 320) minus (50,
        // 20) gives (400, 300).
        SCOPED_TRACE("the update at 16 ms catches up with the cursor");
        clock.advance(1);
        service.updateDrag();
        EXPECT_EQ(overlay.frame(), ltwh(400, 300, 400, 300));
        // getFrame agrees with the window after a drag move, with value_or giving an empty rect on
        // a miss so the comparison fails.
        EXPECT_EQ(service.getFrame(timerTitle).value_or(OverlayRect {}), ltwh(400, 300, 400, 300));
    }
    {
        SCOPED_TRACE("after endDrag an update does nothing");
        // endDrag clears the dragged handle; an update 100 ms later with the cursor moved still
        // leaves the window at (400, 300).
        service.endDrag();
        EXPECT_EQ(service.draggedWindow(), NativeHandle(0));
        ASSERT_TRUE(setCursor(500, 400));
        clock.advance(100);
        service.updateDrag();
        EXPECT_EQ(overlay.frame(), ltwh(400, 300, 400, 300));
    }
    {
        SCOPED_TRACE("the next drag's first update moves at once");
        service.beginDrag(timerTitle); // grab offset (100, 100)
        // Cursor (520, 430) minus the grab offset (100, 100) taken at beginDrag puts the corner at
        // (420, 330).
        ASSERT_TRUE(setCursor(520, 430));
        service.updateDrag();
        EXPECT_EQ(overlay.frame(), ltwh(420, 330, 400, 300));
    }
    {
        // The update at the same clock time as the last applied one is throttled and keeps the
        // drag; 16 ms later the applied update finds the window gone and clears the drag; one more
        // update with no drag must do nothing, and checkNoLog confirms none of this logs.
        SCOPED_TRACE("a destroyed window ends the drag at the next applied update, without a log line");
        overlay.window().destroy();
        service.updateDrag(); // throttled: the drag still runs
        EXPECT_NE(service.draggedWindow(), NativeHandle(0));
        clock.advance(16);
        service.updateDrag();
        EXPECT_EQ(service.draggedWindow(), NativeHandle(0));
        clock.advance(16);
        service.updateDrag();
    }
    {
        // The title's window is destroyed, so beginDrag finds nothing and the dragged handle stays
        // 0.
        SCOPED_TRACE("beginDrag on a title without a window starts nothing");
        service.beginDrag(timerTitle);
        EXPECT_EQ(service.draggedWindow(), NativeHandle(0));
    }
    checkNoLog(log);
}

// Each row starts from a freshly placed window and an ended resize, so its one step applies at once.
TEST(Win32OverlayService, overlay_resize_clamps_and_keeps_square)
{
    LogCapture log;
    ManualClock clock;
    Win32OverlayService service(clock.function());
    StyledOverlay overlay(service);
    ASSERT_TRUE(overlay.ok);

    struct Row {
        const char* name;
        int width;
        int height;
        bool keepSquare;
        double dx;
        double dy;
        int expectedWidth;
        int expectedHeight;
    };
    // Worked rows: 10.5 and -10.5 become 11 and -11, giving 411 and 289; in square mode the larger
    // movement in magnitude sets the side (30 over -5 gives 430), a tie takes the vertical one, a
    // zero move gives min(400, 300) = 300, and the side is held to 200 at the low end and 2000 at
    // the high end, the width's floor and the height's ceiling.
    const std::vector<Row> rows {
        { "movement is added to the size", 400, 300, false, 30, 20, 430, 320 },
        { "halves round away from zero", 400, 300, false, 10.5, -10.5, 411, 289 },
        { "width stops at 200 and height at 80", 400, 300, false, -1000, -1000, 200, 80 },
        { "width stops at 3000 and height at 2000", 400, 300, false, 5000, 5000, 3000, 2000 },
        { "square: the larger horizontal movement drives both sides", 400, 400, true, 30, -5, 430, 430 },
        { "square: equal magnitudes take the vertical movement", 400, 400, true, 5, -5, 395, 395 },
        { "square: the side is the smaller of width and height", 400, 300, true, 0, 0, 300, 300 },
        { "square: the side stays at 200 though the height is 80", 300, 100, true, -50, -100, 200, 200 },
        { "square: the side stays at 2000 though the width is 3000", 1500, 1500, true, 2000, 100, 2000, 2000 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The window is placed directly and endResize clears any pending state, so the row's
        // single resize step is applied at once from a known size.
        overlay.place(210, 160, row.width, row.height);
        service.endResize();
        service.resize(timerTitle, row.keepSquare, row.dx, row.dy);
        const OverlayRect expected = ltwh(210, 160, row.expectedWidth, row.expectedHeight);
        EXPECT_EQ(overlay.frame(), expected);
        EXPECT_EQ(service.getFrame(timerTitle).value_or(OverlayRect {}), expected);
        // Keeps each row more than the 16 ms throttle apart from the last.
        clock.advance(100);
    }
    checkNoLog(log);
}

TEST(Win32OverlayService, overlay_resize_throttle_accumulates_movement)
{
    LogCapture log;
    ManualClock clock;
    Win32OverlayService service(clock.function());
    StyledOverlay overlay(service);
    ASSERT_TRUE(overlay.ok);
    overlay.place(220, 170, 400, 300);
    service.endResize();

    // The first step after endResize applies at once: 400 + 10 and 300 + 10.
    service.resize(timerTitle, false, 10, 10);
    EXPECT_EQ(overlay.frame(), ltwh(220, 170, 410, 310));
    {
        SCOPED_TRACE("steps within 15 ms change nothing on screen");
        // The steps (5, 5) at 0 ms and (1, 1) at 15 ms are held back but kept.
        service.resize(timerTitle, false, 5, 5);
        clock.advance(15);
        service.resize(timerTitle, false, 1, 1);
        EXPECT_EQ(overlay.frame(), ltwh(220, 170, 410, 310));
    }
    {
        SCOPED_TRACE("the step at 16 ms applies the accumulated movement");
        clock.advance(1);
        // At 16 ms the pending (6, 6) plus this (2, 2) are applied together: 410 + 8 = 418 and 310
        // + 8 = 318.
        service.resize(timerTitle, false, 2, 2);
        EXPECT_EQ(overlay.frame(), ltwh(220, 170, 418, 318));
    }
    {
        SCOPED_TRACE("endResize drops pending movement and lets the next step through at once");
        service.resize(timerTitle, false, 7, 7); // throttled, pending
        service.endResize();
        // The pending (7, 7) is dropped, so only (3, 0) applies: 421 by 318, not 428 by 325.
        service.resize(timerTitle, false, 3, 0);
        EXPECT_EQ(overlay.frame(), ltwh(220, 170, 421, 318));
    }
    {
        SCOPED_TRACE("a resize of a title without a window does nothing");
        // Moving the clock past the throttle leaves the missing window as the only reason nothing
        // changes.
        clock.advance(16);
        service.resize("Zelqorin \xE2\x80\x94 Nothing", false, 50, 50);
        EXPECT_EQ(overlay.frame(), ltwh(220, 170, 421, 318));
    }
    checkNoLog(log);
}

// The rows are placed around the monitors the system reports (Wine's follows the X screen).
TEST(Win32OverlayService, overlay_on_screen_test_against_the_monitor)
{
    LogCapture log;
    Win32OverlayService service;
    // The virtual screen is the bounding box of all monitors; every row is placed relative to its
    // edges, so the case holds on any layout.
    const double vl = GetSystemMetrics(SM_XVIRTUALSCREEN);
    const double vt = GetSystemMetrics(SM_YVIRTUALSCREEN);
    const double vr = vl + GetSystemMetrics(SM_CXVIRTUALSCREEN);
    const double vb = vt + GetSystemMetrics(SM_CYVIRTUALSCREEN);
    // The "inside" row needs at least 400 by 300 of screen from the top-left corner.
    ASSERT_TRUE(vr - vl > 400 && vb - vt > 300);
    // Prints the bounds the rows were built from, to read a failure against.
    std::printf("  virtual screen %g %g %g %g\n", vl, vt, vr, vb);

    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Row {
        const char* name;
        OverlayRect rect;
        bool onScreen;
        bool logged;
    };
    // Edges are rounded to whole pixels: vr - 0.5 becomes vr, the screen's exclusive right edge,
    // so that rect is off; vr - 0.51 becomes vr - 1, one pixel on; vl + 0.5 becomes vl + 1, one
    // pixel over the left edge. The 1e12 rows need edges beyond the 32-bit range not to wrap
    // around, and a non-finite edge gives true with one error line.
    const std::vector<Row> rows {
        { "inside", { vl + 100, vt + 100, vl + 500, vt + 400 }, true, false },
        { "partly over the left edge", { vl - 300, vt + 100, vl + 10, vt + 300 }, true, false },
        { "partly over the bottom right corner", { vr - 10, vb - 10, vr + 300, vb + 300 }, true, false },
        { "right of every monitor", { vr + 10, vt + 100, vr + 400, vt + 300 }, false, false },
        { "above every monitor", { vl + 100, vt - 500, vl + 400, vt - 10 }, false, false },
        { "left edge half a pixel short of the right rounds off the screen", { vr - 0.5, vt + 10, vr + 100, vt + 50 },
            false, false },
        { "left edge 0.51 short of the right rounds onto the screen", { vr - 0.51, vt + 10, vr + 100, vt + 50 }, true,
            false },
        { "right edge half a pixel past the left rounds onto the screen", { vl - 100, vt + 10, vl + 0.5, vt + 50 },
            true, false },
        { "wholly beyond the 32-bit range", { 1e12, 1e12, 1e12 + 100, 1e12 + 100 }, false, false },
        { "spanning beyond the 32-bit range", { -1e12, -1e12, 1e12, 1e12 }, true, false },
        { "an infinite coordinate", { vl + 100, vt + 100, inf, vt + 400 }, true, true },
        { "a coordinate that is not a number", { nan, vt + 100, vl + 500, vt + 400 }, true, true },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Cleared per row so the line count checked is that row's alone.
        log.clear();
        EXPECT_EQ(service.isRectOnScreen(row.rect), row.onScreen);
        ASSERT_EQ(log.lines().size(), row.logged ? 1u : 0u);
        if (row.logged) {
            EXPECT_EQ(log.lines()[0],
                std::string("[Win32OverlayService] isRectOnScreen error: coordinate is not a finite number"));
        }
    }
}
