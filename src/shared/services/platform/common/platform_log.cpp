/*
 * Keeps the process-wide log hook behind a mutex. platformLog copies the hook under the lock and
 * calls the copy outside it, so a hook may log or call setLogHook without deadlocking.
 */
#include "shared/services/platform/common/platform_log.h"

#include <cstdio>
#include <mutex>

namespace zq::platform {

namespace {
    std::mutex& hookMutex()
    {
        static std::mutex m;
        return m;
    }
    LogHook& hookSlot()
    {
        static LogHook hook;
        return hook;
    }
}

LogHook setLogHook(LogHook hook)
{
    std::lock_guard lock(hookMutex());
    LogHook previous = std::move(hookSlot());
    hookSlot() = std::move(hook);
    return previous;
}

void platformLog(const std::string& line)
{
    LogHook hook;
    {
        std::lock_guard lock(hookMutex());
        hook = hookSlot();
    }
    if (hook) {
        hook(line);
        return;
    }
    // With no hook set, each line goes to stderr and is flushed at once.
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
}

} // namespace zq::platform
