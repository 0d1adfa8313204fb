#pragma once

#include <QtGlobal>

#include <optional>

namespace zq::mw {

/// Who is at the other end of a connected local socket, as the system reports it.
struct PeerCredentials {
    qint64 pid = 0;
    /// Whether the peer runs as this process's user.
    bool sameUser = false;

    /// Linux: SO_PEERCRED of the socket. Windows: the client process of the named pipe whose handle the
    /// descriptor is, and the user of that process's token. Nothing where the system cannot tell (then the
    /// connection is refused).
    static std::optional<PeerCredentials> of(qintptr socketDescriptor);

    /// The pid of the process that listens at the other end of a socket this process connected. Linux:
    /// SO_PEERCRED of the socket, which names the process that called listen(). Windows: the server process
    /// of the named pipe whose client handle the descriptor is. Nothing where the system cannot tell.
    static std::optional<qint64> serverPidOf(qintptr socketDescriptor);
};

} // namespace zq::mw
