/*
 * Checks the lenient JSON readers and the overlay font resolver. safeInt accepts only JSON
 * numbers: reals are truncated toward zero and clamped to the qint64 range, and every other type
 * reads as 0. safeDouble and safeText return their fallback when the value has the wrong type or
 * the payload is not an object. An unknown font family resolves to Roboto and keeps the requested
 * pixel size and bold weight.
 */
#include "overlay/widgets/overlay_common.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using nlohmann::ordered_json;

// Doubles near 2^63 are 1024 apart, so 2^63 − 1024 is the largest real under the bound; together
// with the exact 2^63 row it pins the saturation cutoff.
TEST(OverlayCommon, SafeIntReadsOnlyNumbers)
{
    const qint64 max = std::numeric_limits<qint64>::max();
    const qint64 min = std::numeric_limits<qint64>::min();
    struct Row {
        const char* name;
        ordered_json value;
        qint64 expected;
    } rows[] = {
        { "integer", 42, 42 },
        { "negative integer", -7, -7 },
        { "real truncates toward zero", 9.9, 9 },
        { "negative real truncates toward zero", -9.9, -9 },
        { "huge real saturates", 1e300, max },
        { "exactly 2^63 saturates", 9223372036854775808.0, max },
        { "largest real below 2^63 stays", 9223372036854774784.0, 9223372036854774784LL },
        { "exactly -2^63 is the minimum", -9223372036854775808.0, min },
        { "huge negative real saturates", -1e300, min },
        { "unsigned beyond int64 saturates", std::numeric_limits<std::uint64_t>::max(), max },
        { "text", "12", 0 },
        { "boolean", true, 0 },
        { "null", nullptr, 0 },
        { "list", ordered_json::array({ 1 }), 0 },
        { "map", ordered_json::object({ { "a", 1 } }), 0 },
    };
    // The row name is streamed so a failure identifies its case.
    for (const auto& r : rows)
        EXPECT_EQ(zq::ui::safeInt(r.value), r.expected) << r.name;
}

TEST(OverlayCommon, SafeDoubleAndTextFallBack)
{
    EXPECT_DOUBLE_EQ(zq::ui::safeDouble(3, 1.0), 3.0);
    EXPECT_DOUBLE_EQ(zq::ui::safeDouble(0.25, 1.0), 0.25);
    // Numeric text is not parsed, so the fallback 1.0 is returned.
    EXPECT_DOUBLE_EQ(zq::ui::safeDouble("0.5", 1.0), 1.0);
    EXPECT_DOUBLE_EQ(zq::ui::safeDouble(nullptr, 0.75), 0.75);

    const ordered_json payload = { { "fen", 5 }, { "title", "Mate" } };
    // A number under the key yields the default empty fallback rather than its text.
    EXPECT_EQ(zq::ui::safeText(payload, "fen"), QString());
    EXPECT_EQ(zq::ui::safeText(payload, "title"), QStringLiteral("Mate"));
    EXPECT_EQ(zq::ui::safeText(ordered_json::array(), "title", QStringLiteral("x")), QStringLiteral("x"));
}

TEST(OverlayCommon, UnknownFamilyFallsBackToRoboto)
{
    // A family name that cannot exist forces the Roboto fallback.
    const auto style = zq::ui::resolveOverlayFont(QStringLiteral("No Such Family 123"), Qt::white, 44);
    EXPECT_EQ(style.font.family(), QStringLiteral("Roboto"));
    EXPECT_EQ(style.font.pixelSize(), 44);
    EXPECT_EQ(style.font.weight(), QFont::Bold);
}

} // namespace
