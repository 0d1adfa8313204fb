/*
 * Pins TimerState's value rules: the JSON text of the overlay payload, the clamping copyWith
 * applies to a set of changes, and the short labels shown for preset durations. Every case starts
 * from a default-built state, whose duration and remaining time are both 300 seconds.
 */
#include "features/timer/domain/timer_state.h"

#include "test_support.h"

#include <gtest/gtest.h>

using zq::TimerState;
using zq::TimerStatus;

namespace {

TEST(TimerState, PayloadKeepsItsKeyOrderAndWritesRealsAsReals)
{
    const TimerState state;
    // The dump is compared as text, so both the key order and 44.0 rather than 44 count.
    EXPECT_EQ(state.toOverlayPayload().dump(),
        R"({"remainingSeconds":300,"durationSeconds":300,"status":"idle","fontFamily":"Roboto","fontSize":44.0,)"
        R"("color":"#E8E4DD","opacity":0.75})");

    const auto finished = state.copyWith({ .durationSeconds = 90,
        .remainingSeconds = 0,
        .status = TimerStatus::finished,
        .fontFamily = QStringLiteral("Noto Sans"),
        .fontSize = 60.5,
        .color = QStringLiteral("#FF0000"),
        .opacity = 1.0 });
    EXPECT_EQ(finished.toOverlayPayload().dump(),
        R"({"remainingSeconds":0,"durationSeconds":90,"status":"finished","fontFamily":"Noto Sans","fontSize":60.5,)"
        R"("color":"#FF0000","opacity":1.0})");
}

TEST(TimerState, CopyWithClampsDurationThenRemaining)
{
    struct Row {
        const char* name;
        TimerState::Changes changes;
        int duration;
        int remaining;
    };
    // Duration is clamped to 0..5999 first, then remaining to 0..duration. With duration 100 and
    // the default remaining of 300, remaining becomes 100. Changes hold 64-bit values, so 2^40
    // clamps to 5999 instead of wrapping.
    const Row rows[] = {
        { "duration above the top", { .durationSeconds = 7200, .remainingSeconds = 7200 }, 5999, 5999 },
        { "duration below 0", { .durationSeconds = -5 }, 0, 0 },
        { "remaining above a new duration", { .durationSeconds = 100 }, 100, 100 },
        { "remaining below 0", { .remainingSeconds = -1 }, 300, 0 },
        { "remaining above the present duration", { .remainingSeconds = 301 }, 300, 300 },
        { "64-bit sums do not wrap", { .durationSeconds = qint64(1) << 40, .remainingSeconds = -(qint64(1) << 40) },
            5999, 0 },
        { "untouched", {}, 300, 300 },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto next = TimerState().copyWith(row.changes);
        EXPECT_EQ(next.durationSeconds, row.duration);
        EXPECT_EQ(next.remainingSeconds, row.remaining);
    }
}

TEST(TimerState, PresetLabels)
{
    struct Row {
        qint64 seconds;
        const char* label;
    };
    // Under a minute reads as seconds, whole minutes as "N min", and the rest as minutes with
    // two-digit seconds. Negatives read as 0s.
    const Row rows[] = { { 45, "45s" }, { 0, "0s" }, { 60, "1 min" }, { 90, "1:30" }, { 65, "1:05" }, { 600, "10 min" },
        { 300, "5 min" }, { 5999, "99:59" }, { -3, "0s" } };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.seconds);
        EXPECT_EQ(TimerState::formatPresetLabel(row.seconds), QString::fromLatin1(row.label));
    }
}

} // namespace
