#include "core/utils/spawn.h"

#include "test_support.h"

#include <QTimer>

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
    zq::spawn(failAfterAWait(), QStringLiteral("[TimerNotifier]"), QStringLiteral("start"));
    ASSERT_TRUE(zq::test::waitUntil([&] { return !log.lines().isEmpty(); }));
    EXPECT_EQ(log.lines().value(0), QStringLiteral("[TimerNotifier] start error: boom"));
}

} // namespace
