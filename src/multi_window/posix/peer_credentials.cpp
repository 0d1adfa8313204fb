#include "multi_window/peer_credentials.h"

#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

namespace zq::mw {

std::optional<PeerCredentials> PeerCredentials::of(qintptr socketDescriptor)
{
    ucred cred {};
    socklen_t length = sizeof(cred);
    if (socketDescriptor < 0 || getsockopt(int(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0
        || length != sizeof(cred))
        return std::nullopt;
    return PeerCredentials { qint64(cred.pid), cred.uid == geteuid() };
}

std::optional<qint64> PeerCredentials::serverPidOf(qintptr socketDescriptor)
{
    // On the connecting end the kernel keeps the listener's credentials from the time it called listen().
    const auto credentials = of(socketDescriptor);
    if (!credentials || credentials->pid <= 0)
        return std::nullopt;
    return credentials->pid;
}

} // namespace zq::mw
