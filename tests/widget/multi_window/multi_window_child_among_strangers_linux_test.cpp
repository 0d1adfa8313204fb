// A child the host started is never one of its strangers, however the strangers spread over processes. This
// test program is the host; a copy of it is the child, and forked copies of it hold the strangers' connections.
#include "core/utils/spawn.h"
#include "multi_window/framed_peer.h"
#include "multi_window/host_listener.h"
#include "multi_window/multi_window_client.h"
#include "multi_window/multi_window_host.h"

#include "handed_file.h"
#include "test_support.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

const char* const kAmongStrangersFolderEnv = "ZQ_MW_AMONG_STRANGERS_FOLDER";

QString amongStrangersFile(const char* name)
{
    return qEnvironmentVariable(kAmongStrangersFolderEnv) + QLatin1Char('/') + QLatin1String(name);
}

QCoro::Task<> sayHelloAndReady(zq::mw::FramedPeer* peer, QString token, QString* outcome)
{
    QCborMap hello;
    hello.insert(QStringLiteral("token"), token);
    auto answer = peer->call(QStringLiteral("control"), QStringLiteral("hello"), hello);
    zq::test::handFile(amongStrangersFile("sent"), "sent");
    try {
        co_await std::move(answer);
        co_await peer->call(QStringLiteral("control"), QStringLiteral("ready"), QCborValue(nullptr));
        *outcome = QStringLiteral("taken");
    } catch (const std::exception& e) {
        *outcome = QString::fromUtf8(e.what());
    }
}

// The child: connects only once handed "go", hands "sent" once its hello is on its way, then how that went.
TEST(MultiWindowAmongStrangersHelper, Child)
{
    if (qEnvironmentVariableIsEmpty(kAmongStrangersFolderEnv))
        GTEST_SKIP() << "runs only as a child of the test below";
    ASSERT_FALSE(zq::test::takeHandedFile(amongStrangersFile("go"), 60s).isEmpty());
    auto* socket = new QLocalSocket;
    socket->connectToServer(qEnvironmentVariable(zq::mw::MultiWindowHost::serverEnvVar));
    ASSERT_TRUE(socket->waitForConnected(10000));
    zq::mw::FramedPeer peer(socket);
    peer.setWritesAtOnce(true);
    QString outcome;
    zq::spawn(sayHelloAndReady(&peer, qEnvironmentVariable(zq::mw::MultiWindowHost::tokenEnvVar), &outcome),
        QStringLiteral("[Test]"));
    ASSERT_TRUE(zq::test::waitUntil([&] { return !outcome.isEmpty(); }, 30s));
    zq::test::handFile(amongStrangersFile("outcome"), outcome.toUtf8());
    zq::test::waitUntil([&] { return !peer.isConnected(); }, 60s);
}

/// Strangers, each a forked process of its own holding one silent connection to `path` until this is gone.
class StrangerProcesses {
public:
    explicit StrangerProcesses(const QString& path)
    {
        m_address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        std::memcpy(
            m_address.sun_path, name.constData(), std::min(size_t(name.size()), sizeof(m_address.sun_path) - 1));
        m_ok = ::pipe2(m_release, O_CLOEXEC) == 0 && ::pipe2(m_ready, O_CLOEXEC) == 0;
    }
    ~StrangerProcesses()
    {
        ::close(m_release[1]);
        for (const pid_t pid : m_pids)
            ::waitpid(pid, nullptr, 0);
        ::close(m_release[0]);
        ::close(m_ready[0]);
        ::close(m_ready[1]);
    }
    StrangerProcesses(const StrangerProcesses&) = delete;
    StrangerProcesses& operator=(const StrangerProcesses&) = delete;

    /// Forks one more and waits until its connection is in the host's queue; false when it is not within 10 s.
    bool add()
    {
        if (!m_ok)
            return false;
        const pid_t pid = ::fork();
        if (pid == 0) {
            // Only system calls here: the parent has threads. None of the parent's descriptors stays open, so
            // no copy of them keeps a connection of the host alive.
            ::dup2(m_release[0], STDIN_FILENO);
            ::dup2(m_ready[1], STDOUT_FILENO);
            ::close_range(3, ~0U, 0);
            const int connection = ::socket(AF_UNIX, SOCK_STREAM, 0);
            if (::connect(connection, reinterpret_cast<const sockaddr*>(&m_address), sizeof(m_address)) != 0)
                ::_exit(1);
            char byte = 1;
            (void)!::write(STDOUT_FILENO, &byte, 1);
            while (::read(STDIN_FILENO, &byte, 1) > 0) { }
            ::_exit(0);
        }
        if (pid < 0)
            return false;
        m_pids.push_back(pid);
        pollfd ready { m_ready[0], POLLIN, 0 };
        char byte = 0;
        return ::poll(&ready, 1, 10000) == 1 && ::read(m_ready[0], &byte, 1) == 1;
    }

private:
    sockaddr_un m_address {};
    int m_release[2] = { -1, -1 };
    int m_ready[2] = { -1, -1 };
    bool m_ok = false;
    std::vector<pid_t> m_pids;
};

// The budget's worth of strangers from as many processes, then the child's hello and one more stranger queued
// together: the stranger closed to make room is never the child's connection, though its process holds no more
// than any other.
TEST(MultiWindowAmongStrangers, AChildThatConnectsAmongStrangersOfManyProcessesIsNeverTheOneClosed)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QWidget mainWindow;
    zq::mw::MultiWindowHost host;
    host.setCreateTimeout(60s);
    host.setExecutable(QCoreApplication::applicationFilePath());
    ASSERT_TRUE(host.start());
    host.setMainWindow(&mainWindow);
    zq::mw::MultiWindowClient client(host.inProcessTransport());
    QSignalSpy gone(&host, &zq::mw::MultiWindowHost::subWindowGone);

    qputenv("GTEST_FILTER", "MultiWindowAmongStrangersHelper.Child");
    qputenv(kAmongStrangersFolderEnv, folder.path().toLocal8Bit());
    auto created = client.createWindow(QStringLiteral("{}"), zq::test::framelessOptions(0, 0, 200, 100));
    qunsetenv("GTEST_FILTER");
    qunsetenv(kAmongStrangersFolderEnv);

    // Started after the child, each has a larger pid than its: the child's process would be the first of those
    // holding the most.
    ASSERT_TRUE(zq::test::waitUntil([&] { return host.processId(1).has_value(); }, 30s));
    const auto descriptors
        = [] { return QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size(); };
    const qsizetype before = descriptors();
    const int budget = zq::mw::HostListener::strangerBudget();
    StrangerProcesses strangers(host.serverName());
    for (int i = 0; i < budget; ++i)
        ASSERT_TRUE(strangers.add()) << "stranger " << i;
    ASSERT_TRUE(zq::test::waitUntil([&] { return descriptors() >= before + budget; }, 30s))
        << "the host took " << descriptors() - before << " of " << budget << " strangers";

    // The host's loop stands still from the child's hello until the next stranger is queued behind it.
    zq::test::handFile(folder.filePath(QStringLiteral("go")), "go");
    QDeadlineTimer deadline(30s);
    while (!QFile::exists(folder.filePath(QStringLiteral("sent"))) && !deadline.hasExpired())
        QThread::msleep(5);
    ASSERT_TRUE(QFile::exists(folder.filePath(QStringLiteral("sent"))));
    ASSERT_TRUE(strangers.add());

    EXPECT_EQ(zq::test::takeHandedFile(folder.filePath(QStringLiteral("outcome")), 30s), QByteArray("taken"));
    const int id = zq::test::await(std::move(created), 30s).windowId();
    EXPECT_EQ(zq::test::await(client.getAllSubWindowIds()), QList<int> { id });
    EXPECT_EQ(gone.count(), 0);
    host.shutdown();
}

} // namespace
