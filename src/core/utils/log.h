#pragma once

#include <QString>

#include <functional>

namespace zq {

/// Writes one log line ("[Tag] text") to stderr, or to the sink a test installed.
void logLine(const QString& line);

/// Replaces where log lines go; an empty function restores stderr. Returns the previous sink.
using LogSink = std::function<void(const QString&)>;
LogSink setLogSink(LogSink sink);

/// Text of an exception for the ": " part of an error line.
QString errorText(const std::exception& e);
QString currentExceptionText();

} // namespace zq
