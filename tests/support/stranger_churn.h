#pragma once

#include <QByteArray>

#include <chrono>

namespace zq::test {

/// A stranger of our user at a host's Unix socket `path`: holds `count` connections that never say hello until
/// its standard input ends (or `lifetime` passed, should whoever started it be gone). With `churn` each sends 1 to 3
/// bytes of a frame's length and is opened again as soon as the host closes it; without, they stay silent and a
/// closed one stays closed. Prints "OPENED <count>" once each was open, and "OPENS <n>" at the end.
void holdStrangerConnections(const QByteArray& path, int count, bool churn, std::chrono::seconds lifetime);

} // namespace zq::test
