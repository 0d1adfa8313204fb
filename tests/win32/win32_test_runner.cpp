#include "win32_test_runner.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <exception>

namespace zq::win32test {

namespace {
    std::vector<TestCase>& cases()
    {
        static std::vector<TestCase> all;
        return all;
    }

    std::vector<std::string>& rows()
    {
        static std::vector<std::string> active;
        return active;
    }

    int& failuresInCase()
    {
        static int count = 0;
        return count;
    }

    std::size_t& timerMessages()
    {
        static std::size_t count = 0;
        return count;
    }

    bool matches(const std::string& pattern, const char* name)
    {
        if (!pattern.empty() && pattern.back() == '*')
            return std::string(name).rfind(pattern.substr(0, pattern.size() - 1), 0) == 0;
        return pattern == name;
    }

    std::string narrow(const wchar_t* wide)
    {
        const int needed = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
        if (needed <= 1)
            return {};
        std::string text(static_cast<std::size_t>(needed), '\0');
        WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), needed, nullptr, nullptr);
        text.resize(static_cast<std::size_t>(needed - 1));
        return text;
    }
}

Registration::Registration(const char* name, TestFunction run, bool explicitOnly)
{
    cases().push_back({ name, run, explicitOnly });
}

void recordFailure(const char* file, int line, const std::string& what)
{
    ++failuresInCase();
    std::string context;
    for (const std::string& row : rows())
        context += " [" + row + "]";
    std::printf("  %s:%d:%s %s\n", file, line, context.c_str(), what.c_str());
    std::fflush(stdout);
}

RowScope::RowScope(std::string name) { rows().push_back(std::move(name)); }

RowScope::~RowScope() { rows().pop_back(); }

bool pumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds deadline)
{
    const auto end = std::chrono::steady_clock::now() + deadline;
    for (;;) {
        if (condition())
            return true;
        MSG msg;
        bool dispatched = false;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
            if (msg.message == WM_TIMER)
                ++timerMessages();
            dispatched = true;
            if (condition())
                return true;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= end)
            return condition();
        if (!dispatched)
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
}

std::size_t dispatchedTimerMessages() { return timerMessages(); }

int runCases(const std::vector<std::string>& patterns)
{
    int passed = 0;
    int failed = 0;
    for (const TestCase& testCase : cases()) {
        // A prefix pattern leaves out the explicit-only cases; they run only when named in full.
        const bool selected = std::any_of(patterns.begin(), patterns.end(), [&](const std::string& p) {
            return matches(p, testCase.name) && (!testCase.explicitOnly || p == testCase.name);
        });
        if (patterns.empty() ? testCase.explicitOnly : !selected)
            continue;
        failuresInCase() = 0;
        rows().clear();
        std::printf("RUN  %s\n", testCase.name);
        std::fflush(stdout);
        const auto started = std::chrono::steady_clock::now();
        try {
            testCase.run();
        } catch (const RequirementFailed&) {
            // Already recorded.
        } catch (const std::exception& e) {
            recordFailure(__FILE__, __LINE__, std::string("unexpected exception: ") + e.what());
        } catch (...) {
            recordFailure(__FILE__, __LINE__, "unexpected exception");
        }
        const auto ms
            = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
        const bool ok = failuresInCase() == 0;
        (ok ? passed : failed)++;
        std::printf("%s %s (%lld ms)\n", ok ? "PASS" : "FAIL", testCase.name, static_cast<long long>(ms));
        std::fflush(stdout);
    }
    for (const std::string& pattern : patterns) {
        const bool known
            = std::any_of(cases().begin(), cases().end(), [&](const TestCase& c) { return matches(pattern, c.name); });
        if (!known) {
            std::printf("FAIL %s (no such case)\n", pattern.c_str());
            ++failed;
        }
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    std::fflush(stdout);
    return failed == 0 && passed > 0 ? 0 : 1;
}

} // namespace zq::win32test

int wmain(int argc, wchar_t** argv)
{
    std::vector<std::string> names;
    for (int i = 1; i < argc; ++i)
        names.push_back(zq::win32test::narrow(argv[i]));
    return zq::win32test::runCases(names);
}
