#pragma once

#include <functional>
#include <string>

namespace zq::platform {

/// Where the platform layer's log lines go (X11 and Win32 alike). The program points it at zq::logLine at its
/// start; empty means stderr.
using LogHook = std::function<void(const std::string&)>;

/// Replaces the process-wide hook and answers the previous one.
LogHook setLogHook(LogHook hook);

/// Writes one line (UTF-8, no trailing newline) through the hook, or to stderr when none is set.
void platformLog(const std::string& line);

} // namespace zq::platform
