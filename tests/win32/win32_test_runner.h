#pragma once

// A small test runner for the Win32 layer: cross-built with mingw and run under Wine, so no GoogleTest and no
// Qt. Cases register themselves; checks record a failure and go on, requirements end the case.

#include <chrono>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace zq::win32test {

using TestFunction = void (*)();

struct TestCase {
    const char* name;
    TestFunction run;
    /// Runs only when named on the command line (it needs a prepared environment, e.g. a disabled DLL).
    bool explicitOnly;
};

/// Registers a case at static-initialisation time.
struct Registration {
    Registration(const char* name, TestFunction run, bool explicitOnly = false);
};

/// Thrown by ZQ_REQUIRE to end the current case.
struct RequirementFailed { };

/// Records a failure of the current case with its place, the active row names and a detail text.
void recordFailure(const char* file, int line, const std::string& what);

/// Names the table row being checked; failures inside the scope print it.
class RowScope {
public:
    explicit RowScope(std::string name);
    ~RowScope();
    RowScope(const RowScope&) = delete;
    RowScope& operator=(const RowScope&) = delete;
};

/// Pumps this thread's messages (timers, window messages) until `condition` holds or the deadline passes;
/// answers whether it held. Checks the condition after every dispatched message and at least every 5 ms.
bool pumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds deadline);

/// How many WM_TIMER messages pumpUntil has dispatched so far; a thread timer's callback has run once each.
std::size_t dispatchedTimerMessages();

/// Runs the registered cases (all but the explicit-only ones, or those matching `patterns`: a name, or a prefix
/// followed by "*"), prints one line per case and the closing line "N passed, N failed"; answers the exit code
/// (non-zero on any failure, and when nothing ran).
int runCases(const std::vector<std::string>& patterns);

template <typename T> std::string describe(const T& value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

} // namespace zq::win32test

#define ZQ_W32_CONCAT2(a, b) a##b
#define ZQ_W32_CONCAT(a, b) ZQ_W32_CONCAT2(a, b)

#define ZQ_W32_CASE_IMPL(name, explicitOnly)                                                                           \
    static void ZQ_W32_CONCAT(zqCase_, name)();                                                                        \
    static const ::zq::win32test::Registration ZQ_W32_CONCAT(                                                          \
        zqRegistration_, name) { #name, &ZQ_W32_CONCAT(zqCase_, name), explicitOnly };                                 \
    static void ZQ_W32_CONCAT(zqCase_, name)()

#define ZQ_W32_CASE(name) ZQ_W32_CASE_IMPL(name, false)
#define ZQ_W32_EXPLICIT_CASE(name) ZQ_W32_CASE_IMPL(name, true)

#define ZQ_CHECK(condition)                                                                                            \
    do {                                                                                                               \
        if (!(condition))                                                                                              \
            ::zq::win32test::recordFailure(__FILE__, __LINE__, "CHECK(" #condition ")");                               \
    } while (false)

#define ZQ_CHECK_EQ(actual, expected)                                                                                  \
    do {                                                                                                               \
        const auto& zqActual = (actual);                                                                               \
        const auto& zqExpected = (expected);                                                                           \
        if (!(zqActual == zqExpected))                                                                                 \
            ::zq::win32test::recordFailure(__FILE__, __LINE__,                                                         \
                "CHECK_EQ(" #actual ", " #expected "): " + ::zq::win32test::describe(zqActual)                         \
                    + " != " + ::zq::win32test::describe(zqExpected));                                                 \
    } while (false)

#define ZQ_REQUIRE(condition)                                                                                          \
    do {                                                                                                               \
        if (!(condition)) {                                                                                            \
            ::zq::win32test::recordFailure(__FILE__, __LINE__, "REQUIRE(" #condition ")");                             \
            throw ::zq::win32test::RequirementFailed {};                                                               \
        }                                                                                                              \
    } while (false)
