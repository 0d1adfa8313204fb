// A real 60-second countdown while the event loop is blocked for 30 ms every 200 ms, beside plain QTimers
// counting the same 60 ticks: how late each one's last tick comes against its due time (start + 60 s).
// Run twice: with the stalls starting together with the clocks, so every due time meets a stall that has
// just begun (the worst case: no tick can run inside a blocked loop), and with the stalls offset by 100 ms.
#include "core/database/app_database.h"
#include "core/providers/provider_registry.h"
#include "fake_overlay_window_port.h"
#include "features/timer/presentation/timer_notifier.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>

namespace {

constexpr int kSeconds = 60;
constexpr int kStallEveryMs = 200;
constexpr int kStallMs = 30;

struct Lateness {
    std::optional<qint64> last;
    qint64 worst = 0;
    int ticks = 0;

    void tick(qint64 now)
    {
        ++ticks;
        const qint64 late = now - qint64(ticks) * 1000;
        worst = std::max(worst, late);
        if (ticks == kSeconds)
            last = late;
    }
};

void BM_CountdownDrift(benchmark::State& state)
{
    const int stallPhaseMs = int(state.range(0));
    QTemporaryDir folder;
    zq::ProviderRegistry registry;
    const QString path = folder.path();
    registry.override<zq::db::AppDatabase>(
        [path](zq::ProviderRegistry&) { return std::make_unique<zq::db::AppDatabase>(path); });
    registry.override<zq::OverlayWindowPort>(
        [](zq::ProviderRegistry&) { return std::make_unique<zq::FakeOverlayWindowPort>(); });

    for (auto _ : state) {
        registry.reset<zq::TimerNotifier>();
        auto& timer = registry.get<zq::TimerNotifier>();
        timer.setDuration(kSeconds);
        QElapsedTimer clock;

        Lateness countdown;
        QObject::connect(&timer, &zq::TimerNotifier::stateChanged, [&](const zq::TimerState& s) {
            const bool ticked = s.status == zq::TimerStatus::finished
                || (s.status == zq::TimerStatus::running && s.remainingSeconds < kSeconds - countdown.ticks);
            if (ticked)
                countdown.tick(clock.elapsed());
        });

        // The periodic timer keeps its own schedule unless it falls a whole interval behind.
        Lateness periodic;
        QTimer plain;
        QObject::connect(&plain, &QTimer::timeout, [&] {
            periodic.tick(clock.elapsed());
            if (periodic.ticks == kSeconds)
                plain.stop();
        });
        // Started again for 1000 ms after every tick: each tick's lateness adds up.
        Lateness rearmed;
        QTimer again;
        again.setSingleShot(true);
        QObject::connect(&again, &QTimer::timeout, [&] {
            rearmed.tick(clock.elapsed());
            if (rearmed.ticks < kSeconds)
                again.start(1000);
        });

        QTimer stall;
        stall.setTimerType(Qt::PreciseTimer);
        QObject::connect(&stall, &QTimer::timeout, [] {
            QElapsedTimer blocked;
            blocked.start();
            while (blocked.elapsed() < kStallMs) { }
        });
        QTimer stallStart;
        stallStart.setSingleShot(true);
        stallStart.setTimerType(Qt::PreciseTimer);
        QObject::connect(&stallStart, &QTimer::timeout, [&] { stall.start(kStallEveryMs); });

        clock.start();
        timer.start();
        plain.start(1000);
        again.start(1000);
        stallStart.start(stallPhaseMs);
        while (!countdown.last || !periodic.last || !rearmed.last) {
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
            if (clock.elapsed() > (kSeconds + 30) * 1000)
                break;
        }
        stall.stop();
        state.SetIterationTime(double(clock.elapsed()) / 1000.0);

        const auto ms = [](const Lateness& l) { return l.last ? double(*l.last) : -1e9; };
        state.counters["countdown_last_late_ms"] = ms(countdown);
        state.counters["countdown_worst_late_ms"] = double(countdown.worst);
        state.counters["qtimer_periodic_last_late_ms"] = ms(periodic);
        state.counters["qtimer_rearmed_last_late_ms"] = ms(rearmed);
        std::printf("60 s, event loop blocked %d ms every %d ms, first stall at +%d ms:\n", kStallMs, kStallEveryMs,
            stallPhaseMs);
        std::printf("  countdown:                   last tick %+.0f ms (worst tick %lld ms late), %d ticks "
                    "(target < 20 ms)\n",
            ms(countdown), static_cast<long long>(countdown.worst), countdown.ticks);
        std::printf("  QTimer 1000 ms periodic:     last tick %+.0f ms\n", ms(periodic));
        std::printf("  QTimer 1000 ms re-armed:     last tick %+.0f ms\n", ms(rearmed));
        std::fflush(stdout);
    }
}

} // namespace

BENCHMARK(BM_CountdownDrift)
    ->Arg(0)
    ->Arg(100)
    ->ArgName("stall_phase_ms")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
