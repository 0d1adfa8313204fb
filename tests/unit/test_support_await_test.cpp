#include "test_support.h"

#include <qcoro/qcorotimer.h>

#include <gtest/gtest.h>

#include <QDeadlineTimer>

#include <functional>
#include <memory>

using namespace std::chrono_literals;

namespace {

// Long past the caller's deadline even on a loaded machine, and short enough for a unit test.
constexpr auto kOutlastingRun = 1s;
constexpr auto kAwaitDeadline = 20ms;

// Runs for kOutlastingRun, then writes through the pointer it was given, as tasks under test write into
// the fixture and locals of the test that started them.
QCoro::Task<> outlastAndMark(QString* mark, std::shared_ptr<bool> ended)
{
    const QDeadlineTimer runFor(kOutlastingRun);
    while (!runFor.hasExpired())
        co_await QCoro::sleepFor(5ms);
    *mark = QStringLiteral("ended");
    *ended = true;
}

QCoro::Task<int> outlastAndAnswer(QString* mark, std::shared_ptr<bool> ended)
{
    co_await outlastAndMark(mark, std::move(ended));
    co_return 7;
}

} // namespace

TEST(AwaitHelper, ATimeOutIsReportedOnceTheTaskHasEnded)
{
    const struct {
        const char* name;
        std::function<void(QString*, std::shared_ptr<bool>)> await;
    } rows[] = {
        { "a task with a value",
            [](QString* mark, std::shared_ptr<bool> ended) {
                zq::test::await(outlastAndAnswer(mark, std::move(ended)), kAwaitDeadline);
            } },
        { "a task without one",
            [](QString* mark, std::shared_ptr<bool> ended) {
                zq::test::await(outlastAndMark(mark, std::move(ended)), kAwaitDeadline);
            } },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto ended = std::make_shared<bool>(false);
        {
            // What the task writes into is gone once this scope ends, as a test's objects are once it ends.
            const auto mark = std::make_unique<QString>();
            try {
                row.await(mark.get(), ended);
                ADD_FAILURE() << "await answered although the task outlasted its deadline";
            } catch (const std::runtime_error& error) {
                EXPECT_STREQ(error.what(), "task did not finish before the deadline");
            }
            EXPECT_EQ(*mark, QStringLiteral("ended")) << "await gave up while the task still ran";
        }
        // A task still running would now write into the freed scope (under the sanitizers: a report and the
        // end of the program) while the loop spins, as it would in the next test's waits.
        zq::test::waitUntil([&] { return *ended; });
        EXPECT_TRUE(*ended);
    }
}
