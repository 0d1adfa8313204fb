// Create-to-ready of one sub-window process, the round trip of one 2 KB message to it, and the memory of
// an idle sub-window. Run under an X server (scripts/bench does) so the child makes a real native window.
#include "app/window_entry.h"
#include "core/constants/window_messages.h"
#include "multi_window/host_protocol.h"
#include "multi_window/multi_window_client.h"
#include "multi_window/multi_window_host.h"

#include "bench_figures.h"

#include <QApplication>
#include <QCborMap>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

// Iterations of each benchmark below; with manual timing, only the span each iteration reports is
// counted.
constexpr int kRuns = 20;

// Drives a QCoro task to its end by pumping this thread's event loop, because the benchmarks run
// outside QApplication::exec(). The result comes back in an optional, which is empty when the task
// threw (the message goes to stderr) or when timeoutMs passed first.
template <typename T> std::optional<T> run(QCoro::Task<T> task, int timeoutMs = 15000)
{
    std::optional<T> value;
    bool done = false;
    auto wrapper = [](QCoro::Task<T> t, std::optional<T>* v, bool* d) -> QCoro::Task<> {
        // Catching here turns a failed call into an empty result instead of letting the exception
        // escape the wrapper coroutine. done is set on both paths, so the loop below stops either
        // way.
        try {
            v->emplace(co_await std::move(t));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "call failed: %s\n", e.what());
        }
        *d = true;
    }(std::move(task), &value, &done);
    QDeadlineTimer deadline(timeoutMs);
    while (!done && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    return value;
}

// run() keeps its value in std::optional<T>, which cannot hold void, so a Task<> is wrapped to
// yield true once it completes.
QCoro::Task<bool> finished(QCoro::Task<> task)
{
    co_await std::move(task);
    co_return true;
}

// Geometry and style of the sub-window; the numbers match the frame written into startText().
QCborMap frame()
{
    QCborMap options;
    options.insert(zq::mw::HostKey::left, 200.0);
    options.insert(zq::mw::HostKey::top, 100.0);
    options.insert(zq::mw::HostKey::width, 600.0);
    options.insert(zq::mw::HostKey::height, 200.0);
    options.insert(zq::mw::HostKey::frameless, true);
    return options;
}

// Reads a process's resident set size from Linux's /proc in MB: the line VmRSS: 40960 kB gives
// 40960 / 1024 = 40.0. It returns -1 when the file cannot be opened or has no such line, which is
// also what a pid of 0 gives.
double vmRssMb(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return -1;
}

// Pumps events for ms milliseconds so that pending work is handled before a measurement is taken.
void settle(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

using zq::bench::Figures;
using zq::bench::summarize;

// Start text for a timer sub-window that is already configured, with the same frame as frame().
QString startText()
{
    return QStringLiteral(
        R"({"type":"timer","state":{},"frame":{"left":200.0,"top":100.0,"width":600.0,"height":200.0},"bornConfigured":true})");
}

// Each iteration times one createWindow call, from the request until its controller arrives. The
// window is then closed outside the timed span, so the next iteration starts a fresh sub-window.
void BM_CreateToReady(benchmark::State& state)
{
    zq::mw::MultiWindowHost host;
    host.setExecutable(zq::subWindowProgram(QStringLiteral(ZQ_EXECUTABLE)));
    if (!host.start()) {
        state.SkipWithError("host did not start");
        return;
    }
    zq::mw::MultiWindowClient client(host.inProcessTransport());
    std::vector<double> samples;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        auto controller = run(client.createWindow(startText(), frame()));
        // nsecsElapsed gives finer steps than elapsed(). Google Benchmark's manual time is in
        // seconds, hence the division by 1000 on the next line.
        const double ms = clock.nsecsElapsed() / 1e6;
        state.SetIterationTime(ms / 1000.0);
        if (!controller) {
            state.SkipWithError("createWindow failed");
            return;
        }
        samples.push_back(ms);
        run(finished(controller->close()));
    }
    const Figures f = summarize(samples);
    state.counters["median_ms"] = f.median;
    state.counters["max_ms"] = f.max;
    std::printf("create-to-ready: median %.1f ms, max %.1f ms over %zu runs (target < 250 ms)\n", f.median, f.max,
        samples.size());
}

void BM_MessageRoundTrip2KB(benchmark::State& state)
{
    zq::mw::MultiWindowHost host;
    host.setExecutable(zq::subWindowProgram(QStringLiteral(ZQ_EXECUTABLE)));
    if (!host.start()) {
        state.SkipWithError("host did not start");
        return;
    }
    zq::mw::MultiWindowClient client(host.inProcessTransport());
    auto controller = run(client.createWindow(startText(), frame()));
    if (!controller) {
        state.SkipWithError("createWindow failed");
        return;
    }
    const int id = controller->windowId();
    // The wrapper {"text":""} is 11 characters long, so 2037 x's make the payload exactly 2048
    // characters.
    const QString payload = QStringLiteral(R"({"text":"%1"})").arg(QString(2048 - 11, QLatin1Char('x')));
    std::vector<double> samples;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        // One updateState call to the same window, timed until its answer comes back.
        auto answer = run(client.invokeMethod(id, zq::WindowMessage::updateState, payload));
        const double ms = clock.nsecsElapsed() / 1e6;
        state.SetIterationTime(ms / 1000.0);
        if (!answer) {
            state.SkipWithError("invokeMethod failed");
            return;
        }
        samples.push_back(ms);
    }
    const Figures f = summarize(samples);
    state.counters["median_ms"] = f.median;
    state.counters["max_ms"] = f.max;
    std::printf("round trip of a 2 KB message: median %.3f ms, max %.3f ms over %zu runs (target < 2 ms)\n", f.median,
        f.max, samples.size());

    // After the loop, a second of idle event handling lets the child settle before its memory is
    // read.
    settle(1000);
    // If the host has no process for the id, the lookup falls back to pid 0, which vmRssMb reports
    // as -1.
    const double rss = vmRssMb(host.processId(id).value_or(0));
    state.counters["idle_child_VmRSS_MB"] = rss;
    std::printf("VmRSS of one idle sub-window: %.1f MB (target < 40 MB)\n", rss);
    run(finished(controller->close()));
}

} // namespace

BENCHMARK(BM_CreateToReady)->Iterations(kRuns)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MessageRoundTrip2KB)->Iterations(kRuns)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("DISPLAY") ? "offscreen" : "xcb");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
