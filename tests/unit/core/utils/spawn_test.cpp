#include "core/utils/spawn.h"

#include "core/constants/log_tags.h"
#include "test_support.h"

#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotimer.h>

#include <gtest/gtest.h>

namespace {

QCoro::Task<> failAfterAWait()
{
    QTimer t;
    t.start(1);
    co_await t;
    throw std::runtime_error("boom");
}

TEST(Spawn, ErrorOfUnawaitedTaskIsLoggedWithTag)
{
    zq::test::LogCapture log;
    zq::spawn(failAfterAWait(), zq::LogTag::timerNotifier, QStringLiteral("start"));
    ASSERT_TRUE(zq::test::waitUntil([&] { return !log.lines().isEmpty(); }));
    EXPECT_EQ(log.lines().value(0), QStringLiteral("[TimerNotifier] start error: boom"));
}

QCoro::Task<> awaitAFailingWorker(QThreadPool* pool)
{
    co_await QtConcurrent::run(pool, [] { throw std::runtime_error("No space left on device"); });
}

TEST(Spawn, AWorkersErrorKeepsItsOwnText)
{
    // The future wraps a worker's exception; the line names the original, not "std::exception".
    // A pool of its own: an idle thread left in the global pool changes where other tests' jobs run.
    QThreadPool pool;
    zq::test::LogCapture log;
    zq::spawn(awaitAFailingWorker(&pool), zq::LogTag::library, QStringLiteral("export"));
    ASSERT_TRUE(zq::test::waitUntil([&] { return !log.lines().isEmpty(); }));
    EXPECT_EQ(log.lines().value(0), QStringLiteral("[Library] export error: No space left on device"));
}

} // namespace
