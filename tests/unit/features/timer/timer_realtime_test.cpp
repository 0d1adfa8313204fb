#include "features/timer/presentation/timer_notifier.h"

#include "../feature_test_support.h"

#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

using namespace std::chrono_literals;

namespace {

class TimerRealTimeTest : public zq::test::FeatureFixture {
protected:
    TimerRealTimeTest() { fakeClock = false; }
};

// On the real clock: the event loop is blocked for 2 s in the middle of a 5 s countdown. The ticks that
// fell due meanwhile follow at once, and the fifth tick still comes at 5 s after the start.
TEST_F(TimerRealTimeTest, AFiveSecondCountdownSurvivesATwoSecondStall)
{
    auto& timer = registry.get<zq::TimerNotifier>();
    drainDatabase();
    timer.setDuration(5);

    QElapsedTimer elapsed;
    qint64 finishedAt = -1;
    QList<int> remaining;
    QObject::connect(&timer, &zq::TimerNotifier::stateChanged, [&](const zq::TimerState& s) {
        remaining << s.remainingSeconds;
        if (s.status == zq::TimerStatus::finished && finishedAt < 0)
            finishedAt = elapsed.elapsed();
    });
    QTimer stall;
    stall.setSingleShot(true);
    stall.setTimerType(Qt::PreciseTimer);
    QObject::connect(&stall, &QTimer::timeout, [] {
        QElapsedTimer blocked;
        blocked.start();
        while (blocked.elapsed() < 2000)
            QThread::msleep(5);
    });

    elapsed.start();
    timer.start();
    stall.start(2500ms);
    ASSERT_TRUE(zq::test::waitUntil([&] { return finishedAt >= 0; }, 15s));

    EXPECT_EQ(remaining, (QList<int> { 5, 4, 3, 2, 1, 0 }));
    EXPECT_NEAR(double(finishedAt), 5000.0, 100.0);
}

} // namespace
