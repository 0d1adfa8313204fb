#include "multi_window/host_listener.h"

#include <QFile>
#include <QLocalSocket>
#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace zq::mw {

namespace {
    // Taken at most in one turn of the event loop, so a flood of connections cannot hold the loop.
    constexpr int kConnectionsPerTurn = 64;

    QString systemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

    bool leftWithoutAWord(int connection)
    {
        pollfd event { connection, POLLRDHUP, 0 };
        char byte = 0;
        return ::poll(&event, 1, 0) == 1 && (event.revents & (POLLHUP | POLLRDHUP))
            && ::recv(connection, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
    }

    bool connectionWaits(int listening)
    {
        pollfd event { listening, POLLIN, 0 };
        return ::poll(&event, 1, 0) == 1 && (event.revents & POLLIN);
    }
}

struct HostListener::Native {
    int descriptor = -1;
    // The socket's folder and the socket as bound: it is removed through the folder's descriptor, and only
    // while it is still the socket bound.
    int folder = -1;
    QByteArray entry;
    dev_t device = 0;
    ino_t inode = 0;
    QSocketNotifier* notifier = nullptr;
    bool paused = false;
};

HostListener::HostListener(std::shared_ptr<MultiWindowClock> clock, QObject* parent)
    : QObject(parent)
    , m_clock(std::move(clock))
    , m_native(std::make_unique<Native>())
{
}

HostListener::~HostListener() { close(); }

bool HostListener::listen(const QString& name)
{
    close();
    const QByteArray path = QFile::encodeName(name);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    if (path.isEmpty() || size_t(path.size()) >= sizeof(address.sun_path)) {
        m_error = QStringLiteral("the socket path %1 is too long").arg(name);
        return false;
    }
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (descriptor < 0) {
        m_error = systemError(errno);
        return false;
    }
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray folderName = slash > 0 ? path.left(slash) : QByteArray(slash == 0 ? "/" : ".");
    const int folder = ::open(folderName.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    const QByteArray entry = path.mid(slash + 1);
    if (folder == -1) {
        m_error = systemError(errno);
        ::close(descriptor);
        return false;
    }
    // The folder is ours alone already; the socket is too, as the toolkit's user-only option makes it.
    struct stat bound { };
    if (::bind(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        m_error = systemError(errno);
        ::close(descriptor);
        ::close(folder);
        return false;
    }
    if (::fstatat(folder, entry.constData(), &bound, AT_SYMLINK_NOFOLLOW) != 0
        || ::fchmodat(folder, entry.constData(), S_IRWXU, 0) != 0 || ::listen(descriptor, SOMAXCONN) != 0) {
        m_error = systemError(errno);
        ::close(descriptor);
        ::unlinkat(folder, entry.constData(), 0);
        ::close(folder);
        return false;
    }
    m_native->folder = folder;
    m_native->entry = entry;
    m_native->device = bound.st_dev;
    m_native->inode = bound.st_ino;
    m_native->descriptor = descriptor;
    m_native->notifier = new QSocketNotifier(qintptr(descriptor), QSocketNotifier::Read, this);
    connect(m_native->notifier, &QSocketNotifier::activated, this, &HostListener::onReady);
    m_name = name;
    m_error.clear();
    return true;
}

bool HostListener::isListening() const { return m_native->descriptor != -1; }

void HostListener::close()
{
    if (m_native->descriptor == -1)
        return;
    delete m_native->notifier;
    m_native->notifier = nullptr;
    ::close(m_native->descriptor);
    m_native->descriptor = -1;
    m_native->paused = false;
    struct stat now { };
    if (::fstatat(m_native->folder, m_native->entry.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0
        && S_ISSOCK(now.st_mode) && now.st_dev == m_native->device && now.st_ino == m_native->inode)
        ::unlinkat(m_native->folder, m_native->entry.constData(), 0);
    ::close(m_native->folder);
    m_native->folder = -1;
    m_name.clear();
}

void HostListener::onReady() { takeWaiting(kConnectionsPerTurn); }

void HostListener::takeWaiting(int max)
{
    for (int taken = 0; taken < max && m_native->descriptor != -1 && !m_native->paused;) {
        const int connection = ::accept4(m_native->descriptor, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (connection >= 0) {
            ++taken;
            // A connection whose other end has gone without a word is closed here: a stranger that left a
            // thousand behind costs the host no more than this for each.
            if (leftWithoutAWord(connection)) {
                ::close(connection);
                continue;
            }
            auto* socket = new QLocalSocket;
            if (!socket->setSocketDescriptor(qintptr(connection), QLocalSocket::ConnectedState, QIODevice::ReadWrite)) {
                ::close(connection);
                delete socket;
                continue;
            }
            if (m_onConnection)
                m_onConnection(socket);
            else
                delete socket;
            continue;
        }
        const int error = errno;
        if (error == EINTR || error == ECONNABORTED)
            continue;
        if (error == EAGAIN || error == EWOULDBLOCK)
            return;
        // The system looks for a free descriptor before it looks at the queue: without one, accept fails
        // also when no connection waits.
        if ((error == EMFILE || error == ENFILE) && !connectionWaits(m_native->descriptor))
            return;
        // Out of descriptors or memory: the connection waits in the system's queue until there is room.
        if ((error == EMFILE || error == ENFILE) && m_makeRoom && m_makeRoom())
            continue;
        m_native->paused = true;
        m_native->notifier->setEnabled(false);
        m_clock->callAfter(pause, this, [this] { resume(); });
        if (m_onStarved)
            m_onStarved(systemError(error));
        return;
    }
}

void HostListener::resume()
{
    if (!m_native->paused || m_native->descriptor == -1)
        return;
    m_native->paused = false;
    m_native->notifier->setEnabled(true);
}

int HostListener::strangerBudget()
{
    rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return 64;
    return int(std::clamp<rlim_t>(limit.rlim_cur / 8, 4, 64));
}

} // namespace zq::mw
