// Keystroke to overlay: the main window runs in this process as the program's entry runs it (real host,
// real overlay processes of the built program), the "message" overlay is shown, and each of 50 keys typed
// through XTest into the message field is timed from the key's send to the overlay window's pixels changing
// on the X server. Keys alternate between runs of typed letters and backspaces so every key changes the text.
// Run under an X server with a window manager (scripts/bench does).
#include "app/app_startup_widget.h"
#include "app/main_window_frame.h"
#include "app/main_window_program.h"
#include "app/window_entry.h"
#include "app/zelqorin_app.h"
#include "core/constants/app_constants.h"
#include "core/database/app_database.h"
#include "core/providers/provider_registry.h"
#include "features/message/presentation/message_notifier.h"
#include "shared/services/platform/platform_hotkey_service.h"
#include "shared/services/platform/platform_overlay_service.h"
#include "shared/services/platform/x11/x11_hotkey_service.h"
#include "shared/services/platform/x11/x11_overlay_service.h"

#include "fake_input.h"
#include "window_pixels.h"

#include "bench_figures.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

// After Qt: X11 headers define macros such as None and Bool.
#include <X11/keysym.h>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kKeys = 50;
/// Letters typed before as many backspaces take them off again.
constexpr int kRun = 12;

bool spinUntil(const std::function<bool()>& done, std::chrono::milliseconds deadline)
{
    QDeadlineTimer timer(deadline);
    while (!done()) {
        if (timer.hasExpired())
            return done();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

bool finish(QCoro::Task<> task, std::chrono::milliseconds deadline)
{
    bool done = false;
    auto wrapper = [](QCoro::Task<> t, bool* d) -> QCoro::Task<> {
        co_await std::move(t);
        *d = true;
    }(std::move(task), &done);
    return spinUntil([&] { return done; }, deadline);
}

/// The Display tab's message field, which feeds the notifier on every change.
QWidget* messageField(zq::MainWindowProgram& program)
{
    return program.window().findChild<QWidget*>(QStringLiteral("messageField"));
}

using zq::bench::Figures;
using zq::bench::summarize;

void BM_MessageKeystrokeToOverlayPixels(benchmark::State& state)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") || QGuiApplication::platformName() != QLatin1String("xcb")) {
        state.SkipWithError("needs an X display (run under xvfb-run with scripts/with-wm)");
        return;
    }
    zq::test::FakeInput input;
    zq::test::WindowPixels pixels;
    QTemporaryDir home;
    if (!input.isOpen() || !pixels.isOpen() || !home.isValid()) {
        state.SkipWithError("no XTest, X connection or temporary folder");
        return;
    }
    // A steady caret: only the overlay's repaint may change its pixels, and nothing blinks in the field.
    QApplication::setCursorFlashTime(0);
    zq::platform::platformOverlayService = std::make_unique<zq::platform::X11OverlayService>();
    zq::platform::setPlatformHotkeyService(std::make_unique<zq::platform::X11HotkeyService>());
    zq::ProviderRegistry registry;
    const QString folder = home.path();
    registry.override<zq::db::AppDatabase>(
        [folder](zq::ProviderRegistry&) { return std::make_unique<zq::db::AppDatabase>(folder); });

    std::vector<double> samples;
    const char* failure = nullptr;
    {
        zq::MainWindowProgram program(registry);
        program.start(zq::subWindowProgram(QStringLiteral(ZQ_EXECUTABLE)));
        zq::ui::AppStartupWidget* startup = program.rootView()->startupWidget();
        auto& message = registry.get<zq::MessageNotifier>();
        QWidget* field = nullptr;
        unsigned long overlay = 0;
        const QString title = zq::AppConstants::overlayTitle(QStringLiteral("message"));
        if (!spinUntil([&] { return startup->page() == zq::ui::AppStartupWidget::Page::Main; }, 30s))
            failure = "the main page never came";
        else if (!(field = messageField(program)))
            failure = "no message field";
        else if (!finish(message.toggleOverlay(), 30s) || !message.isOverlayVisible())
            failure = "the message overlay did not show";
        else if (!spinUntil(
                     [&] {
                         const auto info = pixels.display().find(title);
                         return info && info->viewable && (overlay = info->id);
                     },
                     20s))
            failure = "the message overlay window never mapped";
        else if (!input.focus(field))
            failure = "the message field never got the keyboard focus";
        // The loop does not run once an error is set.
        if (failure)
            state.SkipWithError(failure);

        int typed = 0;
        bool erasing = false;
        for (auto _ : state) {
            const QImage before = pixels.waitForStill(overlay, 80ms, 10s);
            if (before.isNull()) {
                failure = "the overlay never settled";
                state.SkipWithError(failure);
                break;
            }
            if (!erasing && typed == kRun)
                erasing = true;
            else if (erasing && typed == 0)
                erasing = false;
            const unsigned long key = erasing ? XK_BackSpace : static_cast<unsigned long>('a' + typed % 26);
            const auto sent = Clock::now();
            input.tap(key);
            const QImage after = pixels.waitForChange(overlay, before, 5s, 200us);
            const auto seen = Clock::now();
            if (after.isNull()) {
                failure = "the overlay did not change after a key";
                state.SkipWithError(failure);
                break;
            }
            typed += erasing ? -1 : 1;
            const double ms = std::chrono::duration<double, std::milli>(seen - sent).count();
            state.SetIterationTime(ms / 1000.0);
            samples.push_back(ms);
        }
        program.window().close();
    }
    registry.dispose();
    zq::platform::setPlatformHotkeyService(nullptr);
    zq::platform::platformOverlayService.reset();
    if (failure)
        return;
    const Figures f = summarize(samples);
    state.counters["median_ms"] = f.median;
    state.counters["max_ms"] = f.max;
    std::printf("key sent to the message overlay's pixels changed: median %.1f ms, max %.1f ms over %zu keys "
                "(target < 30 ms; one frame is 16.7 ms)\n",
        f.median, f.max, samples.size());
}

} // namespace

BENCHMARK(BM_MessageKeystrokeToOverlayPixels)->Iterations(kKeys)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("DISPLAY") ? "offscreen" : "xcb");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zelqorin"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
