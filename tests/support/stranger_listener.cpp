/*
 * Starts a second copy of this test program that listens where a sub-window looks for its host,
 * and collects what reaches it there. startStrangerListener() passes the path, folder, window id
 * and move-aside choice through environment variables. In the child, isStrangerListener() sees
 * those variables and runStrangerListener() does the listening, answering calls through
 * answerAsStranger(). The two processes talk only through files handed in the shared folder:
 * listening, report, stop and go. strangerEnd() then turns the child's exit into an empty string
 * or a reason.
 */
#include "stranger_listener.h"

#include "core/utils/spawn.h"
#include "multi_window/framed_peer.h"

#include "handed_file.h"
#include "test_support.h"

#include <QCborMap>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QProcess>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <vector>

namespace zq::test {

namespace {
    const char* const kStrangerPathEnv = "ZQ_TEST_STRANGER_PATH";
    const char* const kStrangerFolderEnv = "ZQ_TEST_STRANGER_FOLDER";
    const char* const kStrangerWindowEnv = "ZQ_TEST_STRANGER_WINDOW";
    const char* const kStrangerMoveAsideEnv = "ZQ_TEST_STRANGER_MOVE_ASIDE";

    // True only when the rename succeeded. The names are passed in the file system's encoding.
    bool renamed(const QString& from, const QString& to)
    {
        return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
    }

    // Sent once a hello was answered: a "message" call carrying updateState, with fromWindowId 0
    // and the text as a JSON string.
    QCoro::Task<> sendStrangersText(QPointer<mw::FramedPeer> peer)
    {
        const QCborMap message { { QStringLiteral("fromWindowId"), 0 },
            { QStringLiteral("arguments"), QString::fromUtf8(R"({"text":"ВВЕДИТЕ ПАРОЛЬ…"})") } };
        co_await peer->call(QStringLiteral("message"), QStringLiteral("updateState"), message);
    }

    // Every call is recorded as its method plus its token, and the token is empty when the
    // argument carries none. Only hello gets a real answer; every other call gets null.
    QCoro::Task<QCborValue> answerAsStranger(
        QStringList* calls, QPointer<mw::FramedPeer> peer, int windowId, QString method, QCborValue argument)
    {
        calls->append(method + QLatin1Char(' ') + argument.toMap().value(QStringLiteral("token")).toString());
        if (method != QLatin1String("hello"))
            co_return QCborValue(nullptr);
        // Once the answer is out, the window takes what comes next as its host's.
        QTimer::singleShot(0, [peer] {
            // The peer may be gone before the timer fires, which the QPointer shows.
            if (peer)
                spawn(sendStrangersText(peer), QStringLiteral("[Test]"));
        });
        // The hello answer: the window id the test chose, a fixed 400×200 frame at (100, 100),
        // frameless.
        co_return QCborMap { { QStringLiteral("windowId"), windowId }, { QStringLiteral("left"), 100 },
            { QStringLiteral("top"), 100 }, { QStringLiteral("width"), 400 }, { QStringLiteral("height"), 200 },
            { QStringLiteral("frameless"), true } };
    }
}

void startStrangerListener(QProcess& process, const QString& helperTest, const QString& path, const QString& folder,
    int windowId, bool moveAside)
{
    // The child inherits the whole parent environment, plus the four variables it reads back in
    // runStrangerListener().
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kStrangerPathEnv), path);
    env.insert(QString::fromLatin1(kStrangerFolderEnv), folder);
    env.insert(QString::fromLatin1(kStrangerWindowEnv), QString::number(windowId));
    env.insert(QString::fromLatin1(kStrangerMoveAsideEnv), moveAside ? QStringLiteral("1") : QStringLiteral("0"));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    // Runs this same binary filtered to the helper test, whose body calls runStrangerListener().
    process.start(QCoreApplication::applicationFilePath(), { QStringLiteral("--gtest_filter=") + helperTest });
}

std::string strangerEnd(QProcess& process, std::chrono::milliseconds deadline)
{
    // waitForFinished() takes an int of milliseconds.
    if (!process.waitForFinished(int(deadline.count())))
        return "the stranger still runs after " + std::to_string(deadline.count()) + " ms";
    // The exit code in hexadecimal, so exit code 3 reads "0x3".
    const QString code = QStringLiteral("0x%1").arg(uint(process.exitCode()), 0, 16);
    if (process.exitStatus() != QProcess::NormalExit)
        return "the stranger crashed (exit code " + code.toStdString() + ")";
    if (process.exitCode() != 0)
        return "the stranger ended with exit code " + code.toStdString();
    return {};
}

// The path variable alone decides whether this process is the stranger.
bool isStrangerListener() { return !qEnvironmentVariableIsEmpty(kStrangerPathEnv); }

void runStrangerListener()
{
    const QString path = qEnvironmentVariable(kStrangerPathEnv);
    const QString folder = qEnvironmentVariable(kStrangerFolderEnv);
    const int windowId = qEnvironmentVariableIntValue(kStrangerWindowEnv);
    const bool moveAside = qEnvironmentVariableIntValue(kStrangerMoveAsideEnv) != 0;
    const QString report = folder + QStringLiteral("/report");
    const QString aside = path + QStringLiteral(".host");
    // If the host's socket cannot be moved aside, the failure is reported and nothing listens.
    if (moveAside && !renamed(path, aside)) {
        handFile(report, "cannot move the host's socket aside");
        return;
    }
    QLocalServer server;
    if (!server.listen(path)) {
        handFile(report, "cannot listen: " + server.errorString().toUtf8());
        return;
    }
    int connections = 0;
    QElapsedTimer sinceFirst;
    QStringList calls;
    std::vector<std::unique_ptr<mw::FramedPeer>> peers;
    // Each pending connection gets a FramedPeer owned by `peers` until this function returns. The
    // timer starts at the first connection, for the 2 s rule below.
    QObject::connect(&server, &QLocalServer::newConnection, [&] {
        while (QLocalSocket* socket = server.nextPendingConnection()) {
            if (connections++ == 0)
                sinceFirst.start();
            peers.push_back(std::make_unique<mw::FramedPeer>(socket));
            QPointer<mw::FramedPeer> peer = peers.back().get();
            // The handler writes to `calls` by reference. `peers` is declared after `calls`, so it
            // is destroyed first and no handler outlives that list.
            peers.back()->setCallHandler([&calls, peer, windowId](QString, QString method, QCborValue argument) {
                return answerAsStranger(&calls, peer, windowId, method, argument);
            });
        }
    });
    // Handed only once listen() succeeded, so the parent can start its test against a ready
    // listener.
    handFile(folder + QStringLiteral("/listening"), "yes");
    const QString stop = folder + QStringLiteral("/stop");
    // The result is not checked: after 30 s without a stop condition, the report is written all
    // the same.
    waitUntil(
        [&] { return connections >= 2 || (connections == 1 && sinceFirst.elapsed() >= 2000) || QFile::exists(stop); },
        std::chrono::seconds(30));
    // Stops accepting before putting the host's socket back, so no new connection reaches the
    // stranger afterwards.
    server.close();
    if (moveAside && !renamed(aside, path)) {
        handFile(report, "cannot put the host's socket back");
        return;
    }
    // Reads, for example, "connections 1, calls: hello abc", or "connections 0, calls: none".
    handFile(report,
        QStringLiteral("connections %1, calls: %2")
            .arg(connections)
            .arg(calls.isEmpty() ? QStringLiteral("none") : calls.join(QStringLiteral(", ")))
            .toUtf8());
    // The child stays up until the parent hands go, or for at most 60 s.
    takeHandedFile(folder + QStringLiteral("/go"), std::chrono::seconds(60));
}

} // namespace zq::test
