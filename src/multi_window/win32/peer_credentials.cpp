/*
 * Reads who is at the other end of a named pipe: for a client, its process id and whether its
 * token's user SID equals this process's; for a server, only its process id. A descriptor of -1, a
 * pid of 0 or any failed system call answers nothing.
 */
#include "multi_window/peer_credentials.h"

#include <windows.h>

#include <memory>
#include <vector>

namespace zq::mw {

namespace {
    struct HandleCloser {
        void operator()(HANDLE handle) const { CloseHandle(handle); }
    };
    using UniqueHandle = std::unique_ptr<void, HandleCloser>;

    // The TOKEN_USER of a process, whose SID points into the same buffer; empty when it cannot be read.
    std::vector<char> tokenUserOf(HANDLE process)
    {
        HANDLE rawToken = nullptr;
        if (!OpenProcessToken(process, TOKEN_QUERY, &rawToken))
            return {};
        const UniqueHandle token(rawToken);
        DWORD size = 0;
        // This first call only learns the needed size and is expected to fail, so its result is
        // ignored; a size still 0 means the token cannot be read.
        GetTokenInformation(rawToken, TokenUser, nullptr, 0, &size);
        if (size == 0)
            return {};
        std::vector<char> buffer(size);
        if (!GetTokenInformation(rawToken, TokenUser, buffer.data(), size, &size))
            return {};
        return buffer;
    }

    // The SID points into the vector, so it is only usable while that vector lives and is not
    // resized.
    PSID sidOf(std::vector<char>& tokenUser) { return reinterpret_cast<TOKEN_USER*>(tokenUser.data())->User.Sid; }
}

std::optional<PeerCredentials> PeerCredentials::of(qintptr socketDescriptor)
{
    ULONG pid = 0;
    const auto pipe = reinterpret_cast<HANDLE>(socketDescriptor);
    if (socketDescriptor == -1 || !GetNamedPipeClientProcessId(pipe, &pid) || pid == 0)
        return std::nullopt;
    const UniqueHandle client(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
    if (!client)
        return std::nullopt;
    std::vector<char> theirs = tokenUserOf(client.get());
    std::vector<char> ours = tokenUserOf(GetCurrentProcess());
    if (theirs.empty() || ours.empty())
        return std::nullopt;
    // The second field is true only when both SIDs are equal; a peer of another user still gets
    // its pid.
    return PeerCredentials { qint64(pid), EqualSid(sidOf(theirs), sidOf(ours)) != FALSE };
}

std::optional<qint64> PeerCredentials::serverPidOf(qintptr socketDescriptor)
{
    ULONG pid = 0;
    const auto pipe = reinterpret_cast<HANDLE>(socketDescriptor);
    if (socketDescriptor == -1 || !GetNamedPipeServerProcessId(pipe, &pid) || pid == 0)
        return std::nullopt;
    return qint64(pid);
}

} // namespace zq::mw
