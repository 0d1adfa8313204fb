// How many lines the host writes about the strangers it refuses, whatever their number.
#include "multi_window/stranger_log.h"

#include "fake_multi_window_clock.h"
#include "test_support.h"

#include <QObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace std::chrono_literals;
using zq::mw::StrangerLog;

// The strangers a line accounts for: one, or the number a counting line gives.
int strangersIn(const QString& line)
{
    static const QRegularExpression counted(
        QStringLiteral("^\\[MultiWindow\\] Refused (\\d+) more connections without a line each$"));
    const auto match = counted.match(line);
    return match.hasMatch() ? match.captured(1).toInt() : 1;
}

TEST(StrangerLogTest, AFloodOfStrangersWritesAFewLinesThatCountThemAll)
{
    const struct {
        const char* name;
        int strangers;
        std::chrono::milliseconds apart;
        qsizetype lines;
    } rows[] = {
        { "a few, each its line", StrangerLog::linesPerSecond, 1ms, StrangerLog::linesPerSecond },
        { "a few a second, each its line", 30, 250ms, 30 },
        { "3000 in a minute", 3000, 20ms, StrangerLog::linesPerSecond + 6 },
        { "3000 at once", 3000, 0ms, StrangerLog::linesPerSecond + 1 },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto clock = std::make_shared<zq::FakeMultiWindowClock>();
        QObject context;
        StrangerLog strangers(clock, &context);
        const zq::test::LogCapture log;
        for (int i = 0; i < row.strangers; ++i) {
            strangers.refused(QStringLiteral("pid %1 is not our user").arg(i));
            clock->advance(row.apart);
        }
        // In steps: a callback the fake clock calls sees the end of the step as its time.
        for (int second = 0; second < 60; ++second)
            clock->advance(1s);
        const QStringList lines = log.lines();
        EXPECT_EQ(lines.size(), row.lines) << lines.mid(0, 12).join(QLatin1Char('\n')).toStdString();
        int accounted = 0;
        for (const QString& line : lines)
            accounted += strangersIn(line);
        EXPECT_EQ(accounted, row.strangers) << "every stranger is in a line or a count";
        EXPECT_EQ(lines.value(0), QStringLiteral("[MultiWindow] Refused connection: pid 0 is not our user"));

        // Once the flood is over, the next stranger has its own line again.
        strangers.refused(QStringLiteral("pid 7 is not our user"));
        EXPECT_EQ(
            log.lines().value(lines.size()), QStringLiteral("[MultiWindow] Refused connection: pid 7 is not our user"));
    }
}

} // namespace
