#pragma once

// Log hook for the standard-C++ parts of the shortcut and sound layer (they cannot call the Qt logger).

#include <functional>
#include <string>

namespace zq::platform {

using HotkeySoundLogSink = std::function<void(const std::string& line)>;

/// Writes one UTF-8 log line to stderr, or to the installed sink.
void hotkeySoundLogLine(const std::string& line);
/// Installs where lines go (the application routes them to its logger); empty restores stderr.
/// Returns the previous sink.
HotkeySoundLogSink setHotkeySoundLogSink(HotkeySoundLogSink sink);

} // namespace zq::platform
