// The main window's edges and title bar under openbox, driven through XTest: a tap whose press and release
// come together, as a touchpad sends them, resizes or moves nothing, even when the pointer then moves on
// with no button held; a press, a drag and a release resize.
#include "app/main_window_frame.h"
#include "app/window_edge_grip.h"

#include "main_window_on_new_home.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace std::chrono_literals;

[[maybe_unused]] const bool usesXcb = zq::test::drawThroughXcbWhenDisplayed();

/// The last pointer position this application was told of, whatever widget it reached.
class SeenPointer final : public QObject {
public:
    SeenPointer() { QCoreApplication::instance()->installEventFilter(this); }
    ~SeenPointer() override { QCoreApplication::instance()->removeEventFilter(this); }

    std::optional<QPoint> at;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseMove)
            at = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        return QObject::eventFilter(watched, event);
    }
};

/// One place of the frame: where on it the pointer presses, and which way it then moves.
struct EdgePlace {
    const char* name;
    QPoint (*on)(const QRect& frame);
    QPoint inward;
};

const EdgePlace kEdgePlaces[] = {
    { "right", [](const QRect& f) { return QPoint(f.right() - 2, f.center().y()); }, { -150, 0 } },
    { "bottom", [](const QRect& f) { return QPoint(f.center().x(), f.bottom() - 2); }, { 0, -150 } },
    { "left", [](const QRect& f) { return QPoint(f.left() + 2, f.center().y()); }, { 150, 0 } },
    { "bottom-right corner", [](const QRect& f) { return QPoint(f.right() - 3, f.bottom() - 3); }, { -150, -150 } },
};

class WindowEdges : public zq::test::MainWindowOnNewHome {
protected:
    QWidget& window() { return program->window(); }

    /// The frame once the window manager has placed it and it has held still for 300 ms (a busy manager
    /// may apply a drag's last step late); none when it does not.
    std::optional<QRect> steadyFrame()
    {
        std::optional<QRect> steady;
        QRect last;
        QElapsedTimer still;
        still.start();
        zq::test::waitUntil(
            [&] {
                const QRect now = window().frameGeometry();
                if (now != last || !window().isVisible()) {
                    last = now;
                    still.restart();
                } else if (still.elapsed() >= 300) {
                    steady = now;
                }
                return steady.has_value();
            },
            20s);
        return steady;
    }

    /// Moves the pointer by `by` in ten steps, each once this application saw the last one: a pointer that
    /// the window manager holds for a resize or a move never reaches it, and the window follows it instead.
    /// False when the window's frame changed on the way or a step never arrived.
    bool moveWithoutButton(QPoint from, QPoint by)
    {
        const QRect frame = window().frameGeometry();
        SeenPointer seen;
        for (int step = 1; step <= 10; ++step) {
            const QPoint to = from + by * step / 10;
            input.moveTo(to);
            const bool arrived
                = zq::test::waitUntil([&] { return seen.at == to || window().frameGeometry() != frame; }, 10s);
            if (!arrived || window().frameGeometry() != frame)
                return false;
        }
        return true;
    }
};

TEST_F(WindowEdges, ATapOnAnEdgeOrTheTitleBarChangesNothingAndADragResizes)
{
    startProgram();
    ASSERT_FALSE(HasFatalFailure());
    window().resize(520, 760);
    for (const EdgePlace& place : kEdgePlaces) {
        SCOPED_TRACE(place.name);
        for (int attempt = 0; attempt < 3; ++attempt) {
            SCOPED_TRACE(attempt + 1);
            const std::optional<QRect> frame = steadyFrame();
            ASSERT_TRUE(frame) << "the window did not hold still";
            const QSize size = window().size();
            const QPoint at = place.on(*frame);
            input.moveTo(at);
            ASSERT_TRUE(zq::test::waitUntil([&] { return QApplication::widgetAt(at) != nullptr; }, 10s));
            ASSERT_TRUE(dynamic_cast<zq::ui::WindowEdgeGrip*>(QApplication::widgetAt(at)))
                << "no edge grip under the pointer";
            input.clickAt(at);
            EXPECT_TRUE(moveWithoutButton(at, place.inward))
                << "the window went on resizing after a tap: " << window().width() << "x" << window().height();
            EXPECT_EQ(window().size(), size);
            // A click ends a resize that the window manager may have started, for the next round.
            input.clickAt(at + place.inward);
            window().resize(520, 760);
        }
    }

    // The title bar's drag area: a tap, then the pointer moved on, leaves the window where it was.
    QWidget* titleArea = window().findChild<QWidget*>(QStringLiteral("titleDragArea"));
    ASSERT_TRUE(titleArea);
    for (int attempt = 0; attempt < 3; ++attempt) {
        SCOPED_TRACE(attempt + 1);
        const std::optional<QRect> frame = steadyFrame();
        ASSERT_TRUE(frame);
        ASSERT_TRUE(zq::test::hoverOnto(input, titleArea));
        const QPoint at = titleArea->mapToGlobal(QPoint(40, titleArea->height() / 2));
        input.moveTo(at);
        input.clickAt(at);
        EXPECT_TRUE(moveWithoutButton(at, { 150, 150 }))
            << "the window went on moving after a tap on its title bar: " << window().x() << "," << window().y();
        input.clickAt(at + QPoint(150, 150));
        window().move(frame->topLeft());
    }

    // A press, a drag inward and a release on the right edge.
    const std::optional<QRect> frame = steadyFrame();
    ASSERT_TRUE(frame);
    const int before = window().width();
    const QPoint at = kEdgePlaces[0].on(*frame);
    input.moveTo(at);
    ASSERT_TRUE(zq::test::waitUntil([&] { return QApplication::widgetAt(at) != nullptr; }, 10s));
    input.pressButton();
    for (int step = 1; step <= 10; ++step) {
        input.moveTo(at - QPoint(6 * step, 0));
        zq::test::waitUntil([&] { return window().width() <= before - 6 * step + 2; }, 2s);
    }
    input.releaseButton();
    // The window manager takes the resize over once the pointer has travelled the drag distance.
    EXPECT_TRUE(zq::test::waitUntil([&] { return window().width() <= before - 40; }, 10s))
        << "a drag did not resize: " << before << " to " << window().width();
    // The window manager may still apply the drag's last step: the width it settles at, before the pointer moves.
    ASSERT_TRUE(steadyFrame());
    const int dragged = window().width();
    input.moveTo(at + QPoint(60, 0));
    ASSERT_TRUE(steadyFrame());
    EXPECT_EQ(window().width(), dragged) << "the resize went on after the release";
}

} // namespace
