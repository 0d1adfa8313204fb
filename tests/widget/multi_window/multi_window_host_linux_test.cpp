// The host's refusals and error answers, with stand-in child processes (shell scripts, or this test
// program acting as a sub-window).
#include "core/utils/spawn.h"
#include "multi_window/framed_peer.h"
#include "multi_window/host_listener.h"
#include "multi_window/multi_window_client.h"
#include "multi_window/multi_window_error.h"
#include "multi_window/multi_window_host.h"
#include "multi_window/sub_window_runtime.h"
#include "shared/services/window_service.h"

#include "fake_multi_window_clock.h"
#include "handed_file.h"
#include "multi_window_calls.h"
#include "test_support.h"

#include <QCborArray>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using zq::mw::FramedPeer;
using zq::mw::MultiWindowClient;
using zq::mw::MultiWindowError;
using zq::mw::MultiWindowHost;

const char* const kChildHelperEnv = "ZQ_MW_TEST_FALLBACK_CHILD";
const char* const kClosedChildEnv = "ZQ_MW_TEST_CLOSED_CHILD_OUTCOME";
const char* const kOtherUserServerEnv = "ZQ_MW_TEST_OTHER_USER_SERVER";
const char* const kQuietChildEnv = "ZQ_MW_TEST_QUIET_CHILD";

using Message = zq::test::ReceivedMessage;

// A script's lines that hand `value` (shell words) to the test in the file `name` beside the script.
QByteArray handing(const char* name, const char* value)
{
    return QByteArray("d=$(dirname \"$0\")\nprintf '%s\\n' ") + value + " > \"$d/" + name + ".part\" && mv \"$d/" + name
        + ".part\" \"$d/" + name + "\"\n";
}

class MultiWindowHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scripts.isValid());
        host = std::make_unique<MultiWindowHost>();
        ASSERT_TRUE(host->start());
        mainWindow.setWindowTitle(QStringLiteral("Main"));
        mainWindow.setGeometry(40, 50, 440, 720);
        host->setMainWindow(&mainWindow);
        client.emplace(host->inProcessTransport());
        client->setMethodHandler(
            [this](QString m, QCborValue a, int from) { return zq::test::collectMessage(&received, m, a, from); });
    }

    QString script(const QString& name, const QByteArray& body)
    {
        const QString path = scripts.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n" + body + "\n");
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    static QCborMap options() { return zq::test::framelessOptions(200, 100, 600, 200); }

    static QString expectError(QCoro::Task<QCborValue> task)
    {
        return zq::test::errorOf<MultiWindowError>(std::move(task));
    }

    QTemporaryDir scripts;
    QWidget mainWindow;
    std::unique_ptr<MultiWindowHost> host;
    std::optional<MultiWindowClient> client;
    QList<Message> received;
};

TEST_F(MultiWindowHostTest, SocketLivesInAFolderOnlyOurUserCanEnter)
{
    const QFileInfo socket(host->serverName());
    ASSERT_TRUE(socket.exists());
    const auto groupOrOther = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
        | QFile::WriteOther | QFile::ExeOther;
    EXPECT_EQ(QFileInfo(socket.absolutePath()).permissions() & groupOrOther, QFile::Permissions());
    EXPECT_EQ(socket.permissions() & groupOrOther, QFile::Permissions());
    EXPECT_TRUE(QFileInfo(socket.absolutePath()).permissions() & QFile::ExeOwner);
}

TEST_F(MultiWindowHostTest, CreateWindowFailsWhenTheChildNeverComesUpAndIdsAreNotReused)
{
    host->setExecutable(scripts.filePath(QStringLiteral("missing-program")));
    QElapsedTimer clock;
    clock.start();
    EXPECT_THROW(zq::test::await(client->createWindow(QStringLiteral("{}"), options())), MultiWindowError);
    EXPECT_LT(clock.elapsed(), 2000) << "a program that cannot start fails at once";

    host->setExecutable(script(QStringLiteral("exits.sh"), "exit 3"));
    EXPECT_THROW(zq::test::await(client->createWindow(QStringLiteral("{}"), options())), MultiWindowError);

    host->setExecutable(script(QStringLiteral("silent.sh"), handing("silent.pid", "$$") + "exec sleep 30"));
    host->setCreateTimeout(std::chrono::milliseconds(300));
    const QString timedOut = zq::test::errorOf<MultiWindowError>(client->createWindow(QStringLiteral("{}"), options()));
    EXPECT_TRUE(timedOut.startsWith(QStringLiteral("window 3 did not start"))) << timedOut.toStdString();
    const qint64 pid = zq::test::takeHandedFile(scripts.filePath(QStringLiteral("silent.pid"))).toLongLong();
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(zq::test::waitUntil([&] { return !zq::test::processAlive(pid); }))
        << "a child that timed out is killed";
    EXPECT_TRUE(zq::test::await(client->getAllSubWindowIds()).isEmpty());
}

/// The body of a test that runs as a child window of the host: the sub-window runtime on this process's own
/// "multi_window" arguments, until it finishes.
void runAsChildWindow(zq::mw::SubWindowProgram onStart)
{
    QStringList arguments = QCoreApplication::arguments();
    arguments = arguments.mid(arguments.indexOf(QStringLiteral("multi_window")));
    zq::mw::SubWindowRuntime runtime;
    bool finished = false;
    QObject::connect(&runtime, &zq::mw::SubWindowRuntime::finished, [&] { finished = true; });
    zq::spawn(
        runtime.start(zq::mw::SubWindowArguments::parse(arguments), std::move(onStart)), QStringLiteral("[Test]"));
    zq::test::waitUntil([&] { return finished; }, std::chrono::seconds(30));
}

TEST(MultiWindowHostChildHelper, QuietChild)
{
    if (qEnvironmentVariableIsEmpty(kQuietChildEnv))
        GTEST_SKIP() << "runs only as a child of the next test";
    runAsChildWindow([](const zq::mw::SubWindowContext&) {});
}

// A child's start is bounded on the host's clock: one that runs is waited for up to the bound however slowly it
// comes up (a child for Windows under load takes well over 10 s), and killed at the bound; one that ends before
// its hello fails at once.
TEST_F(MultiWindowHostTest, ARunningChildHasUntilTheStartBoundAndOneThatEndsFailsAtOnce)
{
    auto clock = std::make_shared<zq::FakeMultiWindowClock>();
    host->setClock(clock);
    qputenv(kQuietChildEnv, "1");
    const QByteArray quietChild = "exec \"" + QCoreApplication::applicationFilePath().toLocal8Bit()
        + "\" --gtest_filter=MultiWindowHostChildHelper.QuietChild \"$@\"";
    const auto bound = MultiWindowHost::defaultCreateTimeout;
    enum class Then { SaysHello, StaysSilent, Nothing };
    const struct {
        const char* name;
        QByteArray body;
        std::chrono::milliseconds running;
        Then then;
        const char* error;
    } rows[] = {
        { "says hello just before the bound", "while [ ! -e \"$d/go\" ]; do sleep 0.02; done\n" + quietChild,
            bound - 1ms, Then::SaysHello, nullptr },
        { "stays silent", "exec sleep 30", bound - 1ms, Then::StaysSilent,
            "did not start: waiting for the window timed out" },
        { "exits", "exit 3", 0ms, Then::Nothing, "did not start: the process exited with code 3" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QFile::remove(scripts.filePath(QStringLiteral("go")));
        QFile::remove(scripts.filePath(QStringLiteral("child.pid")));
        host->setExecutable(
            script(QStringLiteral("child.sh"), "d=$(dirname \"$0\")\n" + handing("child.pid", "$$") + row.body));
        std::optional<QString> createError;
        bool created = false;
        zq::spawn(zq::test::createWindowInto(*client, options(), &createError, &created), QStringLiteral("[Test]"));
        const qint64 pid = zq::test::takeHandedFile(scripts.filePath(QStringLiteral("child.pid"))).toLongLong();
        ASSERT_GT(pid, 0);
        if (row.running > 0ms) {
            clock->advance(row.running);
            QCoreApplication::processEvents();
            EXPECT_FALSE(created) << "given up while it ran";
            EXPECT_TRUE(zq::test::processAlive(pid));
        }
        if (row.then == Then::SaysHello)
            zq::test::handFile(scripts.filePath(QStringLiteral("go")), "go");
        if (row.then == Then::StaysSilent)
            clock->advance(1ms);
        ASSERT_TRUE(zq::test::waitUntil([&] { return created; }));
        if (row.error) {
            ASSERT_TRUE(createError.has_value());
            EXPECT_TRUE(createError->contains(QLatin1String(row.error))) << createError->toStdString();
            EXPECT_TRUE(zq::test::waitUntil([&] { return !zq::test::processAlive(pid); })) << "it is killed";
        } else {
            EXPECT_FALSE(createError.has_value()) << createError.value_or(QString()).toStdString();
        }
    }
    qunsetenv(kQuietChildEnv);
}

TEST_F(MultiWindowHostTest, AnEditorWhoseStartTheSystemRefusesIsReported)
{
    // One command-line argument may hold at most 128 KiB on Linux: the start object below fails in execve.
    host->setExecutable(QCoreApplication::applicationFilePath());
    zq::WindowService service(*client, nullptr);
    int startFailures = 0;
    service.setOnStartFailed([&] { ++startFailures; });
    zq::test::LogCapture log;
    const nlohmann::ordered_json start { { "fen", "8/8/8/8/8/8/8/8 w - - 0 1 " + std::string(200000, 'x') } };
    EXPECT_THROW(zq::test::await(service.openEditor(start, QStringLiteral("ru"), [](nlohmann::ordered_json) {})),
        MultiWindowError);
    EXPECT_EQ(startFailures, 1);
    EXPECT_TRUE(log.contains(QStringLiteral("Argument list too long")))
        << log.lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(service.editorWindowId().has_value());
}

TEST_F(MultiWindowHostTest, ConnectionsWithABadTokenOrAForeignPidAreRefused)
{
    // A child that only leaks its token to a file, so this process can try it from the wrong pid.
    host->setExecutable(script(QStringLiteral("leak.sh"), handing("token", "\"$ZQ_MW_TOKEN\"") + "exec sleep 30"));
    host->setCreateTimeout(std::chrono::milliseconds(1500));
    std::optional<QString> createError;
    bool created = false;
    zq::spawn(zq::test::createWindowInto(*client, options(), &createError, &created), QStringLiteral("[Test]"));
    const QString leaked = QString::fromLatin1(zq::test::takeHandedFile(scripts.filePath(QStringLiteral("token"))));
    ASSERT_FALSE(leaked.isEmpty());
    QString firstWrong = leaked;
    firstWrong[0] = leaked.at(0) == u'0' ? u'1' : u'0';

    const struct {
        const char* name;
        const char* method;
        QString token;
        const char* reason;
    } rows[] = {
        { "wrong token", "hello", QStringLiteral("0123456789abcdef"), "unknown token" },
        { "right length, first character wrong", "hello", firstWrong, "unknown token" },
        { "right token, foreign pid", "hello", leaked, "is not the process started" },
        { "no hello first", "ready", leaked, "must be \"hello\"" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto* socket = new QLocalSocket;
        socket->connectToServer(host->serverName());
        ASSERT_TRUE(socket->waitForConnected(2000));
        FramedPeer peer(socket);
        QCborMap hello;
        hello.insert(QStringLiteral("token"), row.token);
        hello.insert(QStringLiteral("windowId"), 1);
        const QString error = expectError(peer.call(QStringLiteral("control"), QLatin1String(row.method), hello));
        EXPECT_TRUE(error.contains(QLatin1String("refused"))) << error.toStdString();
        EXPECT_TRUE(error.contains(QLatin1String(row.reason))) << error.toStdString();
        EXPECT_TRUE(zq::test::waitUntil([&] { return !peer.isConnected(); })) << "a refused peer is disconnected";
    }
    ASSERT_TRUE(zq::test::waitUntil([&] { return created; }));
    ASSERT_TRUE(createError.has_value());
    EXPECT_TRUE(zq::test::await(client->getAllSubWindowIds()).isEmpty());
}

TEST_F(MultiWindowHostTest, APeerThatWritesAtOnceLeavesNothingBufferedAfterASend)
{
    const struct {
        const char* name;
        bool atOnce;
        bool buffered;
    } rows[] = {
        { "by default at the next turn of the loop", false, true },
        { "at once", true, false },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto* socket = new QLocalSocket;
        socket->connectToServer(host->serverName());
        ASSERT_TRUE(socket->waitForConnected(2000));
        FramedPeer peer(socket);
        peer.setWritesAtOnce(row.atOnce);
        auto hello = peer.call(QStringLiteral("control"), QStringLiteral("hello"), QCborMap());
        EXPECT_EQ(socket->bytesToWrite() > 0, row.buffered);
        const QString error = expectError(std::move(hello));
        EXPECT_TRUE(error.contains(QLatin1String("unknown token"))) << error.toStdString();
    }
}

TEST_F(MultiWindowHostTest, ShutdownKillsAChildThatDoesNotCloseWithinTheGrace)
{
    host->setExecutable(
        script(QStringLiteral("stubborn.sh"), "trap '' TERM\n" + handing("stubborn.pid", "$$") + "exec sleep 30"));
    std::optional<QString> createError;
    bool created = false;
    zq::spawn(zq::test::createWindowInto(*client, options(), &createError, &created), QStringLiteral("[Test]"));
    const qint64 pid = zq::test::takeHandedFile(scripts.filePath(QStringLiteral("stubborn.pid"))).toLongLong();
    ASSERT_GT(pid, 0);

    mainWindow.show();
    QElapsedTimer clock;
    clock.start();
    mainWindow.close();
    ASSERT_TRUE(zq::test::waitUntil([&] { return created; }));
    EXPECT_TRUE(createError.has_value()) << "the pending creation is answered, not left hanging";
    EXPECT_TRUE(zq::test::waitUntil([&] { return !zq::test::processAlive(pid); }, std::chrono::seconds(8)));
    EXPECT_GE(clock.elapsed(), 1400) << "killed only after the grace period";
}

// This test program as a sub-window whose id fell back to 0: it tries to drive window 0.
QCoro::Task<> tryToDriveWindowZero(MultiWindowClient client, int windowId)
{
    QCborArray outcomes;
    const auto target = client.controller(windowId);
    for (int step = 0; step < 5; ++step) {
        bool refused = false;
        try {
            switch (step) {
            case 0:
                co_await target.setFrame(zq::OverlayFrame::fromLTWH(0, 0, 100, 100));
                break;
            case 1:
                co_await target.setTitle(QStringLiteral("Hijacked"));
                break;
            case 2:
                co_await target.hide();
                break;
            case 3:
                co_await target.close();
                break;
            case 4:
                co_await client.createWindow(QStringLiteral("{}"), QCborMap());
                break;
            }
        } catch (const MultiWindowError&) {
            refused = true;
        }
        outcomes.append(refused ? QStringLiteral("refused") : QStringLiteral("done"));
    }
    co_await client.invokeMethod(0, QStringLiteral("outcomes"), outcomes);
}

TEST(MultiWindowHostChildHelper, FallbackChild)
{
    if (qEnvironmentVariableIsEmpty(kChildHelperEnv))
        GTEST_SKIP() << "runs only as a child of the next test";
    runAsChildWindow([](const zq::mw::SubWindowContext& context) {
        zq::spawn(tryToDriveWindowZero(context.client, context.windowId), QStringLiteral("[Test]"));
    });
}

TEST_F(MultiWindowHostTest, SubWindowWithFallbackIdZeroCannotDriveTheMainWindow)
{
    qputenv(kChildHelperEnv, "1");
    host->setExecutable(script(QStringLiteral("fallback.sh"),
        "exec \"" + QCoreApplication::applicationFilePath().toLocal8Bit()
            + "\" --gtest_filter=MultiWindowHostChildHelper.FallbackChild multi_window x7 \"$3\""));
    mainWindow.show();
    const QRect before = mainWindow.geometry();
    const int id = zq::test::await(client->createWindow(QStringLiteral("{}"), options())).windowId();
    ASSERT_TRUE(zq::test::waitUntil([&] { return !received.isEmpty(); }));
    qunsetenv(kChildHelperEnv);

    EXPECT_EQ(received[0].method, QStringLiteral("outcomes"));
    EXPECT_EQ(received[0].from, id) << "the sender is known by its connection, not by what it believes";
    EXPECT_EQ(received[0].arguments.toArray(),
        (QCborArray { QStringLiteral("refused"), QStringLiteral("refused"), QStringLiteral("refused"),
            QStringLiteral("refused"), QStringLiteral("refused") }));
    EXPECT_EQ(mainWindow.windowTitle(), QStringLiteral("Main"));
    EXPECT_EQ(mainWindow.geometry(), before);
    EXPECT_TRUE(mainWindow.isVisible());
    EXPECT_EQ(zq::test::await(client->getAllSubWindowIds()), QList<int> { id });
}

// The child titles its window without waiting, as an overlay does, and writes how that command ended.
QCoro::Task<> titleAndRecord(MultiWindowClient client, int windowId, QString outcomeFile, bool* recorded)
{
    QString outcome = QStringLiteral("done");
    try {
        co_await client.controller(windowId).setTitle(QStringLiteral("Closing soon"));
    } catch (const std::exception& e) {
        outcome = QString::fromUtf8(e.what());
    }
    zq::test::handFile(outcomeFile, outcome.toUtf8());
    *recorded = true;
}

// Sends the command the moment the host's "close" hides the window, just before the connection ends.
class TitleWhenHidden : public QObject {
public:
    TitleWhenHidden(MultiWindowClient client, int windowId, QString outcomeFile, bool* recorded)
        : m_client(std::move(client))
        , m_windowId(windowId)
        , m_outcomeFile(std::move(outcomeFile))
        , m_recorded(recorded)
    {
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Hide && !m_sent) {
            m_sent = true;
            zq::spawn(titleAndRecord(m_client, m_windowId, m_outcomeFile, m_recorded), QStringLiteral("[Test]"));
        }
        return false;
    }

private:
    MultiWindowClient m_client;
    int m_windowId;
    QString m_outcomeFile;
    bool* m_recorded;
    bool m_sent = false;
};

TEST(MultiWindowHostChildHelper, ClosedChild)
{
    const QString outcomeFile = qEnvironmentVariable(kClosedChildEnv);
    if (outcomeFile.isEmpty())
        GTEST_SKIP() << "runs only as a child of the next test";
    QStringList arguments = QCoreApplication::arguments();
    arguments = arguments.mid(arguments.indexOf(QStringLiteral("multi_window")));
    zq::mw::SubWindowRuntime runtime;
    bool finished = false;
    bool recorded = false;
    std::unique_ptr<TitleWhenHidden> watch;
    QObject::connect(&runtime, &zq::mw::SubWindowRuntime::finished, [&] { finished = true; });
    zq::spawn(runtime.start(zq::mw::SubWindowArguments::parse(arguments),
                  [&](const zq::mw::SubWindowContext& context) {
                      watch
                          = std::make_unique<TitleWhenHidden>(context.client, context.windowId, outcomeFile, &recorded);
                      context.window->installEventFilter(watch.get());
                      context.window->show();
                  }),
        QStringLiteral("[Test]"));
    zq::test::waitUntil([&] { return finished && recorded; }, std::chrono::seconds(30));
}

// A window command the child sends as the host closes its window ends quietly with the window, instead of
// failing with the connection that the close ends (an uncaught error in an overlay).
TEST_F(MultiWindowHostTest, AWindowCommandSentAsTheHostClosesTheWindowEndsWithoutError)
{
    const QString outcomeFile = scripts.filePath(QStringLiteral("outcome.txt"));
    qputenv(kClosedChildEnv, outcomeFile.toLocal8Bit());
    host->setExecutable(script(QStringLiteral("closed.sh"),
        "exec \"" + QCoreApplication::applicationFilePath().toLocal8Bit()
            + "\" --gtest_filter=MultiWindowHostChildHelper.ClosedChild multi_window \"$2\" \"$3\""));
    const auto window = zq::test::await(client->createWindow(QStringLiteral("{}"), options()));
    zq::test::await(window.close());
    qunsetenv(kClosedChildEnv);
    EXPECT_EQ(QString::fromUtf8(zq::test::takeHandedFile(outcomeFile)), QStringLiteral("done"))
        << "the child never recorded how its command ended";
}

// Run as another user by the next test: says hello to the host and prints its pid and the answer.
TEST(MultiWindowHostChildHelper, OtherUser)
{
    const QString server = qEnvironmentVariable(kOtherUserServerEnv);
    if (server.isEmpty())
        GTEST_SKIP() << "runs only as a child of the next test";
    auto* socket = new QLocalSocket;
    socket->connectToServer(server);
    ASSERT_TRUE(socket->waitForConnected(10000)) << socket->errorString().toStdString();
    FramedPeer peer(socket);
    const QString error = zq::test::errorOf<MultiWindowError>(
        peer.call(QStringLiteral("control"), QStringLiteral("hello"), QCborMap { { QStringLiteral("token"), 1 } }));
    std::printf("PID %lld ANSWER %s\n", qint64(QCoreApplication::applicationPid()), error.toUtf8().constData());
}

// A process of another user that reaches the socket (here through a folder opened for it) is refused by its user,
// before its token is looked at.
TEST_F(MultiWindowHostTest, AConnectionFromAnotherUserIsRefused)
{
    const passwd* nobody = ::getpwnam("nobody");
    if (::geteuid() != 0 || !nobody)
        GTEST_SKIP() << "needs root, to run a client as the user nobody";
    const QFileInfo socket(host->serverName());
    ASSERT_TRUE(QFile::setPermissions(socket.absolutePath(),
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther));
    ASSERT_TRUE(QFile::setPermissions(socket.filePath(), QFile::Permissions(0x7777)));
    const zq::test::LogCapture log;
    QProcess client;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kOtherUserServerEnv), socket.filePath());
    environment.remove(QStringLiteral("GTEST_OUTPUT"));
    client.setProcessEnvironment(environment);
    client.setWorkingDirectory(QDir::rootPath());
    client.start(QStringLiteral("setpriv"),
        { QStringLiteral("--reuid=%1").arg(nobody->pw_uid), QStringLiteral("--regid=%1").arg(nobody->pw_gid),
            QStringLiteral("--clear-groups"), QStringLiteral("--"), QCoreApplication::applicationFilePath(),
            QStringLiteral("--gtest_filter=MultiWindowHostChildHelper.OtherUser") });
    ASSERT_TRUE(zq::test::waitUntil([&] { return client.state() == QProcess::NotRunning; }, 30s));
    const QString output = QString::fromUtf8(client.readAllStandardOutput());
    const auto found = QRegularExpression(QStringLiteral("PID (\\d+) ANSWER (.*)\n")).match(output);
    ASSERT_TRUE(found.hasMatch()) << output.toStdString() << client.readAllStandardError().toStdString();
    const QString pid = found.captured(1);
    EXPECT_EQ(found.captured(2), QStringLiteral("connection refused: pid %1 is not our user").arg(pid));
    EXPECT_EQ(log.lines(),
        QStringList { QStringLiteral("[MultiWindow] Refused connection: pid %1 is not our user").arg(pid) });
}

/// A connection to `path` made without the toolkit, so the test knows each descriptor it takes; -1 on failure.
int rawConnection(const QString& path)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray encoded = QFile::encodeName(path);
    std::memcpy(address.sun_path, encoded.constData(), size_t(encoded.size()));
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (descriptor >= 0 && ::connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}

/// Whether the other end has closed `descriptor`.
bool closedByTheOtherEnd(int descriptor)
{
    pollfd event { descriptor, POLLIN, 0 };
    char byte = 0;
    return ::poll(&event, 1, 0) == 1 && ::recv(descriptor, &byte, 1, MSG_DONTWAIT) == 0;
}

/// While alive, this process may open no more descriptors: every one left is taken (and given back at the end).
class DescriptorsUsedUp {
public:
    DescriptorsUsedUp()
    {
        ::getrlimit(RLIMIT_NOFILE, &m_saved);
        rlimit lowered = m_saved;
        lowered.rlim_cur = 256;
        ::setrlimit(RLIMIT_NOFILE, &lowered);
        for (int descriptor; (descriptor = ::fcntl(0, F_DUPFD_CLOEXEC, 0)) >= 0;)
            m_taken.push_back(descriptor);
    }
    ~DescriptorsUsedUp()
    {
        for (const int descriptor : m_taken)
            ::close(descriptor);
        ::setrlimit(RLIMIT_NOFILE, &m_saved);
    }
    DescriptorsUsedUp(const DescriptorsUsedUp&) = delete;
    DescriptorsUsedUp& operator=(const DescriptorsUsedUp&) = delete;

    bool tookAny() const { return !m_taken.empty(); }
    /// Gives one back.
    void free()
    {
        ::close(m_taken.back());
        m_taken.pop_back();
    }

private:
    rlimit m_saved {};
    std::vector<int> m_taken;
};

// The system has no descriptor left for the host's next connection: the host keeps listening, closes a
// stranger to make room where it holds one, and otherwise says so once and takes the connection once a
// descriptor is free again.
TEST_F(MultiWindowHostTest, AHostOutOfDescriptorsKeepsListeningAndTakesTheConnectionOnceThereIsRoom)
{
    const struct {
        const char* name;
        bool strangerFirst;
        QStringList lines;
    } rows[] = {
        { "with nothing to close", false,
            { QStringLiteral("[MultiWindow] Cannot take a connection now, trying again: Too many open files") } },
        { "with a stranger to close", true,
            { QStringLiteral("[MultiWindow] Refused connection: pid %1 before \"hello\": too many connections wait "
                             "for their \"hello\"")
                    .arg(QCoreApplication::applicationPid()) } },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto clock = std::make_shared<zq::FakeMultiWindowClock>();
        host->setClock(clock);
        int first = -1;
        if (row.strangerFirst) {
            first = rawConnection(host->serverName());
            ASSERT_GE(first, 0);
            ASSERT_TRUE(zq::test::waitUntil([&] { return clock->pending() == 1; })) << "the host takes the stranger";
        }
        const zq::test::LogCapture log;
        int next = -1;
        {
            DescriptorsUsedUp usedUp;
            ASSERT_TRUE(usedUp.tookAny());
            usedUp.free();
            next = rawConnection(host->serverName());
            ASSERT_GE(next, 0);
            // The host's loop runs, and its tries to take the connection, every pause, fail.
            for (int i = 0; i < 3; ++i) {
                QCoreApplication::processEvents();
                clock->advance(zq::mw::HostListener::pause);
            }
            QCoreApplication::processEvents();
            if (row.strangerFirst) {
                EXPECT_TRUE(zq::test::waitUntil([&] { return closedByTheOtherEnd(first); }))
                    << "the stranger is closed to make room";
            }
            EXPECT_EQ(log.lines(), row.lines);
            usedUp.free();
            clock->advance(zq::mw::HostListener::pause);
            QCoreApplication::processEvents();
        }
        EXPECT_TRUE(QFileInfo::exists(host->serverName()));
        // Taken: it is closed once its time for a hello is over.
        ASSERT_TRUE(zq::test::waitUntil([&] { return clock->pending() >= 1; })) << "the host takes the connection";
        EXPECT_FALSE(closedByTheOtherEnd(next)) << log.lines().join(QLatin1Char('\n')).toStdString();
        clock->advance(MultiWindowHost::helloTimeout);
        EXPECT_TRUE(zq::test::waitUntil([&] { return closedByTheOtherEnd(next); }));
        ::close(next);
        if (first >= 0)
            ::close(first);
        EXPECT_EQ(log.lines().mid(0, 1), row.lines);
    }
}

} // namespace
