// A real 60-second countdown while the event loop is blocked for 30 ms every 200 ms, beside a plain 1000 ms
// QTimer counting the same 60 ticks: how late each one's last tick comes against its due time.
#include "core/database/app_database.h"
#include "core/providers/provider_registry.h"
#include "features/common/fake_overlay_window_port.h"
#include "features/timer/presentation/timer_notifier.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

constexpr int kSeconds = 60;
constexpr int kStallEveryMs = 200;
constexpr int kStallMs = 30;

void BM_CountdownDrift(benchmark::State& state)
{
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
        qint64 countdownLast = -1;
        qint64 countdownWorst = 0;
        int countdownTicks = 0;
        QObject::connect(&timer, &zq::TimerNotifier::stateChanged, [&](const zq::TimerState& s) {
            if (s.status != zq::TimerStatus::running && s.status != zq::TimerStatus::finished)
                return;
            const int tick = kSeconds - s.remainingSeconds;
            if (tick <= countdownTicks)
                return;
            countdownTicks = tick;
            const qint64 late = clock.elapsed() - qint64(tick) * 1000;
            countdownWorst = std::max(countdownWorst, late);
            if (s.status == zq::TimerStatus::finished)
                countdownLast = late;
        });

        QTimer plain;
        int plainTicks = 0;
        qint64 plainLast = -1;
        QObject::connect(&plain, &QTimer::timeout, [&] {
            if (++plainTicks == kSeconds) {
                plainLast = clock.elapsed() - qint64(kSeconds) * 1000;
                plain.stop();
            }
        });

        QTimer stall;
        stall.setTimerType(Qt::PreciseTimer);
        QObject::connect(&stall, &QTimer::timeout, [] {
            QElapsedTimer blocked;
            blocked.start();
            while (blocked.elapsed() < kStallMs) {
            }
        });

        clock.start();
        timer.start();
        plain.start(1000);
        stall.start(kStallEveryMs);
        while (countdownLast < 0 || plainLast < 0) {
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
            if (clock.elapsed() > (kSeconds + 30) * 1000)
                break;
        }
        stall.stop();
        state.SetIterationTime(double(clock.elapsed()) / 1000.0);

        state.counters["countdown_last_tick_late_ms"] = double(countdownLast);
        state.counters["countdown_worst_tick_late_ms"] = double(countdownWorst);
        state.counters["plain_qtimer_last_tick_late_ms"] = double(plainLast);
        std::printf("60 s countdown, event loop blocked %d ms every %d ms:\n", kStallMs, kStallEveryMs);
        std::printf("  countdown: last tick %lld ms late (worst tick %lld ms late), %d ticks (target < 20 ms)\n",
            static_cast<long long>(countdownLast), static_cast<long long>(countdownWorst), countdownTicks);
        std::printf("  plain 1000 ms QTimer: tick %d %lld ms late\n", plainTicks, static_cast<long long>(plainLast));
    }
}

} // namespace

BENCHMARK(BM_CountdownDrift)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
