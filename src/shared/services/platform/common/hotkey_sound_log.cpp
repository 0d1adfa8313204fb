/*
 * Sends log lines of the standard-C++ shortcut and sound code to one process-wide sink, guarded by
 * a mutex, or to stderr when no sink is set.
 */
#include "shared/services/platform/common/hotkey_sound_log.h"

#include <cstdio>
#include <mutex>

namespace zq::platform {

namespace {
    std::mutex& sinkMutex()
    {
        static std::mutex m;
        return m;
    }
    HotkeySoundLogSink& sinkSlot()
    {
        static HotkeySoundLogSink sink;
        return sink;
    }
}

void hotkeySoundLogLine(const std::string& line)
{
    HotkeySoundLogSink sink;
    {
        std::lock_guard lock(sinkMutex());
        // The sink is copied under the lock and called outside it, so a sink may log again or
        // replace the sink without deadlocking.
        sink = sinkSlot();
    }
    if (sink) {
        sink(line);
        return;
    }
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
}

HotkeySoundLogSink setHotkeySoundLogSink(HotkeySoundLogSink sink)
{
    std::lock_guard lock(sinkMutex());
    HotkeySoundLogSink previous = std::move(sinkSlot());
    sinkSlot() = std::move(sink);
    return previous;
}

} // namespace zq::platform
