/*
 * Table test for formatMmSs: minutes and seconds are padded to two digits, minutes run past 99
 * without a cap, and a negative count shows as 00:00.
 */
#include "core/utils/time_format.h"

#include "test_support.h"

#include <gtest/gtest.h>

// Readable QString values in failure messages.
namespace {

TEST(TimeFormat, FormatMmSs)
{
    struct Row {
        qint64 seconds;
        const char* text;
    } rows[] = {
        { 0, "00:00" },
        { 5, "00:05" },
        { 59, "00:59" },
        { 60, "01:00" },
        { 65, "01:05" },
        { 3599, "59:59" },
        { 3600, "60:00" },
        { 5999, "99:59" },
        { 6000, "100:00" },
        { -1, "00:00" },
    };
    for (const auto& r : rows)
        EXPECT_EQ(zq::formatMmSs(r.seconds), QString::fromLatin1(r.text)) << r.seconds;
}

} // namespace
