/*
 * Asks the system who is at the other end of a local socket and which user this process runs as;
 * only Linux answers, and other systems get nothing or 0.
 */
#include "multi_window/peer_credentials.h"

#ifdef Q_OS_LINUX
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>
#endif

namespace zq::mw {

std::optional<PeerCredentials> PeerCredentials::of(qintptr socketDescriptor)
{
#ifdef Q_OS_LINUX
    ucred cred {};
    socklen_t length = sizeof(cred);
    // A negative descriptor, a failed query or an answer of another length gives nothing rather
    // than half-filled credentials.
    if (socketDescriptor < 0 || getsockopt(int(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0
        || length != sizeof(cred))
        return std::nullopt;
    return PeerCredentials { qint64(cred.pid), quint32(cred.uid) };
#else
    Q_UNUSED(socketDescriptor);
    return std::nullopt;
#endif
}

quint32 PeerCredentials::currentUid()
{
#ifdef Q_OS_LINUX
    return quint32(geteuid());
#else
    return 0;
#endif
}

} // namespace zq::mw
