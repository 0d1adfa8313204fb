/*
 * Pins the text forms in which timer settings are stored and read back: presets as a JSON array of
 * seconds, the extend step as a positive whole number, and the sound switch as a flag. Each decode
 * test runs a table of stored strings under SCOPED_TRACE, so a failure names its row.
 */
#include "features/timer/data/timer_settings.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <stdexcept>

using zq::TimerSettings;

namespace {

TEST(TimerSettings, PresetsAreStoredAsACompactJsonArray)
{
    EXPECT_EQ(TimerSettings::encodePresets({ 60, 180, 300, 600 }), QStringLiteral("[60,180,300,600]"));
    EXPECT_EQ(TimerSettings::encodePresets({}), QStringLiteral("[]"));
}

TEST(TimerSettings, PresetsReadBackByTheLooserRules)
{
    struct Row {
        const char* name;
        const char* stored;
        std::optional<QList<int>> expected;
    };
    // In the first row, 90.7 reads as 90 and -5 is dropped, leaving 30, 30, 90 in order. A list
    // left with nothing, as with [0] or [0.9], reads as no presets rather than an empty list.
    // Values past the top, even ones beyond 64 bits, become 5999.
    const Row rows[] = {
        { "fractions dropped, negatives dropped, sorted, duplicates kept", "[90.7,-5,30,30]",
            QList<int> { 30, 30, 90 } },
        { "empty array", "[]", std::nullopt },
        { "only zero", "[0]", std::nullopt },
        { "below one second", "[0.9]", std::nullopt },
        { "more than six kept", "[1,2,3,4,5,6,7]", QList<int> { 1, 2, 3, 4, 5, 6, 7 } },
        { "huge values read as the longest duration", "[1e300,18446744073709551615,60]",
            QList<int> { 60, 5999, 5999 } },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(TimerSettings::decodePresets(QString::fromLatin1(row.stored)), row.expected);
    }
}

TEST(TimerSettings, PresetsThatDoNotParseFailAsAWhole)
{
    // An element that is not a number, or a document that is not an array, makes the whole decode
    // throw rather than skip that element.
    const char* rows[] = { "not json", "{\"a\":1}", "60", "[60,\"90\"]", "[60,null]", "[[60]]", "" };
    for (const char* stored : rows) {
        SCOPED_TRACE(stored);
        EXPECT_THROW(TimerSettings::decodePresets(QString::fromLatin1(stored)), std::exception);
    }
}

TEST(TimerSettings, ExtendStepAndSoundSwitchReadBack)
{
    struct Row {
        const char* stored;
        std::optional<int> expected;
    };
    // Only positive whole numbers read back: 2147483648 clamps to 5999, while the twenty-digit
    // string reads as nothing.
    const Row rows[] = { { "60", 60 }, { "90", 90 }, { "abc", std::nullopt }, { "0", std::nullopt },
        { "-30", std::nullopt }, { "1.5", std::nullopt }, { "", std::nullopt }, { "2147483648", 5999 },
        { "99999999999999999999", std::nullopt } };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.stored);
        EXPECT_EQ(TimerSettings::decodeExtendSeconds(QString::fromLatin1(row.stored)), row.expected);
    }

    EXPECT_TRUE(TimerSettings::decodeSoundEnabled(QStringLiteral("true")));
    // Only the exact lowercase text counts as on.
    EXPECT_FALSE(TimerSettings::decodeSoundEnabled(QStringLiteral("TRUE")));
    EXPECT_FALSE(TimerSettings::decodeSoundEnabled(QStringLiteral("yes")));
    EXPECT_FALSE(TimerSettings::decodeSoundEnabled(QStringLiteral("false")));
}

} // namespace
