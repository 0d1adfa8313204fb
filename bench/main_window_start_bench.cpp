// Main window start seen from outside: the built program is started as a new user (its own HOME, data and
// runtime folders) and this process watches the X server for its main window to map, for its first
// non-blank pixels and for the last repaint before it stays still (the start-up page replaced by the
// Display tab), each from the moment the process was launched. Run under an X server with a window manager
// (scripts/bench does).
#include "window_pixels.h"

#include "bench_figures.h"
#include "new_user_environment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kRuns = 8;
/// How long the window must stay unchanged to count as painted for good; below the caret's blink period.
constexpr auto kQuiet = 300ms;

struct Sample {
    double mappedMs = 0;
    double firstPixelsMs = 0;
    double paintedMs = 0;
};

double msSince(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

std::optional<Sample> launchOnce(zq::test::WindowPixels& pixels, const char** failure)
{
    QTemporaryDir root;
    QProcess program;
    program.setProcessEnvironment(zq::test::newUserEnvironment(root.path()));
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    const auto launched = Clock::now();
    program.start(QStringLiteral(ZQ_EXECUTABLE), {});
    const auto stop = [&] {
        program.terminate();
        if (!program.waitForFinished(10000)) {
            program.kill();
            program.waitForFinished(5000);
        }
    };
    const auto deadline = launched + 20s;
    unsigned long window = 0;
    std::optional<Clock::time_point> mapped;
    while (!mapped && Clock::now() < deadline) {
        const auto info = pixels.display().find(QStringLiteral("Zelqorin"));
        if (info && info->viewable) {
            window = info->id;
            mapped = Clock::now();
        } else {
            QThread::usleep(500);
        }
    }
    if (!mapped) {
        *failure = "the main window never mapped";
        stop();
        return std::nullopt;
    }
    std::optional<Clock::time_point> firstPixels;
    while (!firstPixels && Clock::now() < deadline) {
        if (!zq::test::WindowPixels::isUniform(pixels.grab(window)))
            firstPixels = Clock::now();
        else
            QThread::usleep(500);
    }
    Clock::time_point painted;
    const bool still = firstPixels && !pixels.waitForStill(window, kQuiet, 20s, &painted).isNull();
    stop();
    if (!still) {
        *failure = "the main window never showed a still picture";
        return std::nullopt;
    }
    return Sample { msSince(launched, *mapped), msSince(launched, *firstPixels), msSince(launched, painted) };
}

using zq::bench::Figures;
using zq::bench::summarize;

void BM_MainWindowStartToPainted(benchmark::State& state)
{
    zq::test::WindowPixels pixels;
    if (!pixels.isOpen()) {
        state.SkipWithError("needs an X display (run under xvfb-run with scripts/with-wm)");
        return;
    }
    std::vector<double> mapped;
    std::vector<double> first;
    std::vector<double> painted;
    for (auto _ : state) {
        const char* failure = nullptr;
        const auto sample = launchOnce(pixels, &failure);
        if (!sample) {
            state.SkipWithError(failure);
            break;
        }
        state.SetIterationTime(sample->paintedMs / 1000.0);
        mapped.push_back(sample->mappedMs);
        first.push_back(sample->firstPixelsMs);
        painted.push_back(sample->paintedMs);
    }
    if (painted.empty())
        return;
    const Figures m = summarize(mapped);
    const Figures f = summarize(first);
    const Figures p = summarize(painted);
    state.counters["painted_median_ms"] = p.median;
    state.counters["painted_max_ms"] = p.max;
    std::printf("new user, %zu runs, from launch: window mapped median %.1f ms, max %.1f ms; first non-blank pixels "
                "median %.1f ms, max %.1f ms; last repaint before %lld ms of stillness (the main page painted) "
                "median %.1f ms, max %.1f ms (target < 400 ms)\n",
        painted.size(), m.median, m.max, f.median, f.max, static_cast<long long>(kQuiet.count()), p.median, p.max);
}

} // namespace

BENCHMARK(BM_MainWindowStartToPainted)->Iterations(kRuns)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
