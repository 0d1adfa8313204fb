#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>

namespace zq::test {

/// Hands `text` (one line, no newline in it) to another process through the file at `path`: written under
/// another name, closed with a newline and renamed into place.
void handFile(const QString& path, const QByteArray& text);

/// The text another process handed through `path`, without its closing newline, once the file holds all of
/// it: a reader that took the file as soon as it existed could read it before its writer had written it, or
/// while the system still holds it for the rename (Windows), and get nothing or half. Empty when the deadline
/// passes first. A shell script hands a file as handFile does: printf '%s\n' "$x" > f.part && mv f.part f
QByteArray takeHandedFile(const QString& path, std::chrono::milliseconds deadline = std::chrono::seconds(30));

} // namespace zq::test
