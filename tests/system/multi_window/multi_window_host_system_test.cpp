// Real child processes of the built program under Xvfb + openbox: windows are found from this process by
// their exact _NET_WM_NAME, the way both sides of the program find them.
#include "multi_window/multi_window_client.h"
#include "multi_window/multi_window_error.h"
#include "multi_window/multi_window_host.h"

#include "handed_file.h"
#include "multi_window_calls.h"
#include "stranger_listener.h"
#include "test_support.h"
#include "x11_test_display.h"

#include <QCborArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>

#include <gtest/gtest.h>

// After gtest and Qt: Xlib defines macros such as None and Bool.

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <optional>
#include <vector>

#include <poll.h>
#include <pwd.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using zq::mw::MultiWindowClient;
using zq::mw::MultiWindowError;
using zq::mw::MultiWindowHost;

using Message = zq::test::ReceivedMessage;

class MultiWindowHostSystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "needs an X display (run under xvfb-run with scripts/with-wm)";
        // This process draws offscreen; its children must use the X server.
        qputenv("QT_QPA_PLATFORM", "xcb");
        host = std::make_unique<MultiWindowHost>();
        host->setExecutable(zq::test::executablePath());
        ASSERT_TRUE(host->start());
        mainWindow.setWindowTitle(QStringLiteral("Main"));
        host->setMainWindow(&mainWindow);
        client.emplace(host->inProcessTransport());
        client->setMethodHandler(
            [this](QString m, QCborValue a, int from) { return zq::test::collectMessage(&received, m, a, from); });
    }

    void TearDown() override
    {
        host.reset();
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }

    static QCborMap frame(double left, double top, double width, double height)
    {
        return zq::test::framelessOptions(left, top, width, height);
    }

    int create(const QString& kind)
    {
        const QString start = QStringLiteral(R"({"type":"%1","state":{},"frame":{},"bornConfigured":true})").arg(kind);
        return zq::test::await(client->createWindow(start, frame(100, 100, 400, 200))).windowId();
    }

    bool receivedFrom(const QString& method, int from) const
    {
        for (const auto& m : received)
            if (m.method == method && m.from == from)
                return true;
        return false;
    }

    QString uniqueTitle(const char* tag) const
    {
        return QStringLiteral("zq-mw-system %1 %2 \u2014 \u00c9")
            .arg(QCoreApplication::applicationPid())
            .arg(QLatin1String(tag));
    }

    /// A message overlay, titled with `tag`, once it reported ready and its window is viewable on `x11`; its id
    /// (0 when it did not get there) and its title.
    std::pair<int, QString> viewableMessageOverlay(zq::test::X11TestDisplay& x11, const char* tag)
    {
        const int id = create(QStringLiteral("message"));
        const QString title = uniqueTitle(tag);
        if (!zq::test::waitUntil([&] { return receivedFrom(QStringLiteral("overlayReady"), id); }))
            return { 0, title };
        zq::test::await(client->controller(id).setTitle(title));
        const bool viewable = zq::test::waitUntil([&] {
            const auto native = x11.find(title);
            return native && native->viewable;
        });
        return { viewable ? id : 0, title };
    }

    QWidget mainWindow;
    std::unique_ptr<MultiWindowHost> host;
    std::optional<MultiWindowClient> client;
    QList<Message> received;
};

TEST_F(MultiWindowHostSystemTest, ChildWindowIsFoundMovedMeasuredShownAndHidden)
{
    zq::test::X11TestDisplay x11;
    ASSERT_TRUE(x11.isOpen());
    const int id = create(QStringLiteral("timer"));
    EXPECT_EQ(id, 1);
    EXPECT_EQ(zq::test::await(client->getAllSubWindowIds()), QList<int> { 1 });

    // Child to main: the sub-window reports ready, with the sender id taken from its connection.
    ASSERT_TRUE(zq::test::waitUntil([&] { return receivedFrom(QStringLiteral("overlayReady"), id); }));
    EXPECT_EQ(received.last().arguments, QCborValue(QStringLiteral("timer")));

    const auto window = client->controller(id);
    const QString title = uniqueTitle("A");
    zq::test::await(window.setTitle(title));
    std::optional<zq::test::X11WindowInfo> native;
    // The overlay program shows its own window once styled. Hidden before the window manager has mapped it, it
    // could be mapped after the hide: it is seen mapped first, then hidden, and "show" below must bring it back.
    ASSERT_TRUE(zq::test::waitUntil([&] { return (native = x11.find(title)) && native->viewable; }, 30s));
    zq::test::await(window.hide());
    ASSERT_TRUE(zq::test::waitUntil([&] { return (native = x11.find(title)) && !native->viewable; }, 30s));

    const QRect frame(300, 200, 420, 240);
    zq::test::await(window.setFrame(zq::OverlayFrame::fromLTWH(frame.x(), frame.y(), frame.width(), frame.height())));
    // Main to child: the sub-window obeys a "show" message by showing its own window, in the frame set while it
    // was hidden; on a loaded machine the window system may take a while to map and place it.
    zq::test::await(client->invokeMethod(id, QStringLiteral("show")));
    ASSERT_TRUE(zq::test::waitUntil(
        [&] {
            native = x11.find(title);
            return native && native->viewable && native->rect == frame;
        },
        30s))
        << (native && native->viewable ? "mapped" : "not mapped") << " at " << (native ? native->rect.x() : -1) << ","
        << (native ? native->rect.y() : -1) << " size " << (native ? native->rect.width() : -1) << "x"
        << (native ? native->rect.height() : -1);

    zq::test::await(window.hide());
    ASSERT_TRUE(zq::test::waitUntil([&] { return (native = x11.find(title)) && !native->viewable; }));
    zq::test::await(window.show());
    ASSERT_TRUE(zq::test::waitUntil([&] { return (native = x11.find(title)) && native->viewable; }));

    const qint64 pid = host->processId(id).value_or(0);
    zq::test::await(window.close());
    EXPECT_TRUE(zq::test::await(client->getAllSubWindowIds()).isEmpty());
    EXPECT_TRUE(zq::test::waitUntil([&] { return !zq::test::processAlive(pid); }));
    EXPECT_THROW(zq::test::await(window.show()), MultiWindowError);
    EXPECT_EQ(create(QStringLiteral("message")), 2) << "ids are never reused";
}

TEST_F(MultiWindowHostSystemTest, MessagesGoBothWaysWithAPayload)
{
    const int first = create(QStringLiteral("message"));
    const int second = create(QStringLiteral("chrono"));
    ASSERT_TRUE(zq::test::waitUntil([&] {
        return receivedFrom(QStringLiteral("overlayReady"), first)
            && receivedFrom(QStringLiteral("overlayReady"), second);
    }));
    const QString payload(2048, QLatin1Char('x'));
    EXPECT_TRUE(zq::test::await(client->invokeMethod(second, QStringLiteral("updateState"), payload)).isNull());
    EXPECT_THROW(zq::test::await(client->invokeMethod(99, QStringLiteral("updateState"), payload)), MultiWindowError);
}

// The real overlay program, its connection cut at the host's end: it connects again, keeps its window, and
// obeys what it is sent next.
TEST_F(MultiWindowHostSystemTest, AnOverlayWhoseConnectionBreaksKeepsItsWindowAndObeysTheNextMessages)
{
    zq::test::X11TestDisplay x11;
    ASSERT_TRUE(x11.isOpen());
    const auto [id, title] = viewableMessageOverlay(x11, "R");
    ASSERT_NE(id, 0) << "the overlay did not show";
    std::optional<zq::test::X11WindowInfo> native;
    const qint64 pid = host->processId(id).value_or(0);
    QSignalSpy gone(host.get(), &MultiWindowHost::subWindowGone);

    const zq::test::LogCapture log;
    host->breakConnection(id);
    ASSERT_TRUE(zq::test::waitUntil(
        [&] { return log.contains(QStringLiteral("[MultiWindow] Window %1 connected again").arg(id)); }, 20s));
    EXPECT_EQ(host->processId(id), pid);
    EXPECT_EQ(zq::test::await(client->getAllSubWindowIds()), QList<int> { id });
    zq::test::await(client->invokeMethod(id, QStringLiteral("hide")));
    EXPECT_TRUE(zq::test::waitUntil([&] { return (native = x11.find(title)) && !native->viewable; }));
    zq::test::await(client->invokeMethod(id, QStringLiteral("show")));
    EXPECT_TRUE(zq::test::waitUntil([&] { return (native = x11.find(title)) && native->viewable; }));
    EXPECT_EQ(gone.count(), 0);
}

// The real overlay program connects again and says hello within the grace period, but this side, its host, is
// stopped for 6 s meanwhile, as a busy main window may be: the hello that waited unread counts, and the overlay
// keeps its window.
TEST_F(MultiWindowHostSystemTest, AnOverlayThatSaysHelloWhileItsHostIsStoppedKeepsItsWindow)
{
    zq::test::X11TestDisplay x11;
    ASSERT_TRUE(x11.isOpen());
    const auto [id, title] = viewableMessageOverlay(x11, "S");
    ASSERT_NE(id, 0) << "the overlay did not show";
    std::optional<zq::test::X11WindowInfo> native;
    const qint64 pid = host->processId(id).value_or(0);
    ASSERT_GT(pid, 0);
    QSignalSpy gone(host.get(), &MultiWindowHost::subWindowGone);

    const zq::test::LogCapture log;
    // The overlay finds its connection cut only once this side has begun to wait for it, and stopped.
    ::kill(pid_t(pid), SIGSTOP);
    host->breakConnection(id);
    const bool waiting = zq::test::waitUntil(
        [&] { return log.contains(QStringLiteral("[MultiWindow] Window %1 may connect again").arg(id)); }, 20s);
    QElapsedTimer stopped;
    stopped.start();
    ::kill(pid_t(pid), SIGCONT);
    ASSERT_TRUE(waiting);
    // The fault's input, not a wait: this side's loop stands still past the grace period.
    QThread::msleep(6000);
    EXPECT_GT(stopped.elapsed(), MultiWindowHost::reconnectGrace.count());

    ASSERT_TRUE(zq::test::waitUntil(
        [&] { return log.contains(QStringLiteral("[MultiWindow] Window %1 connected again").arg(id)); }, 20s))
        << log.lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("is gone"))) << log.lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(gone.count(), 0);
    EXPECT_EQ(host->processId(id), pid) << "the same process";
    zq::test::await(client->invokeMethod(id, QStringLiteral("hide")));
    EXPECT_TRUE(zq::test::waitUntil([&] { return (native = x11.find(title)) && !native->viewable; }));
    zq::test::await(client->invokeMethod(id, QStringLiteral("show")));
    EXPECT_TRUE(zq::test::waitUntil([&] { return (native = x11.find(title)) && native->viewable; }));
}

TEST_F(MultiWindowHostSystemTest, CrashedChildIsDropped)
{
    const int id = create(QStringLiteral("timer"));
    QSignalSpy gone(host.get(), &MultiWindowHost::subWindowGone);
    const qint64 pid = host->processId(id).value_or(0);
    ASSERT_GT(pid, 0);
    ::kill(pid_t(pid), SIGKILL);
    ASSERT_TRUE(zq::test::waitUntil([&] { return gone.count() == 1; }));
    EXPECT_EQ(gone.first().first().toInt(), id);
    EXPECT_TRUE(zq::test::await(client->getAllSubWindowIds()).isEmpty());
    EXPECT_THROW(zq::test::await(client->invokeMethod(id, QStringLiteral("show"))), MultiWindowError);
}

TEST_F(MultiWindowHostSystemTest, ClosingTheMainWindowEndsEveryChild)
{
    const int a = create(QStringLiteral("timer"));
    const int b = create(QStringLiteral("base"));
    const qint64 pidA = host->processId(a).value_or(0);
    const qint64 pidB = host->processId(b).value_or(0);
    mainWindow.show();
    mainWindow.close();
    EXPECT_TRUE(zq::test::waitUntil(
        [&] { return !zq::test::processAlive(pidA) && !zq::test::processAlive(pidB); }, std::chrono::seconds(5)));
}

TEST_F(MultiWindowHostSystemTest, SubWindowWithFallbackIdZeroCannotRenameTheMainWindow)
{
    // The program is started as the host would, but reads "x7" as its id: it falls back to 0 and then
    // titles "its own" window 0, which is the main window.
    QTemporaryDir dir;
    const QString script = dir.filePath(QStringLiteral("fallback.sh"));
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\nexec \"" + zq::test::executablePath().toLocal8Bit() + "\" multi_window x7 \"$3\"\n");
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    host->setExecutable(script);

    const int id = create(QStringLiteral("timer"));
    ASSERT_TRUE(zq::test::waitUntil([&] { return receivedFrom(QStringLiteral("overlayReady"), id); }));
    EXPECT_EQ(mainWindow.windowTitle(), QStringLiteral("Main"));
}

// The stranger of the next test (stranger_listener.h).
TEST(MultiWindowHostHelper, StrangerAtTheHostsPath)
{
    if (!zq::test::isStrangerListener())
        GTEST_SKIP() << "runs only as a helper process";
    zq::test::runStrangerListener();
}

// While the overlay's connection is cut, a process of our user listens at the host's path: the overlay, which
// connects again through the door its host gave it, sends it nothing and is back with its host.
TEST_F(MultiWindowHostSystemTest, AStrangerListeningAtTheHostsPathDuringTheGraceGetsNoHello)
{
    zq::test::X11TestDisplay x11;
    ASSERT_TRUE(x11.isOpen());
    const auto [id, title] = viewableMessageOverlay(x11, "S");
    ASSERT_NE(id, 0) << "the overlay did not show";
    std::optional<zq::test::X11WindowInfo> native;
    const qint64 pid = host->processId(id).value_or(0);

    QTemporaryDir handoff;
    ASSERT_TRUE(handoff.isValid());
    QProcess stranger;
    zq::test::startStrangerListener(stranger, QStringLiteral("MultiWindowHostHelper.StrangerAtTheHostsPath"),
        host->serverName(), handoff.path(), id, true);
    ASSERT_EQ(zq::test::takeHandedFile(handoff.filePath(QStringLiteral("listening"))), QByteArray("yes"));

    const zq::test::LogCapture log;
    host->breakConnection(id);
    EXPECT_TRUE(zq::test::waitUntil(
        [&] { return log.contains(QStringLiteral("[MultiWindow] Window %1 connected again").arg(id)); }, 20s))
        << log.lines().join(QLatin1Char('\n')).toStdString();
    zq::test::handFile(handoff.filePath(QStringLiteral("stop")), "stop");
    const QByteArray report = zq::test::takeHandedFile(handoff.filePath(QStringLiteral("report")));
    EXPECT_TRUE(report.endsWith("calls: none")) << "the token went to the stranger: " << report.constData();
    zq::test::handFile(handoff.filePath(QStringLiteral("go")), "go");
    EXPECT_EQ(zq::test::strangerEnd(stranger, 20s), "");
    EXPECT_EQ(host->processId(id), pid);
    zq::test::await(client->invokeMethod(id, QStringLiteral("hide")));
    EXPECT_TRUE(zq::test::waitUntil([&] { return (native = x11.find(title)) && !native->viewable; }));
}

enum class RuntimeFolder { OfLength, Missing, ReadOnly, AnotherUsers, ALinkToAnotherUsers, OpenToOthers };

struct RuntimeFolderRow {
    const char* name;
    RuntimeFolder folder;
    /// The length of XDG_RUNTIME_DIR, for a folder of ours with mode 0700.
    int length;
    /// Whether the host's folder is made in it rather than in the temporary folder.
    bool used;
};

void PrintTo(const RuntimeFolderRow& row, std::ostream* os) { *os << row.name; }

// The host in a runtime folder of the row: its socket lies in a fresh folder of ours only our user may enter, in
// the runtime folder where that is ours, 0700, takes the folder and leaves the socket's path short enough, and
// in the temporary folder otherwise; and an overlay opens.
class MultiWindowHostRuntimeFolderTest : public MultiWindowHostSystemTest,
                                         public ::testing::WithParamInterface<RuntimeFolderRow> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(parent.isValid());
        m_saved = qgetenv("XDG_RUNTIME_DIR");
        const RuntimeFolderRow& row = GetParam();
        const auto onlyOwner = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
        const passwd* nobody = ::getpwnam("nobody");
        const bool root = ::geteuid() == 0 && nobody;
        runtime = parent.filePath(QStringLiteral("runtime"));
        switch (row.folder) {
        case RuntimeFolder::OfLength:
            runtime = parent.path();
            while (runtime.size() < row.length)
                runtime += QLatin1Char('/')
                    + QString(std::min<qsizetype>(40, row.length - runtime.size() - 1), QLatin1Char('r'));
            ASSERT_TRUE(QDir().mkpath(runtime));
            QFile::setPermissions(runtime, onlyOwner);
            ASSERT_EQ(runtime.size(), row.length);
            break;
        case RuntimeFolder::Missing:
            break;
        case RuntimeFolder::ReadOnly:
            if (!root)
                GTEST_SKIP() << "needs root, to mount a read-only file system";
            ASSERT_TRUE(QDir().mkpath(runtime));
            ASSERT_EQ(::mount("tmpfs", QFile::encodeName(runtime).constData(), "tmpfs", MS_RDONLY, "mode=0700"), 0)
                << std::strerror(errno);
            m_mounted = true;
            break;
        case RuntimeFolder::AnotherUsers:
        case RuntimeFolder::ALinkToAnotherUsers: {
            if (!root)
                GTEST_SKIP() << "needs root, to give a folder to the user nobody";
            const QString theirs = parent.filePath(QStringLiteral("theirs"));
            ASSERT_TRUE(QDir().mkpath(theirs));
            QFile::setPermissions(theirs, onlyOwner);
            ASSERT_EQ(::chown(QFile::encodeName(theirs).constData(), nobody->pw_uid, nobody->pw_gid), 0);
            if (row.folder == RuntimeFolder::AnotherUsers)
                runtime = theirs;
            else
                ASSERT_TRUE(QFile::link(theirs, runtime));
            break;
        }
        case RuntimeFolder::OpenToOthers:
            ASSERT_TRUE(QDir().mkpath(runtime));
            QFile::setPermissions(
                runtime, onlyOwner | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
            break;
        }
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        MultiWindowHostSystemTest::SetUp();
    }
    void TearDown() override
    {
        MultiWindowHostSystemTest::TearDown();
        qputenv("XDG_RUNTIME_DIR", m_saved);
        if (m_mounted)
            ::umount2(QFile::encodeName(runtime).constData(), MNT_DETACH);
    }

    QTemporaryDir parent;
    QString runtime;

private:
    QByteArray m_saved;
    bool m_mounted = false;
};

TEST_P(MultiWindowHostRuntimeFolderTest, TheHostListensInAFolderOfItsOwnAndAnOverlayOpens)
{
    zq::test::X11TestDisplay x11;
    ASSERT_TRUE(x11.isOpen());
    const QFileInfo socket(host->serverName());
    EXPECT_TRUE(socket.exists()) << socket.filePath().toStdString();
    EXPECT_EQ(QFileInfo(socket.absolutePath()).absolutePath(), GetParam().used ? runtime : QDir::tempPath());
    struct stat folder { };
    ASSERT_EQ(::lstat(QFile::encodeName(socket.absolutePath()).constData(), &folder), 0);
    EXPECT_TRUE(S_ISDIR(folder.st_mode));
    EXPECT_EQ(folder.st_uid, ::geteuid()) << "a folder of ours";
    EXPECT_EQ(folder.st_mode & 07777, 0700u);

    EXPECT_NE(viewableMessageOverlay(x11, "F").first, 0) << "the overlay did not show";
}

// The host's folder and socket name take 29 bytes: the toolkit takes a socket path of at most 106.
INSTANTIATE_TEST_SUITE_P(Rows, MultiWindowHostRuntimeFolderTest,
    ::testing::Values(RuntimeFolderRow { "AShortOne", RuntimeFolder::OfLength, 40, true },
        RuntimeFolderRow { "OneOf76Bytes", RuntimeFolder::OfLength, 76, true },
        RuntimeFolderRow { "OneOf77Bytes", RuntimeFolder::OfLength, 77, true },
        RuntimeFolderRow { "OneOf78Bytes", RuntimeFolder::OfLength, 78, false },
        RuntimeFolderRow { "OneOf79Bytes", RuntimeFolder::OfLength, 79, false },
        RuntimeFolderRow { "OneOf80Bytes", RuntimeFolder::OfLength, 80, false },
        RuntimeFolderRow { "OneOf200Characters", RuntimeFolder::OfLength, 200, false },
        RuntimeFolderRow { "OneThatDoesNotExist", RuntimeFolder::Missing, 0, false },
        RuntimeFolderRow { "AReadOnlyOne", RuntimeFolder::ReadOnly, 0, false },
        RuntimeFolderRow { "AnotherUsersOne", RuntimeFolder::AnotherUsers, 0, false },
        RuntimeFolderRow { "ALinkToAnotherUsersOne", RuntimeFolder::ALinkToAnotherUsers, 0, false },
        RuntimeFolderRow { "OneOthersMayEnter", RuntimeFolder::OpenToOthers, 0, false }),
    [](const ::testing::TestParamInfo<RuntimeFolderRow>& info) { return std::string(info.param.name); });

// Where another user may rename what is above the host's folder.
enum class SharedBase { TemporaryOpenToAll, RuntimeInAnotherUsersFolder };

struct SwapRow {
    const char* name;
    SharedBase base;
};

void PrintTo(const SwapRow& row, std::ostream* os) { *os << row.name; }

// Another user swaps a link to a folder of ours in where the host's folder was (the temporary folder of the row
// open to all, or the runtime folder below another user's folder), and the main window is then closed as usual:
// the host removes nothing in the linked folder, and its overlay showed from a folder of ours.
class MultiWindowHostSwapTest : public MultiWindowHostSystemTest, public ::testing::WithParamInterface<SwapRow> {
protected:
    void SetUp() override
    {
        const passwd* nobody = ::getpwnam("nobody");
        if (::geteuid() != 0 || !nobody)
            GTEST_SKIP() << "needs root, to run another user's process";
        ASSERT_TRUE(parent.isValid());
        // The other user may look through it, as through any shared folder.
        QFile::setPermissions(
            parent.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
        m_savedRuntime = qgetenv("XDG_RUNTIME_DIR");
        m_savedTemporary = qgetenv("TMPDIR");
        victim = parent.filePath(QStringLiteral("ours"));
        ASSERT_TRUE(QDir().mkpath(victim));
        for (const char* name : { "a.txt", "b.txt" }) {
            QFile file(victim + QLatin1Char('/') + QLatin1String(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("kept");
        }
        shared = parent.filePath(QStringLiteral("shared"));
        ASSERT_TRUE(QDir().mkpath(shared));
        if (GetParam().base == SharedBase::TemporaryOpenToAll) {
            ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 0777), 0);
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(parent.filePath(QStringLiteral("missing"))));
            qputenv("TMPDIR", QFile::encodeName(shared));
        } else {
            const QString runtime = shared + QStringLiteral("/rt");
            ASSERT_TRUE(QDir().mkpath(runtime));
            ASSERT_EQ(::chmod(QFile::encodeName(runtime).constData(), 0700), 0);
            ASSERT_EQ(::chown(QFile::encodeName(shared).constData(), nobody->pw_uid, nobody->pw_gid), 0);
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        }
        MultiWindowHostSystemTest::SetUp();
    }
    void TearDown() override
    {
        MultiWindowHostSystemTest::TearDown();
        if (!m_savedRuntime.isNull())
            qputenv("XDG_RUNTIME_DIR", m_savedRuntime);
        if (m_savedTemporary.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", m_savedTemporary);
    }

    /// Runs `script` as the user nobody in `shared`, with the host's folder's name as $1 and ours as $2.
    void asAnotherUser(const QString& script, const QString& hostFolder)
    {
        QProcess other;
        other.setWorkingDirectory(shared);
        other.start(QStringLiteral("setpriv"),
            { QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"), QStringLiteral("--clear-groups"),
                QStringLiteral("sh"), QStringLiteral("-c"), script, QStringLiteral("sh"), hostFolder, victim });
        ASSERT_TRUE(other.waitForFinished(30000));
        std::printf(
            "as nobody: %s%s", other.readAllStandardOutput().constData(), other.readAllStandardError().constData());
    }

    QTemporaryDir parent;
    QString shared;
    QString victim;

private:
    QByteArray m_savedRuntime;
    QByteArray m_savedTemporary;
};

TEST_P(MultiWindowHostSwapTest, ALinkSwappedInForTheHostsFolderLosesNoFileAtClose)
{
    zq::test::X11TestDisplay x11;
    ASSERT_TRUE(x11.isOpen());
    EXPECT_NE(viewableMessageOverlay(x11, "swap").first, 0) << "the overlay did not show";
    const QString folder = QFileInfo(host->serverName()).absolutePath();
    struct stat made { };
    ASSERT_EQ(::lstat(QFile::encodeName(folder).constData(), &made), 0);
    EXPECT_TRUE(S_ISDIR(made.st_mode));
    EXPECT_EQ(made.st_uid, ::geteuid()) << "a folder of ours";
    EXPECT_EQ(made.st_mode & 07777, 0700u);

    const QString name = QFileInfo(folder).fileName();
    if (GetParam().base == SharedBase::TemporaryOpenToAll)
        asAnotherUser(QStringLiteral("mv \"$1\" \"$1.aside\" && ln -s \"$2\" \"$1\""), name);
    else
        asAnotherUser(QStringLiteral("mv rt rt.aside && mkdir rt && ln -s \"$2\" \"rt/$1\""), name);
    mainWindow.show();
    mainWindow.close();
    host.reset();

    const QStringList kept = QDir(victim).entryList(QDir::Files);
    EXPECT_EQ(kept, (QStringList { QStringLiteral("a.txt"), QStringLiteral("b.txt") }));
}

INSTANTIATE_TEST_SUITE_P(Rows, MultiWindowHostSwapTest,
    ::testing::Values(SwapRow { "ATemporaryFolderOpenToAll", SharedBase::TemporaryOpenToAll },
        SwapRow { "ARuntimeFolderInAnotherUsersFolder", SharedBase::RuntimeInAnotherUsersFolder }),
    [](const ::testing::TestParamInfo<SwapRow>& info) { return std::string(info.param.name); });

const char* const kFloodPathEnv = "ZQ_MW_TEST_FLOOD_PATH";
const char* const kFloodCountEnv = "ZQ_MW_TEST_FLOOD_COUNT";

// The stranger of the next test: a process of our user that opens as many connections to the host as it is
// told, as fast as the host takes them, and closes them all once its input ends.
TEST(MultiWindowHostHelper, ConnectionFlood)
{
    const QByteArray path = qgetenv(kFloodPathEnv);
    if (path.isEmpty())
        GTEST_SKIP() << "runs only as a helper process";
    rlimit limit {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    limit.rlim_cur = limit.rlim_max;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &limit), 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    ASSERT_LT(size_t(path.size()), sizeof(address.sun_path));
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    std::vector<int> connections;
    int failed = 0;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < qEnvironmentVariableIntValue(kFloodCountEnv); ++i) {
        const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (descriptor >= 0
            && ::connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) {
            connections.push_back(descriptor);
        } else {
            ++failed;
            ::close(descriptor);
        }
    }
    std::printf("OPENED %d FAILED %d IN %lld ms\n", int(connections.size()), failed, qint64(clock.elapsed()));
    std::fflush(stdout);
    // Its input, not a file: the host, which may have no descriptor left, tells it through a pipe it has.
    char byte = 0;
    while (::read(STDIN_FILENO, &byte, 1) > 0) { }
    for (const int descriptor : connections)
        ::close(descriptor);
}

struct DescriptorLimitRow {
    const char* name;
    rlim_t limit;
};

void PrintTo(const DescriptorLimitRow& row, std::ostream* os) { *os << row.name; }

class MultiWindowHostDescriptorTest : public MultiWindowHostSystemTest,
                                      public ::testing::WithParamInterface<DescriptorLimitRow> { };

// A stranger of our user opens more connections than the main process may have descriptors, then leaves: the
// host still listens, a new overlay opens and an overlay whose connection is cut connects again.
TEST_P(MultiWindowHostDescriptorTest, AStrangerThatOpensMoreConnectionsThanTheLimitLeavesTheHostListening)
{
    const DescriptorLimitRow& row = GetParam();
    zq::test::X11TestDisplay x11;
    ASSERT_TRUE(x11.isOpen());
    const auto [cut, cutTitle] = viewableMessageOverlay(x11, "cut");
    ASSERT_NE(cut, 0);

    rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    const qsizetype inUse = QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size();
    ASSERT_LT(rlim_t(inUse) + 16, row.limit) << "this process holds " << inUse << " descriptors, too many for the row";
    rlimit lowered = saved;
    lowered.rlim_cur = row.limit;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
    struct Restore {
        rlimit saved;
        ~Restore() { ::setrlimit(RLIMIT_NOFILE, &saved); }
    } restore { saved };

    QProcess stranger;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kFloodPathEnv), host->serverName());
    environment.insert(QString::fromLatin1(kFloodCountEnv), QString::number(row.limit + 25));
    stranger.setProcessEnvironment(environment);
    const zq::test::LogCapture log;
    stranger.start(QCoreApplication::applicationFilePath(),
        { QStringLiteral("--gtest_filter=MultiWindowHostHelper.ConnectionFlood") });
    QByteArray report;
    ASSERT_TRUE(zq::test::waitUntil(
        [&] {
            report += stranger.readAllStandardOutput();
            return report.contains("OPENED ") && report.endsWith('\n');
        },
        60s))
        << report.constData();
    std::printf("%s", report.mid(report.indexOf("OPENED ")).constData());
    EXPECT_TRUE(report.contains(QByteArray("OPENED ") + QByteArray::number(quint64(row.limit + 25)) + " FAILED 0"))
        << report.constData();
    stranger.closeWriteChannel();
    ASSERT_TRUE(zq::test::waitUntil([&] { return stranger.state() == QProcess::NotRunning; }, 30s));
    QElapsedTimer sinceGone;
    sinceGone.start();

    EXPECT_TRUE(QFileInfo(host->serverName()).exists()) << "the socket is still there";
    const auto [opened, openedTitle] = viewableMessageOverlay(x11, "new");
    EXPECT_NE(opened, 0) << "no new overlay: " << log.lines().mid(0, 20).join(QLatin1Char('\n')).toStdString();
    const qint64 toOpen = sinceGone.elapsed();
    std::printf("A new overlay was on screen %lld ms after the stranger left\n", toOpen);
    RecordProperty("overlay_after_stranger_ms", std::to_string(toOpen));

    host->breakConnection(cut);
    ASSERT_TRUE(zq::test::waitUntil(
        [&] { return log.contains(QStringLiteral("[MultiWindow] Window %1 connected again").arg(cut)); }, 30s))
        << log.lines().mid(0, 20).join(QLatin1Char('\n')).toStdString();
    const QString renamed = uniqueTitle("cut again");
    zq::test::await(client->controller(cut).setTitle(renamed));
    EXPECT_TRUE(zq::test::waitUntil([&] {
        const auto native = x11.find(renamed);
        return native && native->viewable;
    })) << "the overlay that was cut obeys again";
    EXPECT_EQ(zq::test::await(client->getAllSubWindowIds()), (QList<int> { cut, opened }));
    EXPECT_LE(log.lines().filter(QStringLiteral("[MultiWindow] Refused connection: ")).size(), 5);
}

INSTANTIATE_TEST_SUITE_P(Rows, MultiWindowHostDescriptorTest,
    ::testing::Values(DescriptorLimitRow { "AtTheUsual1024", 1024 }, DescriptorLimitRow { "AtOnly64", 64 }),
    [](const ::testing::TestParamInfo<DescriptorLimitRow>& info) { return std::string(info.param.name); });

const char* const kQueueFloodPathEnv = "ZQ_MW_TEST_QUEUE_FLOOD_PATH";

// A stranger of the next test: connects to the host as fast as the system takes it, keeping only its last 1,000
// connections, until its input ends (at most 90 s). It says "FULL" once the listen queue refused it.
TEST(MultiWindowHostHelper, QueueFlood)
{
    const QByteArray path = qgetenv(kQueueFloodPathEnv);
    if (path.isEmpty())
        GTEST_SKIP() << "runs only as a helper process";
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    ASSERT_LT(size_t(path.size()), sizeof(address.sun_path));
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    constexpr size_t kept = 1000;
    std::vector<int> connections(kept, -1);
    size_t next = 0;
    bool saidFull = false;
    QElapsedTimer clock;
    clock.start();
    for (qint64 attempts = 0; clock.elapsed() < 90000; ++attempts) {
        if (attempts % 256 == 0) {
            pollfd input { STDIN_FILENO, POLLIN, 0 };
            char byte = 0;
            if (::poll(&input, 1, 0) == 1 && ::read(STDIN_FILENO, &byte, 1) <= 0)
                break;
        }
        const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (descriptor < 0)
            break;
        if (::connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
            const int error = errno;
            ::close(descriptor);
            if (error == EAGAIN && !saidFull) {
                saidFull = true;
                std::printf("FULL\n");
                std::fflush(stdout);
            }
            continue;
        }
        if (connections[next] != -1)
            ::close(connections[next]);
        connections[next] = descriptor;
        next = (next + 1) % kept;
    }
    for (const int descriptor : connections)
        if (descriptor != -1)
            ::close(descriptor);
}

// Four strangers hold the host's listen queue full: an overlay whose connection is cut gets back in within the
// grace, every time, and a new overlay still opens.
TEST_F(MultiWindowHostSystemTest, AnOverlayCutWhileStrangersFillTheListenQueueComesBack)
{
    zq::test::X11TestDisplay x11;
    ASSERT_TRUE(x11.isOpen());
    const auto [cut, cutTitle] = viewableMessageOverlay(x11, "cut");
    ASSERT_NE(cut, 0);
    QSignalSpy gone(host.get(), &MultiWindowHost::subWindowGone);

    std::vector<std::unique_ptr<QProcess>> strangers;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kQueueFloodPathEnv), host->serverName());
    for (int i = 0; i < 4; ++i) {
        strangers.push_back(std::make_unique<QProcess>());
        strangers.back()->setProcessEnvironment(environment);
        strangers.back()->start(QCoreApplication::applicationFilePath(),
            { QStringLiteral("--gtest_filter=MultiWindowHostHelper.QueueFlood") });
    }
    struct Stop {
        std::vector<std::unique_ptr<QProcess>>& strangers;
        ~Stop()
        {
            for (auto& stranger : strangers) {
                stranger->closeWriteChannel();
                if (!stranger->waitForFinished(30000))
                    stranger->kill();
            }
        }
    } stop { strangers };
    QByteArray said;
    ASSERT_TRUE(zq::test::waitUntil(
        [&] {
            for (auto& stranger : strangers)
                said += stranger->readAllStandardOutput();
            return said.contains("FULL");
        },
        60s))
        << "the strangers never filled the queue";

    const zq::test::LogCapture log;
    int back = 0;
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        const qsizetype before = log.lines().filter(QStringLiteral("Window %1 connected again").arg(cut)).size();
        QElapsedTimer sinceCut;
        sinceCut.start();
        host->breakConnection(cut);
        const bool cameBack = zq::test::waitUntil(
            [&] {
                return log.lines().filter(QStringLiteral("Window %1 connected again").arg(cut)).size() > before
                    || gone.count() > 0;
            },
            20s);
        const qint64 took = sinceCut.elapsed();
        std::printf("cut %d: %s after %lld ms\n", i, gone.count() == 0 && cameBack ? "back" : "lost", took);
        ASSERT_TRUE(cameBack && gone.count() == 0)
            << log.lines().filter(QStringLiteral("Window")).join(QLatin1Char('\n')).toStdString();
        EXPECT_LT(took, qint64(MultiWindowHost::reconnectGrace.count()));
        ++back;
    }
    EXPECT_EQ(back, 10);

    QElapsedTimer toOpen;
    toOpen.start();
    const auto [opened, openedTitle] = viewableMessageOverlay(x11, "new");
    EXPECT_NE(opened, 0) << "no new overlay while the queue is full";
    std::printf("A new overlay was on screen after %lld ms while the queue was full\n", qint64(toOpen.elapsed()));
    RecordProperty("overlay_in_full_queue_ms", std::to_string(toOpen.elapsed()));
    const QString renamed = uniqueTitle("cut again");
    zq::test::await(client->controller(cut).setTitle(renamed));
    EXPECT_TRUE(zq::test::waitUntil([&] {
        const auto native = x11.find(renamed);
        return native && native->viewable;
    })) << "the overlay that was cut obeys again";
}

// Helper process for the next test: a main process of its own that starts one child and waits to be killed.
TEST(MultiWindowHostHelper, HostThatStartsOneChild)
{
    if (qEnvironmentVariableIsEmpty("ZQ_MW_TEST_HOST_HELPER"))
        GTEST_SKIP() << "runs only as a helper process";
    qputenv("QT_QPA_PLATFORM", "xcb");
    MultiWindowHost host;
    host.setExecutable(zq::test::executablePath());
    ASSERT_TRUE(host.start());
    MultiWindowClient client(host.inProcessTransport());
    const QCborMap options = zq::test::framelessOptions(10, 10, 300, 100);
    const int id = zq::test::await(client.createWindow(QStringLiteral("{}"), options)).windowId();
    std::printf("CHILD %lld\n", static_cast<long long>(host.processId(id).value_or(0)));
    std::fflush(stdout);
    zq::test::waitUntil([] { return false; }, std::chrono::seconds(60));
}

TEST(MultiWindowHostKill, KillingTheHostProcessLeavesNoChild)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs an X display";
    QProcess helper;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZQ_MW_TEST_HOST_HELPER"), QStringLiteral("1"));
    helper.setProcessEnvironment(env);
    helper.setProcessChannelMode(QProcess::SeparateChannels);
    helper.start(QCoreApplication::applicationFilePath(),
        { QStringLiteral("--gtest_filter=MultiWindowHostHelper.HostThatStartsOneChild") });
    qint64 childPid = 0;
    QByteArray output;
    ASSERT_TRUE(zq::test::waitUntil(
        [&] {
            output += helper.readAllStandardOutput();
            const qsizetype at = output.indexOf("CHILD ");
            if (at < 0 || output.indexOf('\n', at) < 0)
                return false;
            childPid = output.mid(at + 6, output.indexOf('\n', at) - at - 6).toLongLong();
            return true;
        },
        std::chrono::seconds(20)))
        << output.constData();
    ASSERT_GT(childPid, 0);
    ASSERT_TRUE(zq::test::processAlive(childPid));
    helper.kill();
    helper.waitForFinished(5000);
    EXPECT_TRUE(zq::test::waitUntil([&] { return !zq::test::processAlive(childPid); }, std::chrono::seconds(5)));
}

} // namespace
