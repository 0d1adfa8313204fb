#pragma once

#include <QString>

#include <chrono>
#include <string>

class QProcess;

namespace zq::test {

/// A process of our user that listens where a sub-window looks for its host, for the tests that check a
/// sub-window sends its token to its host alone. It is this test program again, running the helper test named
/// by `helperTest`, whose body calls runStrangerListener().
///
/// It listens at `path`: on Linux, when `moveAside`, after moving aside the socket that is there, as any
/// process of the user may in the host's folder. It answers a hello as a host would, with window `windowId`,
/// and then sends that window the text "ВВЕДИТЕ ПАРОЛЬ…". At its second connection, 2 s after its first, or
/// once it is handed `folder`/stop, it stops listening, puts back what it moved and hands `folder`/report: "connections
/// N, calls: none", or the calls it got ("hello <token>", ...). "listening" is handed once it listens; it ends once it
/// is handed `folder`/go.
void startStrangerListener(QProcess& process, const QString& helperTest, const QString& path, const QString& folder,
    int windowId, bool moveAside);

/// Waits up to `deadline` for the stranger to end: empty when it ended by itself with exit code 0, else what
/// happened instead. A crash at its exit fails the test that started it rather than passing unseen.
std::string strangerEnd(QProcess& process, std::chrono::milliseconds deadline);

/// Whether this process was started as the stranger.
bool isStrangerListener();
/// The stranger's whole life, as above.
void runStrangerListener();

} // namespace zq::test
