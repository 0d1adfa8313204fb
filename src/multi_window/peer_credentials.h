#pragma once

#include <QtGlobal>

#include <optional>

namespace zq::mw {

/// Who is at the other end of a connected local socket, as the kernel reports it.
struct PeerCredentials {
    qint64 pid = 0;
    quint32 uid = 0;

    /// SO_PEERCRED on Linux; nothing where the platform cannot tell (then the connection is refused).
    static std::optional<PeerCredentials> of(qintptr socketDescriptor);
    /// This process's effective user.
    static quint32 currentUid();
};

} // namespace zq::mw
