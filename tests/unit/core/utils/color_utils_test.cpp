/*
 * Table tests for parsing a hex colour text into an ARGB value, checking both the value and
 * whether one warning line is logged. A failed parse gives opaque white, 0xFFFFFFFF. A text of the
 * wrong length falls back without a log line. A text of six or eight characters with a bad
 * character is logged.
 */
#include "core/utils/color_utils.h"

#include "test_support.h"

#include <gtest/gtest.h>

// Readable QString values in failure messages.
namespace {

TEST(ColorUtils, FromHex)
{
    // Six digits get alpha FF in front; eight digits carry their own alpha first.
    struct Row {
        const char* name;
        const char* text;
        quint32 argb;
        bool logged;
    } rows[] = {
        { "six digits", "#E8E4DD", 0xFFE8E4DD, false },
        { "lower case", "#e8e4dd", 0xFFE8E4DD, false },
        { "no hash", "E8E4DD", 0xFFE8E4DD, false },
        { "eight digits, alpha first", "#80FF0000", 0x80FF0000, false },
        { "eight digits, transparent", "00000000", 0x00000000, false },
        { "hash in the middle", "12#3456", 0xFF123456, false },
        { "only the first hash goes", "##123456", 0xFFFFFFFF, false },
        { "three digits", "#FFF", 0xFFFFFFFF, false },
        { "seven digits", "#1234567", 0xFFFFFFFF, false },
        { "nine digits", "#123456789", 0xFFFFFFFF, false },
        { "empty", "", 0xFFFFFFFF, false },
        { "bad digit", "#GG0000", 0xFFFFFFFF, true },
        { "sign", "+12345", 0xFFFFFFFF, true },
        { "spaces", " 12345", 0xFFFFFFFF, true },
        { "garbage of eight", "zzzzzzzz", 0xFFFFFFFF, true },
    };
    // Only one '#' is taken out, wherever it is. "12#3456" becomes six digits, while "##123456"
    // keeps seven characters and falls back silently.
    for (const auto& r : rows) {
        // A fresh capture for each row, so log lines are counted per row.
        zq::test::LogCapture log;
        EXPECT_EQ(zq::ColorUtils::fromHex(QString::fromLatin1(r.text)), r.argb) << r.name;
        if (r.logged) {
            ASSERT_EQ(log.lines().size(), 1) << r.name;
            EXPECT_TRUE(log.lines().first().startsWith(
                QStringLiteral("[ColorUtils] Invalid hex \"%1\": ").arg(QString::fromLatin1(r.text))))
                << r.name << ": " << log.lines().first().toStdString();
        } else {
            EXPECT_TRUE(log.lines().isEmpty()) << r.name;
        }
    }
}

TEST(ColorUtils, NonAsciiDigitIsLoggedNotParsed)
{
    // The line is logged just as for the bad-digit rows above, so these Unicode digits are not
    // accepted as hex digits.
    zq::test::LogCapture log;
    // Arabic-Indic digits are digits to Unicode, but no hexadecimal digit.
    EXPECT_EQ(
        zq::ColorUtils::fromHex(QString::fromUtf8("\xD9\xA1\xD9\xA2\xD9\xA3\xD9\xA4\xD9\xA5\xD9\xA6")), 0xFFFFFFFFu);
    EXPECT_EQ(log.lines().size(), 1);
}

} // namespace
