// The board editor seen from outside, through the real host and its own process: the time from
// WindowService::openEditor to the editor's first painted picture on the X server, and the time from an
// XTest pointer motion during a piece drag to the editor's pixels changing. Run under an X server with a
// window manager (scripts/bench does).
#include "app/window_entry.h"
#include "core/constants/app_constants.h"
#include "multi_window/multi_window_client.h"
#include "multi_window/multi_window_host.h"
#include "shared/services/window_service.h"

#include "bench_figures.h"
#include "window_pixels.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QWidget>

#include <benchmark/benchmark.h>

// After Qt: Xlib defines macros such as None and Bool.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

using namespace std::chrono_literals;
using zq::bench::Clock;
using zq::bench::Figures;
using zq::bench::msSince;
using zq::bench::summarize;

constexpr int kOpenRuns = 8;
constexpr int kMoves = 40;
using std::chrono::microseconds;

// Runs the event loop for up to ms milliseconds, 1 by default; this is what drives the open and
// close coroutines forward.
void spin(int ms = 1) { QCoreApplication::processEvents(QEventLoop::AllEvents, ms); }

// Catches the failure inside the coroutine and prints it. The result callback ignores its JSON.
QCoro::Task<> openTask(zq::WindowService* service)
{
    try {
        co_await service->openEditor(std::nullopt, QStringLiteral("en"), [](nlohmann::ordered_json) {});
    } catch (const std::exception& e) {
        std::fprintf(stderr, "openEditor failed: %s\n", e.what());
    }
}

// Takes the client by value, so the coroutine frame holds its own client. Exceptions are swallowed
// because the close also ends the child's connection.
QCoro::Task<> closeTask(zq::mw::MultiWindowClient client, int id)
{
    try {
        co_await client.controller(id).close();
    } catch (...) {
        // The child drops the connection as it goes.
    }
}

// Members are built in declaration order: host comes before client, so host.inProcessTransport()
// is valid in the initializer list.
struct Fixture {
    Fixture()
        : client(host.inProcessTransport())
    {
        host.setExecutable(zq::subWindowProgram(QStringLiteral(ZQ_EXECUTABLE)));
        started = host.start();
        mainWindow.setWindowTitle(QStringLiteral("Main"));
        host.setMainWindow(&mainWindow);
        client = zq::mw::MultiWindowClient(host.inProcessTransport());
        service = std::make_unique<zq::WindowService>(client, nullptr);
        service->watchHost(&host);
    }

    /// Opens an editor and answers its X window once it shows a picture; 0 after 20 s.
    unsigned long openAndWaitForPaint(double* ms)
    {
        const auto from = Clock::now();
        // The task is held but not awaited; spin() below moves it along.
        auto opening = openTask(service.get());
        Q_UNUSED(opening);
        // Polls about once per millisecond of event processing. A window counts only once it is
        // viewable and its grab is not uniform, so a mapped but blank window does not stop the
        // clock.
        while (msSince(from) < 20000) {
            spin();
            const auto info = pixels.display().find(title);
            if (info && info->viewable && !zq::test::WindowPixels::isUniform(pixels.grab(info->id))) {
                *ms = msSince(from);
                return info->id;
            }
        }
        return 0;
    }

    void closeEditor()
    {
        const auto id = service->editorWindowId();
        if (!id)
            return;
        auto closing = closeTask(client, *id);
        Q_UNUSED(closing);
        const auto from = Clock::now();
        // Waits up to 10 s, 5 ms at a time, for the service to drop its editor id, so the next
        // open again starts from no editor.
        while (service->editorWindowId() && msSince(from) < 10000)
            spin(5);
    }

    const QString title = zq::AppConstants::overlayTitle(QStringLiteral("editor"));
    zq::mw::MultiWindowHost host;
    QWidget mainWindow;
    zq::mw::MultiWindowClient client;
    std::unique_ptr<zq::WindowService> service;
    zq::test::WindowPixels pixels;
    bool started = false;
};

// Each iteration opens, times and closes the editor, so every sample is a fresh open. It skips
// when the host did not start or there is no X display.
void BM_OpenEditorToFirstPaint(benchmark::State& state)
{
    Fixture f;
    if (!f.started || !f.pixels.isOpen()) {
        state.SkipWithError("needs an X display and the host");
        return;
    }
    std::vector<double> samples;
    for (auto _ : state) {
        double ms = 0;
        if (!f.openAndWaitForPaint(&ms)) {
            state.SkipWithError("the editor never painted");
            return;
        }
        state.SetIterationTime(ms / 1000.0);
        samples.push_back(ms);
        f.closeEditor();
    }
    const Figures s = summarize(samples);
    state.counters["median_ms"] = s.median;
    state.counters["max_ms"] = s.max;
    std::printf("openEditor to the editor's first painted picture: median %.1f ms, max %.1f ms over %zu runs "
                "(target < 250 ms)\n",
        s.median, s.max, samples.size());
}

void BM_DraggedPieceFollowsThePointer(benchmark::State& state)
{
    Fixture f;
    // A second X connection, used only to send XTest events.
    Display* display = XOpenDisplay(nullptr);
    int event = 0, error = 0, major = 0, minor = 0;
    if (!f.started || !f.pixels.isOpen() || !display || !XTestQueryExtension(display, &event, &error, &major, &minor)) {
        state.SkipWithError("needs an X display with XTest and the host");
        if (display)
            XCloseDisplay(display);
        return;
    }
    double ms = 0;
    const unsigned long window = f.openAndWaitForPaint(&ms);
    if (!window) {
        state.SkipWithError("the editor never painted");
        XCloseDisplay(display);
        return;
    }
    // Waits until the window has held still for 300 ms (within 10 s), so start-up repaints are not
    // taken for drag responses.
    f.pixels.waitForStill(window, 300ms, 10s);
    const QPoint origin = f.pixels.display().find(f.title)->rect.topLeft();
    const auto move = [&](QPoint p) {
        XTestFakeMotionEvent(display, -1, p.x(), p.y(), CurrentTime);
        XFlush(display);
    };
    // The white pawn on e2 of the 500 px board under the 33 px title bar, taken with the hand.
    const QPoint e2 = origin + QPoint(16 + 281, 33 + 16 + 406);
    // With the window's top-left at (100, 50), e2 is (100 + 297, 50 + 455) = (397, 505).
    move(e2);
    f.pixels.waitForStill(window, 100ms, 5s);
    // Button 1 is pressed on the pawn, then the pointer moves 20 px up to begin the drag. The
    // settled picture after that is the first baseline.
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XFlush(display);
    move(e2 + QPoint(0, -20));
    QImage previous = f.pixels.waitForStill(window, 100ms, 5s);
    std::vector<double> samples;
    int n = 0;
    for (auto _ : state) {
        // Back and forth over the board, 37 px a step: every motion moves the drawn piece.
        const QPoint to = origin + QPoint(16 + 100 + (n % 8) * 37, 33 + 16 + 150 + (n % 2) * 30);
        ++n;
        const auto from = Clock::now();
        move(to);
        const QImage changed = f.pixels.waitForChange(window, previous, 2000ms, microseconds(100));
        const double t = msSince(from);
        // A null image means no change within 2000 ms; the benchmark stops there rather than
        // timing the remaining moves.
        if (changed.isNull()) {
            state.SkipWithError("the dragged piece did not follow");
            break;
        }
        state.SetIterationTime(t / 1000.0);
        samples.push_back(t);
        // The next baseline is the picture once it has been still for 30 ms, not a frame caught
        // mid-repaint.
        previous = f.pixels.waitForStill(window, 30ms, 2s);
    }
    // The button is released before the editor is closed, so the drag ends on the same connection
    // that began it.
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XFlush(display);
    XCloseDisplay(display);
    f.closeEditor();
    // With no samples, because the first move failed, nothing is summarized or printed.
    if (samples.empty())
        return;
    const Figures s = summarize(samples);
    state.counters["median_ms"] = s.median;
    state.counters["max_ms"] = s.max;
    std::printf("XTest motion during a piece drag to the editor's pixels changed: median %.2f ms, max %.2f ms over "
                "%zu moves (target < 20 ms)\n",
        s.median, s.max, samples.size());
}

} // namespace

// UseManualTime makes the reported times the SetIterationTime values, not the wall time of each
// iteration with its waits and closes.
BENCHMARK(BM_OpenEditorToFirstPaint)->Iterations(kOpenRuns)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DraggedPieceFollowsThePointer)->Iterations(kMoves)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // An explicit platform setting is kept. Otherwise xcb is chosen when DISPLAY is set and
    // offscreen when it is not.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("DISPLAY") ? "offscreen" : "xcb");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
