// The host's Windows pieces: who may connect (the client process of the named pipe) and children that end
// with the host (its job object), with this test program acting as the children and as a host of its own.
// GoogleTest reads its filter from the environment, which the host passes on to the children it starts.
#include "core/utils/spawn.h"
#include "multi_window/framed_peer.h"
#include "multi_window/multi_window_client.h"
#include "multi_window/multi_window_error.h"
#include "multi_window/multi_window_host.h"
#include "multi_window/sub_window_runtime.h"

#include "handed_file.h"
#include "multi_window_calls.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

using zq::mw::FramedPeer;
using zq::mw::MultiWindowClient;
using zq::mw::MultiWindowError;
using zq::mw::MultiWindowHost;

// Where a helper writes what the test reads (its pid, a token), and the helper a stand-in host starts.
const char* const kHelperFileEnv = "ZQ_MW_WINDOWS_TEST_FILE";
const char* const kHostChildEnv = "ZQ_MW_WINDOWS_TEST_HOST_CHILD";

// Builds the GoogleTest filter that limits a child run to one helper test: "Sleeper" gives
// "MultiWindowHostWindowsHelper.Sleeper".
QString helperFilter(const char* helper)
{
    return QStringLiteral("MultiWindowHostWindowsHelper.") + QLatin1String(helper);
}

// A helper test treats a non-empty kHelperFileEnv as the sign that it runs as a child. Outside a
// HelperChildren lifetime this program does not set the variable, so in the normal run the helpers
// skip.
bool runsAsHelper() { return !qEnvironmentVariableIsEmpty(kHelperFileEnv); }

void writeHelperFile(const QByteArray& text) { zq::test::handFile(qEnvironmentVariable(kHelperFileEnv), text); }

// Returns what a helper handed through takeHandedFile, as UTF-8. Callers treat an empty or
// non-numeric result as failure.
QString readWhenWritten(const QString& path) { return QString::fromUtf8(zq::test::takeHandedFile(path)); }

/// While alive, the children the host starts are this program running only `helper`, writing to `file`.
class HelperChildren {
public:
    // Sets process-wide environment variables, so every child the host starts while this object
    // lives inherits the filter and the file path.
    HelperChildren(MultiWindowHost& host, const char* helper, const QString& file)
    {
        // The host starts this same test binary as its sub-window process, so the helper tests
        // below play the children.
        host.setExecutable(QCoreApplication::applicationFilePath());
        qputenv("GTEST_FILTER", helperFilter(helper).toLocal8Bit());
        qputenv(kHelperFileEnv, file.toLocal8Bit());
    }
    // Unsets rather than restores, so a filter or path set before construction is gone afterwards.
    // Two overlapping instances would not nest.
    ~HelperChildren()
    {
        qunsetenv("GTEST_FILTER");
        qunsetenv(kHelperFileEnv);
    }
    // Not copyable, so the variables are unset once per construction.
    HelperChildren(const HelperChildren&) = delete;
    HelperChildren& operator=(const HelperChildren&) = delete;
};

class MultiWindowWindowsHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(files.isValid());
        // The client is built from the host's in-process transport, so it can only exist once the
        // host does. It makes the main window's calls in these tests.
        host = std::make_unique<MultiWindowHost>();
        ASSERT_TRUE(host->start());
        mainWindow.setGeometry(40, 50, 440, 720);
        host->setMainWindow(&mainWindow);
        client.emplace(host->inProcessTransport());
        // Each call a sub-window sends to the main window is appended to received along with the
        // caller's window id, which the tests compare with the id createWindow returned.
        client->setMethodHandler([this](QString method, QCborValue arguments, int from) {
            return zq::test::collectMessage(&received, method, arguments, from);
        });
    }

    QString file(const char* name) const { return files.filePath(QLatin1String(name)); }

    // Runs the task and returns the message of the MultiWindowError it must throw.
    static QString expectError(QCoro::Task<QCborValue> task)
    {
        return zq::test::errorOf<MultiWindowError>(std::move(task));
    }

    QTemporaryDir files;
    QWidget mainWindow;
    std::unique_ptr<MultiWindowHost> host;
    // Optional so SetUp can build it after the host. Members are destroyed in reverse order, so
    // the client goes before the host.
    std::optional<MultiWindowClient> client;
    QList<zq::test::ReceivedMessage> received;
};

// Sends its own pid to the main window once the host has taken it.
QCoro::Task<> reportPid(MultiWindowClient client)
{
    // Window id 0 addresses the main window. The pid sent here is compared with host->processId in
    // the test.
    co_await client.invokeMethod(0, QStringLiteral("pid"), QCoreApplication::applicationPid());
}

TEST(MultiWindowHostWindowsHelper, Child)
{
    if (!runsAsHelper())
        GTEST_SKIP() << "runs only as a child of the tests below";
    QStringList arguments = QCoreApplication::arguments();
    // Keeps the arguments from "multi_window" on, which is what SubWindowArguments::parse reads.
    arguments = arguments.mid(arguments.indexOf(QStringLiteral("multi_window")));
    zq::mw::SubWindowRuntime runtime;
    bool finished = false;
    QObject::connect(&runtime, &zq::mw::SubWindowRuntime::finished, [&] { finished = true; });
    zq::spawn(runtime.start(zq::mw::SubWindowArguments::parse(arguments),
                  [](const zq::mw::SubWindowContext& context) {
                      // Spawned so the start callback does not wait for the main window's answer.
                      zq::spawn(reportPid(context.client), QStringLiteral("[Test]"));
                  }),
        QStringLiteral("[Test]"));
    // Keeps the child process running until its runtime finishes, for at most 60 s.
    zq::test::waitUntil([&] { return finished; }, std::chrono::seconds(60));
}

TEST(MultiWindowHostWindowsHelper, TokenLeaker)
{
    if (!runsAsHelper())
        GTEST_SKIP() << "runs only as a child of the tests below";
    // Hands the token the host put in this child's environment to the test, which then presents it
    // from its own, different pid.
    writeHelperFile(qgetenv(MultiWindowHost::tokenEnvVar));
    // The condition is never true, so this keeps the child alive for 30 s without ever connecting
    // to the host.
    zq::test::waitUntil([] { return false; }, std::chrono::seconds(30));
}

TEST(MultiWindowHostWindowsHelper, Sleeper)
{
    if (!runsAsHelper())
        GTEST_SKIP() << "runs only as a child of the tests below";
    writeHelperFile(QByteArray::number(QCoreApplication::applicationPid()));
    zq::test::waitUntil([] { return false; }, std::chrono::seconds(30));
}

// A host in a process of its own, starting one child that never connects: the test kills this process.
TEST(MultiWindowHostWindowsHelper, Host)
{
    // Checks kHostChildEnv, not runsAsHelper: the lifetime test sets only this variable, while
    // kHelperFileEnv is meant for this host's own Sleeper child.
    if (qEnvironmentVariableIsEmpty(kHostChildEnv))
        GTEST_SKIP() << "runs only as a child of the tests below";
    MultiWindowHost host;
    ASSERT_TRUE(host.start());
    // Longer than the test waits: the host must not end the child itself.
    host.setCreateTimeout(std::chrono::seconds(60));
    QWidget mainWindow;
    host.setMainWindow(&mainWindow);
    // The Sleeper writes its pid to the file the lifetime test named, so that test can watch the
    // grandchild end.
    HelperChildren children(host, "Sleeper", qEnvironmentVariable(kHostChildEnv));
    std::optional<QString> error;
    bool done = false;
    // Spawned, not awaited, so the host starts the Sleeper while waitUntil runs the event loop.
    zq::spawn(zq::test::createWindowInto(MultiWindowClient(host.inProcessTransport()),
                  zq::test::framelessOptions(200, 100, 600, 200), &error, &done),
        QStringLiteral("[Test]"));
    // Stays here, with the child started, until the lifetime test kills this process.
    zq::test::waitUntil([&] { return done; }, std::chrono::seconds(60));
}

TEST_F(MultiWindowWindowsHostTest, AChildItStartedIsTakenAndKnownByItsConnection)
{
    HelperChildren children(*host, "Child", file("unused"));
    const int id
        = zq::test::await(client->createWindow(QStringLiteral("{}"), zq::test::framelessOptions(0, 0, 200, 100)),
            std::chrono::seconds(30))
              .windowId();
    ASSERT_TRUE(zq::test::waitUntil([&] { return !received.isEmpty(); }, std::chrono::seconds(30)));
    EXPECT_EQ(received[0].from, id);
    // value_or(-1) keeps a missing pid from matching the reported one.
    EXPECT_EQ(received[0].arguments.toInteger(), host->processId(id).value_or(-1))
        << "the pid the pipe reports is the child's";
    EXPECT_EQ(zq::test::await(client->getAllSubWindowIds()), QList<int> { id });
}

TEST_F(MultiWindowWindowsHostTest, AStrangerIsRefusedAndLoggedWithItsPid)
{
    // A child that only leaks its token to a file, so this process can try it from the wrong pid.
    HelperChildren children(*host, "TokenLeaker", file("token"));
    // createWindowInto below waits for a TokenLeaker that never says hello. The shutdown at the
    // end of the test completes that wait with an error.
    host->setCreateTimeout(std::chrono::seconds(20));
    std::optional<QString> createError;
    bool created = false;
    zq::spawn(
        zq::test::createWindowInto(*client, zq::test::framelessOptions(200, 100, 600, 200), &createError, &created),
        QStringLiteral("[Test]"));
    // This is the token the host issued for window 1, the TokenLeaker's window.
    const QString leaked = readWhenWritten(file("token"));
    ASSERT_FALSE(leaked.isEmpty());
    const QString ownPid = QString::number(QCoreApplication::applicationPid());

    const struct {
        const char* name;
        const char* method;
        QString token;
        QString reason;
    } rows[] = {
        { "wrong token", "hello", QStringLiteral("0123456789abcdef"),
            QStringLiteral("unknown token from pid ") + ownPid },
        { "right token, foreign pid", "hello", leaked,
            QStringLiteral("pid %1 is not the process started for window 1").arg(ownPid) },
        { "no hello first", "ready", leaked, QStringLiteral("the first call must be \"hello\"") },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh capture for each row, so each row's log check sees only the lines from its own
        // attempt.
        zq::test::LogCapture log;
        auto* socket = new QLocalSocket;
        socket->connectToServer(host->serverName());
        ASSERT_TRUE(socket->waitForConnected(5000));
        FramedPeer peer(socket);
        QCborMap hello;
        hello.insert(QStringLiteral("token"), row.token);
        // Window 1 is the first window this host created, so the "right token" rows name the
        // window the leaked token belongs to.
        hello.insert(QStringLiteral("windowId"), 1);
        const QString error = expectError(peer.call(QStringLiteral("control"), QLatin1String(row.method), hello));
        // The caller's error and the host's log carry the same reason text.
        EXPECT_TRUE(error.contains(QStringLiteral("refused: ") + row.reason)) << error.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("[MultiWindow] Refused connection: ") + row.reason))
            << log.lines().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(zq::test::waitUntil([&] { return !peer.isConnected(); })) << "a refused peer is disconnected";
    }
    // Ends the pending create, which records an error and sets created.
    host->shutdown();
    ASSERT_TRUE(zq::test::waitUntil([&] { return created; }));
    EXPECT_TRUE(createError.has_value());
}

TEST(MultiWindowWindowsHostLifetime, ChildrenEndWhenTheHostProcessIsKilled)
{
    QTemporaryDir files;
    const QString pidFile = QDir(files.path()).filePath(QStringLiteral("child.pid"));
    QProcess hostProcess;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Limits the child run to the Host helper. kHostChildEnv names the file where that host's
    // Sleeper writes its pid.
    environment.insert(QStringLiteral("GTEST_FILTER"), helperFilter("Host"));
    environment.insert(QLatin1String(kHostChildEnv), pidFile);
    hostProcess.setProcessEnvironment(environment);
    // Forwards the host process's output into this test's output.
    hostProcess.setProcessChannelMode(QProcess::ForwardedChannels);
    hostProcess.start(QCoreApplication::applicationFilePath(), {});
    ASSERT_TRUE(hostProcess.waitForStarted(10000));
    // A pid of 0 (empty or unreadable file) fails the next check.
    const qint64 child = readWhenWritten(pidFile).toLongLong();
    ASSERT_GT(child, 0);
    ASSERT_TRUE(zq::test::processAlive(child));

    // No clean-up of its own: the system ends the host as a crash would.
    hostProcess.kill();
    ASSERT_TRUE(hostProcess.waitForFinished(10000));
    // After the host is killed without clean-up, the Sleeper must end within 10 s even though it
    // never connected.
    EXPECT_TRUE(zq::test::waitUntil([&] { return !zq::test::processAlive(child); }, std::chrono::seconds(10)))
        << "the child outlived its host";
}

} // namespace
