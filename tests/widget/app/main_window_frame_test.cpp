// Resizing the frameless main window from its edges: the platform first, else by hand within the limits.
#include "app/main_window_frame.h"
#include "app/main_window_manager.h"
#include "app/window_edge_grip.h"

#include "fake_window_drag.h"
#include "test_support.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <optional>

namespace {

using zq::MainWindowManager;
using namespace std::chrono_literals;

// Records every edge set that startSystemResize is asked for and answers with systemResizes, so a
// test can make the platform accept or refuse a resize and then check how often it was asked, and
// for which edges.
class FakeResizer final : public MainWindowManager {
public:
    // True lets the platform take the resize. The tests set it to false to drive the frame into
    // resizing by hand.
    bool systemResizes = true;
    // One entry per request, in call order. The tests compare the whole list, so a second request
    // would fail them.
    QList<Qt::Edges> resizes;

    bool startSystemResize(QWidget*, Qt::Edges edges) override
    {
        resizes << edges;
        return systemResizes;
    }
};

// The frame with a fake window manager, shown at 100,100 and 440 x 720, and mouse events sent to one edge grip as
// the toolkit delivers them.
class MainWindowEdgeDrag : public ::testing::Test {
protected:
    // The manager is set before show, and content is installed so the edge bands can be checked to
    // lie over it. The geometry 100,100 440 x 720 is the start that every expected width below is
    // derived from.
    MainWindowEdgeDrag()
    {
        frame.setWindowManager(&resizer);
        frame.setMinimumSize(zq::ui::MainWindowFrame::minimumWindowSize);
        frame.setContent(new QWidget);
        frame.setGeometry(100, 100, 440, 720);
        frame.show();
    }

    // Searches for an exact match on the edge flags, so a corner grip needs both of its flags.
    // Returns null when no grip matches, which the tests guard with ASSERT_NE.
    zq::ui::WindowEdgeGrip* grip(Qt::Edges edges)
    {
        for (auto* grip : frame.edgeGrips())
            if (grip->edges() == edges)
                return grip;
        return nullptr;
    }

    /// Where send() delivers: `target` at `at`, in its own coordinates; send() moves that point by `offset`.
    void aim(zq::ui::WindowEdgeGrip* target, QPoint at)
    {
        m_target = target;
        m_local = at;
        // The global point is fixed at aim time. Offsets are then applied in screen terms, so the
        // pointer does not follow the window as it resizes. Tests therefore reset the geometry
        // before reusing an aim.
        m_global = target->mapToGlobal(at);
    }
    void send(QEvent::Type type, QPoint offset, Qt::MouseButtons buttons)
    {
        // For a move the changed button is NoButton, while a press or release reports LeftButton.
        // `buttons` is the state after the event, so a release passes NoButton.
        QMouseEvent event(type, m_local + offset, m_local + offset, m_global + offset,
            type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        // Delivered synchronously to the grip. Anything the frame queues, such as a deferred
        // resize request, runs only at the tests' processEvents calls.
        QApplication::sendEvent(m_target, &event);
    }

    // Declared before the frame, so the fake drag is constructed before it and destroyed after it.
    // The tests reach its primaryDown, asked and cancels through operator->.
    zq::platform::ScopedFakeWindowDrag drag;
    zq::ui::MainWindowFrame frame;
    FakeResizer resizer;

private:
    // Null until aim(); send() uses it as the receiver.
    zq::ui::WindowEdgeGrip* m_target = nullptr;
    QPoint m_local;
    QPoint m_global;
};

// For example, left past the minimum: a 200 px inward drag would leave width 240, which is clamped
// to 380. The right edge stays at 540, so left becomes 540 - 380 = 160. Only components along
// dragged edges count, so the right edge ignores the 30 px of y.
TEST(MainWindowResize, DraggedEdgesStopAtTheLimitsAndTheOthersStay)
{
    const QRect start(100, 100, 440, 720);
    const QSize min(380, 640);
    // QWIDGETSIZE_MAX is Qt's "no maximum".
    const QSize max(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    struct Row {
        const char* name;
        Qt::Edges edges;
        QPoint delta;
        QRect expected;
    } rows[] = {
        { "right wider", Qt::RightEdge, { 50, 30 }, { 100, 100, 490, 720 } },
        { "left narrower", Qt::LeftEdge, { 40, 0 }, { 140, 100, 400, 720 } },
        { "left past the minimum", Qt::LeftEdge, { 200, 0 }, { 160, 100, 380, 720 } },
        { "top past the minimum", Qt::TopEdge, { 0, 300 }, { 100, 180, 440, 640 } },
        { "bottom shorter than the minimum", Qt::BottomEdge, { 0, -500 }, { 100, 100, 440, 640 } },
        { "bottom-right corner", Qt::BottomEdge | Qt::RightEdge, { 10, 20 }, { 100, 100, 450, 740 } },
        { "top-left corner outward", Qt::TopEdge | Qt::LeftEdge, { -10, -20 }, { 90, 80, 450, 740 } },
    };
    for (const Row& row : rows)
        EXPECT_EQ(MainWindowManager::resizedGeometry(start, row.edges, row.delta, min, max), row.expected) << row.name;
    // A width of 440 + 100 = 540 is capped at 460, and the left edge stays at 100.
    EXPECT_EQ(MainWindowManager::resizedGeometry(start, Qt::RightEdge, { 100, 0 }, min, QSize(460, 800)),
        QRect(100, 100, 460, 720))
        << "the maximum holds too";
}

TEST_F(MainWindowEdgeDrag, TheEdgeBandAsksThePlatformAndResizesByHandWhenItCannot)
{
    zq::ui::WindowEdgeGrip* right = grip(Qt::RightEdge);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(right->cursor().shape(), Qt::SizeHorCursor);
    // 438 lies 2 px inside the 440 px width, so the grip, not the content, is hit there.
    EXPECT_EQ(frame.childAt(QPoint(438, 360)), right) << "the band lies over the content";
    aim(right, QPoint(2, 100));

    send(QEvent::MouseButtonPress, {}, Qt::LeftButton);
    send(QEvent::MouseMove, { 60, 0 }, Qt::LeftButton);
    // Lets a queued resize request run before the release, as it would during a real drag.
    QCoreApplication::processEvents();
    send(QEvent::MouseButtonRelease, { 60, 0 }, Qt::NoButton);
    EXPECT_EQ(resizer.resizes, QList<Qt::Edges> { Qt::RightEdge });
    // 440 + 60 = 500. The fake resizer does not resize, so this width comes from the frame moving
    // the edge to the pointer before handing over.
    EXPECT_EQ(frame.width(), 500) << "the edge goes under the pointer, and the platform resizes from there";

    // Restoring the geometry makes the fixed global aim point lie on the grip again.
    frame.setGeometry(100, 100, 440, 720);
    resizer.systemResizes = false;
    send(QEvent::MouseButtonPress, {}, Qt::LeftButton);
    send(QEvent::MouseMove, { 60, 0 }, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(frame.width(), 500);
    send(QEvent::MouseMove, { -200, 0 }, Qt::LeftButton);
    // 440 - 200 = 240 is below the 380 minimum, so the width clamps there.
    EXPECT_EQ(frame.width(), 380) << "not below the minimum";
    send(QEvent::MouseButtonRelease, { -200, 0 }, Qt::NoButton);
    EXPECT_EQ(frame.geometry().left(), 100) << "the left edge stays";
}

TEST_F(MainWindowEdgeDrag, APressAsksThePlatformOnlyOnceThePointerTravelsWithTheButtonHeld)
{
    zq::ui::WindowEdgeGrip* corner = grip(Qt::BottomEdge | Qt::RightEdge);
    ASSERT_NE(corner, nullptr);
    aim(corner, QPoint(2, 2));
    // One pixel short of the toolkit's drag threshold.
    const int near = QApplication::startDragDistance() - 1;

    // A tap, then the pointer moved with no button: a resize asked for on the press would follow it.
    send(QEvent::MouseButtonPress, {}, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, {}, Qt::NoButton);
    // Had the platform been asked on the press, it would now resize after this buttonless move.
    send(QEvent::MouseMove, { -150, 0 }, Qt::NoButton);
    EXPECT_TRUE(resizer.resizes.isEmpty());

    send(QEvent::MouseButtonPress, {}, Qt::LeftButton);
    send(QEvent::MouseMove, { near, 0 }, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(resizer.resizes.isEmpty()) << "a tremble within the drag distance is no drag";
    // These moves reach and pass the threshold, and the request they cause runs at the next
    // processEvents.
    send(QEvent::MouseMove, { near + 1, 0 }, Qt::LeftButton);
    send(QEvent::MouseMove, { 40, 0 }, Qt::LeftButton);
    QCoreApplication::processEvents();
    send(QEvent::MouseButtonRelease, { 40, 0 }, Qt::NoButton);
    EXPECT_EQ(resizer.resizes, QList<Qt::Edges> { Qt::BottomEdge | Qt::RightEdge }) << "asked once, at the drag";

    // A release at another place than its press follows a move that Qt makes up, both handled at once.
    send(QEvent::MouseButtonPress, {}, Qt::LeftButton);
    send(QEvent::MouseMove, { 30, 0 }, Qt::LeftButton);
    // Press, move and release all arrive before any queued work runs.
    send(QEvent::MouseButtonRelease, { 30, 0 }, Qt::NoButton);
    QCoreApplication::processEvents();
    // Still the single request from the earlier drag, because the list is not cleared.
    EXPECT_EQ(resizer.resizes.size(), 1) << "asked for a resize after the button went up";

    // By hand, the window follows from the press, the distance travelled before the drag began included.
    frame.setGeometry(100, 100, 440, 720);
    resizer.systemResizes = false;
    send(QEvent::MouseButtonPress, {}, Qt::LeftButton);
    send(QEvent::MouseMove, { 30, 20 }, Qt::LeftButton);
    QCoreApplication::processEvents();
    send(QEvent::MouseButtonRelease, { 30, 20 }, Qt::NoButton);
    send(QEvent::MouseMove, { 90, 90 }, Qt::NoButton);
    // 440 + 30 and 720 + 20 for the bottom-right corner. The later buttonless move to 90,90 leaves
    // the size as it was.
    EXPECT_EQ(frame.size(), QSize(470, 740));
}

// Each row sets what the fake reports as the system's button state when the resize starts. Held:
// the platform is asked and the width stays at 500, where the edge was brought. Up: nothing
// happens, so 440. Unknown: the frame follows the latest move by hand, 440 + 80 = 520.
TEST_F(MainWindowEdgeDrag, TheSystemsButtonStateAtTheStartDecidesWhoResizes)
{
    // The events read so far have the button held; the system may know it is up already (a flick's release
    // still queued behind the start) or not know at all.
    struct Row {
        const char* name;
        std::optional<bool> held;
        bool asksPlatform;
        int width;
    } rows[] = {
        { "held: the platform resizes, from the edge brought under the pointer", true, true, 500 },
        { "already up: nothing resizes", false, false, 440 },
        { "not known: the window follows the pointer by hand", std::nullopt, false, 520 },
    };
    zq::ui::WindowEdgeGrip* right = grip(Qt::RightEdge);
    ASSERT_NE(right, nullptr);
    for (const Row& row : rows) {
        // Tags any failure with the row's name.
        SCOPED_TRACE(row.name);
        frame.setGeometry(100, 100, 440, 720);
        // Cleared per row, so each count covers only that row.
        resizer.resizes.clear();
        drag->primaryDown = row.held;
        // Re-aimed after the geometry reset so the global point matches the grip again.
        aim(right, QPoint(2, 100));
        send(QEvent::MouseButtonPress, {}, Qt::LeftButton);
        send(QEvent::MouseMove, { 60, 0 }, Qt::LeftButton);
        QCoreApplication::processEvents();
        send(QEvent::MouseMove, { 80, 0 }, Qt::LeftButton);
        EXPECT_EQ(resizer.resizes.size(), row.asksPlatform ? 1 : 0);
        EXPECT_EQ(frame.width(), row.width);
        send(QEvent::MouseButtonRelease, { 80, 0 }, Qt::NoButton);
        // A buttonless move after the release must not change the width.
        send(QEvent::MouseMove, { 120, 0 }, Qt::NoButton);
        EXPECT_EQ(frame.width(), row.width) << "the release ends it";
    }
}

// A resize is started while the button is held. The fake then reports the button up without the
// manager having seen it, and the frame must cancel the resize.
TEST_F(MainWindowEdgeDrag, AReleaseTheWindowManagerNeverSawMakesItDropTheResize)
{
    // Held when asked, up before the manager took the pointer: it would resize after the pointer until a click.
    zq::ui::WindowEdgeGrip* bottom = grip(Qt::BottomEdge);
    ASSERT_NE(bottom, nullptr);
    aim(bottom, QPoint(100, 2));
    send(QEvent::MouseButtonPress, {}, Qt::LeftButton);
    send(QEvent::MouseMove, { 0, 40 }, Qt::LeftButton);
    QCoreApplication::processEvents();
    // The platform was asked, so the fake's default button state counts as held.
    ASSERT_EQ(resizer.resizes.size(), 1);
    // The count is taken before waiting, so three more queries show the button being polled
    // repeatedly, not checked once.
    const int asked = drag->asked;
    EXPECT_TRUE(zq::test::waitUntil([&] { return drag->asked >= asked + 3; }, 10s)) << "the button is watched";
    EXPECT_EQ(drag->cancels, 0) << "not while it is held";
    drag->primaryDown = false;
    // Exactly one cancel follows once the button reads up.
    EXPECT_TRUE(zq::test::waitUntil([&] { return drag->cancels == 1; }, 10s));
}

// Top-left with bottom-right gives one diagonal cursor, the other two corners give the other
// diagonal, and a single edge gives a straight cursor.
TEST(MainWindowResize, TheCornersShowDiagonalCursors)
{
    struct Row {
        Qt::Edges edges;
        Qt::CursorShape shape;
    } rows[] = {
        { Qt::TopEdge | Qt::LeftEdge, Qt::SizeFDiagCursor },
        { Qt::BottomEdge | Qt::RightEdge, Qt::SizeFDiagCursor },
        { Qt::TopEdge | Qt::RightEdge, Qt::SizeBDiagCursor },
        { Qt::BottomEdge | Qt::LeftEdge, Qt::SizeBDiagCursor },
        { Qt::TopEdge, Qt::SizeVerCursor },
    };
    for (const Row& row : rows)
        EXPECT_EQ(zq::ui::WindowEdgeGrip::cursorFor(row.edges), row.shape) << int(row.edges);
}

} // namespace
