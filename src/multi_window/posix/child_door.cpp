/*
 * Hands a child's connections to the host through a private door instead of the listening socket.
 * Before a child starts, open makes a seqpacket socket pair: the host keeps one end under a read
 * notifier, and the child inherits the other by the number in its environment. The child checks
 * that end with inherited, then calls connectThrough, which makes a fresh stream pair and sends
 * one end through the door as an SCM_RIGHTS descriptor. takeWaiting receives each one, wraps it in
 * a QLocalSocket and passes it to the connection callback. started must follow the child's start,
 * and the door shuts its host end once the child's end reads as closed.
 */
#include "multi_window/child_door.h"

#include "multi_window/peer_credentials.h"

#include <QLocalSocket>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zq::mw {

// The child reads the number of its end from here and removes it in inherited.
const char* const ChildDoor::envVar = "ZQ_MW_DOOR";

namespace {
    // Handed through at most in one turn of the event loop; a child hands one at a time.
    constexpr int kHandedPerTurn = 8;

    // Takes over an already connected descriptor: on failure it closes it itself and returns null,
    // so the caller never closes it twice.
    QLocalSocket* wrapConnected(int descriptor)
    {
        auto* socket = new QLocalSocket;
        if (!socket->setSocketDescriptor(qintptr(descriptor), QLocalSocket::ConnectedState, QIODevice::ReadWrite)) {
            ::close(descriptor);
            delete socket;
            return nullptr;
        }
        return socket;
    }

    // One byte and room for one descriptor: what a child hands through the door at a time.
    struct DoorMessage {
        char byte = 0;
        // The one data byte the descriptor travels with; connectThrough counts a send as done only
        // when exactly this byte went.
        iovec data { &byte, 1 };
        // Aligned for cmsghdr so CMSG_FIRSTHDR and CMSG_DATA may point into it; CMSG_SPACE leaves
        // room for one int descriptor.
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] {};
        msghdr message {};

        DoorMessage()
        {
            message.msg_iov = &data;
            message.msg_iovlen = 1;
            message.msg_control = control;
            message.msg_controllen = sizeof(control);
        }
        // The msghdr points into this object's own members, so a copy would point at the
        // original's buffers.
        DoorMessage(const DoorMessage&) = delete;
        DoorMessage& operator=(const DoorMessage&) = delete;
    };
}

ChildDoor::ChildDoor(QObject* parent, int hostEnd, int childEnd, std::function<void(QLocalSocket*)> onConnection)
    : QObject(parent)
    , m_hostEnd(hostEnd)
    , m_childEnd(childEnd)
    , m_notifier(new QSocketNotifier(qintptr(hostEnd), QSocketNotifier::Read, this))
    , m_onConnection(std::move(onConnection))
{
    connect(m_notifier, &QSocketNotifier::activated, this, &ChildDoor::takeWaiting);
}

ChildDoor* ChildDoor::open(
    QProcess& process, QProcessEnvironment& environment, std::function<void(QLocalSocket*)> onConnection)
{
    // Both ends close on exec here: another child started meanwhile inherits neither, and this one's end is
    // kept open only in the child, after the fork.
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0)
        return nullptr;
    ::fcntl(ends[0], F_SETFL, ::fcntl(ends[0], F_GETFL) | O_NONBLOCK);
    const int childEnd = ends[1];
    environment.insert(QString::fromLatin1(envVar), QString::number(childEnd));
    // Runs in the child between fork and exec, so only there does its end survive exec.
    process.setChildProcessModifier([childEnd] { ::fcntl(childEnd, F_SETFD, 0); });
    // Parented to the process, so the door is deleted with it; ends[0], the host's end, is
    // nonblocking so takeWaiting can drain it.
    return new ChildDoor(&process, ends[0], childEnd, std::move(onConnection));
}

ChildDoor::~ChildDoor()
{
    // Closes the child's end as well when the child never started, so no descriptor is left open.
    started();
    closeHostEnd();
}

// While the host holds a copy of the child's end, the door never reads as closed after the child
// exits; this drops that copy once the child has it.
void ChildDoor::started()
{
    if (m_childEnd != -1)
        ::close(m_childEnd);
    m_childEnd = -1;
}

void ChildDoor::closeHostEnd()
{
    delete m_notifier;
    m_notifier = nullptr;
    if (m_hostEnd != -1)
        ::close(m_hostEnd);
    m_hostEnd = -1;
}

void ChildDoor::takeWaiting()
{
    // At most kHandedPerTurn per call so one child cannot hold the loop; anything left stays
    // readable and the notifier fires again.
    for (int taken = 0; taken < kHandedPerTurn && m_hostEnd != -1; ++taken) {
        DoorMessage door;
        msghdr& message = door.message;
        // MSG_CMSG_CLOEXEC makes each received descriptor close-on-exec at once, so a child
        // started meanwhile does not inherit it.
        const ssize_t got = ::recvmsg(m_hostEnd, &message, MSG_DONTWAIT | MSG_CMSG_CLOEXEC);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        // Any error other than those above is treated like the end of the child.
        if (got <= 0) {
            // The child has ended: nothing comes through any more.
            closeHostEnd();
            return;
        }
        // Every SCM_RIGHTS part is taken as one connection; other parts are ignored.
        for (cmsghdr* part = CMSG_FIRSTHDR(&message); part; part = CMSG_NXTHDR(&message, part)) {
            if (part->cmsg_level != SOL_SOCKET || part->cmsg_type != SCM_RIGHTS)
                continue;
            int descriptor = -1;
            std::memcpy(&descriptor, CMSG_DATA(part), sizeof(descriptor));
            ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) | O_NONBLOCK);
            QLocalSocket* socket = wrapConnected(descriptor);
            if (socket && m_onConnection)
                m_onConnection(socket);
            else
                delete socket;
        }
    }
}

// The variable is removed whatever it holds, so processes this child starts do not see it.
std::optional<int> ChildDoor::inherited(qint64 hostPid)
{
    bool number = false;
    const int door = qEnvironmentVariable(envVar).toInt(&number);
    qunsetenv(envVar);
    if (!number || door < 0)
        return std::nullopt;
    // Nothing this process starts inherits it; and a number that is not the host's end is not the door.
    if (::fcntl(door, F_SETFD, FD_CLOEXEC) != 0)
        return std::nullopt;
    int type = 0;
    socklen_t length = sizeof(type);
    // The door is used only when it is a seqpacket socket whose peer, as the system reports it, is
    // the host's pid; where the peer cannot be told there is no door.
    const auto peer = PeerCredentials::of(qintptr(door));
    if (::getsockopt(door, SOL_SOCKET, SO_TYPE, &type, &length) != 0 || type != SOCK_SEQPACKET || !peer
        || peer->pid != hostPid)
        return std::nullopt;
    return door;
}

// The kept end becomes this child's connection; the host receives the other end as a new
// connection.
QLocalSocket* ChildDoor::connectThrough(int door, QString& error)
{
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, ends) != 0) {
        error = QString::fromLocal8Bit(std::strerror(errno));
        return nullptr;
    }
    DoorMessage handed;
    msghdr& message = handed.message;
    cmsghdr* part = CMSG_FIRSTHDR(&message);
    part->cmsg_level = SOL_SOCKET;
    part->cmsg_type = SCM_RIGHTS;
    part->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(part), &ends[1], sizeof(int));
    ssize_t sent = -1;
    // Nonblocking and retried only on EINTR: a full door fails at once instead of waiting.
    do
        sent = ::sendmsg(door, &message, MSG_DONTWAIT | MSG_NOSIGNAL);
    while (sent < 0 && errno == EINTR);
    // Saved before close can overwrite errno; the local copy of the sent end is closed either way,
    // since the receiver holds its own.
    const int sendError = errno;
    ::close(ends[1]);
    if (sent != 1) {
        ::close(ends[0]);
        error = QStringLiteral("the door to the host is closed: ") + QString::fromLocal8Bit(std::strerror(sendError));
        return nullptr;
    }
    // On failure wrapConnected has already closed ends[0].
    QLocalSocket* socket = wrapConnected(ends[0]);
    if (!socket)
        error = QStringLiteral("the toolkit did not take the connection");
    return socket;
}

} // namespace zq::mw
