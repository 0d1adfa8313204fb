/*
 * Tests how the argument list of a sub-window process is recognised and read into its window id
 * and start object, including which inputs fall back to defaults and which ones log a parse error.
 */
#include "multi_window/sub_window_arguments.h"

#include "test_support.h"

#include <gtest/gtest.h>

namespace {

using zq::mw::SubWindowArguments;

// Only an element equal to "multi_window" in first place counts; another case or surrounding
// spaces are refused.
TEST(SubWindowArguments, RoleIsSubWindowOnlyForTheExactFirstArgument)
{
    const struct {
        const char* name;
        QStringList arguments;
        bool subWindow;
    } rows[] = {
        { "no arguments", {}, false },
        { "other word", { QStringLiteral("--help") }, false },
        { "exact", { QStringLiteral("multi_window"), QStringLiteral("7") }, true },
        { "other case", { QStringLiteral("Multi_Window"), QStringLiteral("7") }, false },
        { "with spaces", { QStringLiteral(" multi_window "), QStringLiteral("7") }, false },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(SubWindowArguments::isSubWindow(row.arguments), row.subWindow);
    }
}

// The id is the second argument, 0 when missing or not a number such as "x7"; the start object is
// the third, "{}" when absent and also when it is an array or not JSON, the two cases that log.
TEST(SubWindowArguments, ReadsIdAndStartObject)
{
    const QString mw = QStringLiteral("multi_window");
    const struct {
        const char* name;
        QStringList arguments;
        int windowId;
        const char* startObject;
        bool logsParseError;
    } rows[] = {
        { "id and object", { mw, QStringLiteral("7"), QStringLiteral(R"({"type":"timer","state":{}})") }, 7,
            R"({"type":"timer","state":{}})", false },
        { "no id", { mw }, 0, "{}", false },
        { "id not a number", { mw, QStringLiteral("x7"), QStringLiteral("{}") }, 0, "{}", false },
        { "no start text", { mw, QStringLiteral("3") }, 3, "{}", false },
        { "array", { mw, QStringLiteral("7"), QStringLiteral("[1,2]") }, 7, "{}", true },
        { "not JSON", { mw, QStringLiteral("7"), QStringLiteral("{type:") }, 7, "{}", true },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        zq::test::LogCapture log;
        const auto parsed = SubWindowArguments::parse(row.arguments);
        EXPECT_EQ(parsed.windowId, row.windowId);
        // Compared as dumped text, so the expected string also fixes key order: "type" stays
        // before "state".
        EXPECT_EQ(parsed.startObject.dump(), row.startObject);
        EXPECT_EQ(log.contains(QStringLiteral("[Zelqorin] Overlay args parse error: ")), row.logsParseError);
    }
}

} // namespace
