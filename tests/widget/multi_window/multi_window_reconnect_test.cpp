// A sub-window whose connection breaks while both processes run connects again and keeps its window. This test
// program is the host, and copies of it started by the host are the sub-windows (GoogleTest reads its filter
// from the environment, which the host passes on to its children).
#include "core/utils/spawn.h"
#include "multi_window/framed_peer.h"
#include "multi_window/host_listener.h"
#include "multi_window/multi_window_client.h"
#include "multi_window/multi_window_clock.h"
#include "multi_window/multi_window_error.h"
#include "multi_window/multi_window_host.h"
#include "multi_window/reply_waiter.h"
#include "multi_window/sub_window_runtime.h"
#include "multi_window/window_controller.h"
#include "shared/services/window_service.h"

#include "fake_multi_window_clock.h"
#include "fake_window_service_clock.h"
#include "handed_file.h"
#include "stranger_listener.h"
#include "test_support.h"

#include <QCborArray>
#include <QCborMap>
#include <QDeadlineTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <qcoro/qcorosignal.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Which helper a child runs, and the folder where the helpers and the test hand each other files.
const char* const kReconnectRoleEnv = "ZQ_MW_RECONNECT_TEST_ROLE";
const char* const kReconnectFolderEnv = "ZQ_MW_RECONNECT_TEST_FOLDER";

QString reconnectRole() { return qEnvironmentVariable(kReconnectRoleEnv); }
QString reconnectFile(const char* name)
{
    return qEnvironmentVariable(kReconnectFolderEnv) + QLatin1Char('/') + QLatin1String(name);
}

QStringList subWindowArgumentsOfThisProcess()
{
    const QStringList arguments = QCoreApplication::arguments();
    return arguments.mid(arguments.indexOf(QStringLiteral("multi_window")));
}

/// While alive, the host's children are this program running the helper `role`.
class ReconnectHelpers {
public:
    ReconnectHelpers(zq::mw::MultiWindowHost& host, const char* role, const QString& folder)
    {
        host.setExecutable(QCoreApplication::applicationFilePath());
        qputenv("GTEST_FILTER", QByteArray("MultiWindowReconnectHelper.") + role);
        qputenv(kReconnectRoleEnv, role);
        qputenv(kReconnectFolderEnv, folder.toLocal8Bit());
    }
    ~ReconnectHelpers()
    {
        qunsetenv("GTEST_FILTER");
        qunsetenv(kReconnectRoleEnv);
        qunsetenv(kReconnectFolderEnv);
    }
    ReconnectHelpers(const ReconnectHelpers&) = delete;
    ReconnectHelpers& operator=(const ReconnectHelpers&) = delete;
};

// The overlay helper's answers: it keeps every state it is sent, answers "seen" with them and "log" with its log
// lines ("clearLog" empties them), and on "breakConnection" cuts its connection once the answer is out. After
// "breakBeforeHideAnswer" it cuts its connection on the next "hide" before its answer goes out, as the system
// may when it resets the connection, and answers once connected again. "shownCalls" answers the calls "show" and "hide"
// it took, in order.
struct OverlayHelperState {
    zq::mw::SubWindowRuntime* runtime = nullptr;
    zq::test::LogCapture* log = nullptr;
    QCborArray states;
    QStringList shownCalls;
    bool breakBeforeHideAnswer = false;
};

QCoro::Task<QCborValue> answerAsOverlay(OverlayHelperState* state, QString method, QCborValue arguments)
{
    if (method == QLatin1String("show") || method == QLatin1String("hide")) {
        state->shownCalls.append(method);
        if (method == QLatin1String("hide") && std::exchange(state->breakBeforeHideAnswer, false)) {
            // Answered once connected again: the answer is due on the broken connection, and is lost.
            state->runtime->breakConnection();
            co_await qCoro(state->runtime, &zq::mw::SubWindowRuntime::reconnected, 60s);
        }
    } else if (method == QLatin1String("breakBeforeHideAnswer")) {
        state->breakBeforeHideAnswer = true;
    } else if (method == QLatin1String("shownCalls")) {
        co_return QCborArray::fromStringList(state->shownCalls);
    } else if (method == QLatin1String("updateState")) {
        state->states.append(arguments);
    } else if (method == QLatin1String("seen")) {
        co_return QCborArray(state->states); // a copy: QCoro moves from an lvalue given to co_return
    } else if (method == QLatin1String("log")) {
        co_return QCborArray::fromStringList(state->log->lines());
    } else if (method == QLatin1String("clearLog")) {
        state->log->clear();
    } else if (method == QLatin1String("breakConnection")) {
        zq::mw::SubWindowRuntime* runtime = state->runtime;
        QTimer::singleShot(0, runtime, [runtime] { runtime->breakConnection(); });
    }
    co_return QCborValue(nullptr);
}

// Reports ready once the host has the window, as an overlay does once it is shown.
QCoro::Task<> startAsOverlay(zq::mw::SubWindowRuntime* runtime, OverlayHelperState* state)
{
    co_await runtime->start(zq::mw::SubWindowArguments::parse(subWindowArgumentsOfThisProcess()),
        [state](const zq::mw::SubWindowContext& context) {
            context.client.setMethodHandler([state](QString method, QCborValue arguments, int) {
                return answerAsOverlay(state, method, arguments);
            });
        });
    co_await runtime->client().invokeMethod(0, QStringLiteral("overlayReady"), QStringLiteral("message"));
}

TEST(MultiWindowReconnectHelper, Overlay)
{
    if (reconnectRole() != QLatin1String("Overlay"))
        GTEST_SKIP() << "runs only as a child of the tests below";
    zq::test::LogCapture log;
    zq::mw::SubWindowRuntime runtime;
    OverlayHelperState state { &runtime, &log, {}, {}, false };
    bool finished = false;
    QObject::connect(&runtime, &zq::mw::SubWindowRuntime::finished, [&] { finished = true; });
    zq::spawn(startAsOverlay(&runtime, &state), QStringLiteral("[Test]"));
    zq::test::waitUntil([&] { return finished; }, 120s);
}

// A child of few words: it says hello and ready by itself, hands its token to the test, and after its
// connection breaks connects again only once the test hands it "again", hands "sent" once its hello is on the
// way, then hands how that went. It answers every call with the call's "arguments", and "received" with the
// calls it got on its second connection, in order, each as its method and what it carried ("updateState held",
// "hide", "setFrame 1,2,3,4"). On its first connection it never answers "hide", as a window whose answer a
// break is about to lose.
struct WaiterConnection {
    std::unique_ptr<zq::mw::FramedPeer> peer;
    QCborArray received;
    bool answersHide = true;
};

QString describeWaiterCall(const QString& method, const QCborValue& argument)
{
    if (method == QLatin1String("setFrame")) {
        QStringList edges;
        for (const char* key : { "left", "top", "width", "height" })
            edges.append(QString::number(argument.toMap().value(QLatin1String(key)).toDouble()));
        return method + QLatin1Char(' ') + edges.join(QLatin1Char(','));
    }
    const QCborValue arguments = argument.toMap().value(QStringLiteral("arguments"));
    return arguments.isString() ? method + QLatin1Char(' ') + arguments.toString() : method;
}

QCoro::Task<QCborValue> answerAsWaiter(WaiterConnection* connection, QString method, QCborValue argument)
{
    const QCborValue arguments = argument.toMap().value(QStringLiteral("arguments"));
    if (method == QLatin1String("received"))
        co_return QCborArray(connection->received); // a copy, as above
    connection->received.append(describeWaiterCall(method, argument));
    if (method == QLatin1String("hide") && !connection->answersHide)
        co_await zq::mw::ReplyWaiter::wait(std::make_shared<zq::mw::ReplyWaiter>(), 120s, method);
    co_return arguments;
}

QCoro::Task<> connectAsWaiter(
    WaiterConnection* connection, QString token, const char* sentFile, bool* done, QString* outcome)
{
    auto* socket = new QLocalSocket;
    socket->connectToServer(qEnvironmentVariable(zq::mw::MultiWindowHost::serverEnvVar));
    socket->waitForConnected(10000);
    connection->peer = std::make_unique<zq::mw::FramedPeer>(socket);
    connection->peer->setCallHandler([connection](QString, QString method, QCborValue argument) {
        return answerAsWaiter(connection, method, argument);
    });
    // As a sub-window does: its hello is on its way when the call returns, whatever the host is doing.
    connection->peer->setWritesAtOnce(true);
    QCborMap hello;
    hello.insert(QStringLiteral("token"), token);
    auto answer = connection->peer->call(QStringLiteral("control"), QStringLiteral("hello"), hello);
    if (sentFile)
        zq::test::handFile(reconnectFile(sentFile), "sent");
    try {
        co_await std::move(answer);
        *outcome = QStringLiteral("taken");
    } catch (const std::exception& e) {
        *outcome = QString::fromUtf8(e.what());
    }
    *done = true;
}

QCoro::Task<> announceReady(zq::mw::FramedPeer* peer)
{
    co_await peer->call(QStringLiteral("control"), QStringLiteral("ready"), QCborValue(nullptr));
}

TEST(MultiWindowReconnectHelper, Waiter)
{
    if (reconnectRole() != QLatin1String("Waiter"))
        GTEST_SKIP() << "runs only as a child of the tests below";
    const QString token = qEnvironmentVariable(zq::mw::MultiWindowHost::tokenEnvVar);
    WaiterConnection first;
    first.answersHide = false;
    bool done = false;
    QString outcome;
    zq::spawn(connectAsWaiter(&first, token, nullptr, &done, &outcome), QStringLiteral("[Test]"));
    ASSERT_TRUE(zq::test::waitUntil([&] { return done; }, 30s));
    ASSERT_EQ(outcome, QStringLiteral("taken"));
    zq::spawn(announceReady(first.peer.get()), QStringLiteral("[Test]"));
    zq::test::handFile(reconnectFile("token"), token.toLatin1());
    ASSERT_TRUE(zq::test::waitUntil([&] { return !first.peer->isConnected(); }, 60s));
    if (zq::test::takeHandedFile(reconnectFile("again"), 60s).isEmpty())
        return;
    WaiterConnection second;
    done = false;
    zq::spawn(connectAsWaiter(&second, token, "sent", &done, &outcome), QStringLiteral("[Test]"));
    ASSERT_TRUE(zq::test::waitUntil([&] { return done; }, 30s));
    zq::test::handFile(reconnectFile("outcome"), outcome.toUtf8());
    zq::test::waitUntil([&] { return !second.peer->isConnected(); }, 60s);
}

class MultiWindowReconnectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        host = std::make_unique<zq::mw::MultiWindowHost>();
        host->setCreateTimeout(60s);
        ASSERT_TRUE(host->start());
        host->setMainWindow(&mainWindow);
        client.emplace(host->inProcessTransport());
    }

    QString ownPid() const { return QString::number(QCoreApplication::applicationPid()); }

    /// A Waiter window on `clock`, sent the state "shown", whose connection the host has broken (after
    /// `beforeBreak`, when given): the host waits for it to connect again, which it does once handed "again".
    void startWaiterInItsGap(const std::shared_ptr<zq::FakeMultiWindowClock>& clock, int* id,
        const std::function<void(int)>& beforeBreak = {})
    {
        host->setClock(clock);
        ReconnectHelpers helpers(*host, "Waiter", folder.path());
        *id = zq::test::await(
            client->createWindow(QStringLiteral("{}"), zq::test::framelessOptions(0, 0, 200, 100)), 60s)
                  .windowId();
        ASSERT_FALSE(zq::test::takeHandedFile(folder.filePath(QStringLiteral("token"))).isEmpty());
        zq::test::await(client->invokeMethod(*id, QStringLiteral("updateState"), QStringLiteral("shown")));
        if (beforeBreak)
            beforeBreak(*id);
        const zq::test::LogCapture log;
        host->breakConnection(*id);
        ASSERT_TRUE(zq::test::waitUntil(
            [&] { return log.contains(QStringLiteral("Window %1 may connect again within 5000 ms").arg(*id)); }, 30s));
    }

    QTemporaryDir folder;
    QWidget mainWindow;
    std::unique_ptr<zq::mw::MultiWindowHost> host;
    std::optional<zq::mw::MultiWindowClient> client;
};

TEST_F(MultiWindowReconnectTest, AShownOverlayWhoseConnectionBreaksConnectsAgainAndStaysShown)
{
    const struct {
        const char* name;
        bool childEnd;
    } rows[] = {
        { "broken at the host's end", false },
        { "broken at the overlay's end", true },
    };
    ReconnectHelpers helpers(*host, "Overlay", folder.path());
    zq::WindowService service(*client, nullptr, std::make_shared<zq::FakeWindowServiceClock>());
    service.watchHost(host.get());
    int reportedHidden = 0;
    service.setupMethodHandler([&](const QString&) { ++reportedHidden; }, [](const QString&) {});
    ASSERT_TRUE(zq::test::await(service.show(QStringLiteral("message")), 60s));
    const int id = service.windowId(QStringLiteral("message")).value_or(-1);
    const qint64 pid = host->processId(id).value_or(0);
    QSignalSpy gone(host.get(), &zq::mw::MultiWindowHost::subWindowGone);
    QCborArray expected;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string before = std::string(row.name) + ", before";
        zq::test::await(service.sendState(QStringLiteral("message"), { { "text", before } }));
        const zq::test::LogCapture log;
        if (row.childEnd)
            zq::test::await(client->invokeMethod(id, QStringLiteral("breakConnection")));
        else
            host->breakConnection(id);
        ASSERT_TRUE(zq::test::waitUntil(
            [&] { return log.contains(QStringLiteral("[MultiWindow] Window %1 connected again").arg(id)); }, 30s))
            << log.lines().join(QLatin1Char('\n')).toStdString();
        // Broken at the overlay's end, the overlay may be back before the host has seen its old connection end
        // (it then takes the new one in the old one's place), so only the host's own break is sure to be seen.
        if (!row.childEnd) {
            EXPECT_TRUE(log.contains(
                QStringLiteral("[MultiWindow] Window %1 may connect again within 5000 ms: its connection closed (")
                    .arg(id)))
                << log.lines().join(QLatin1Char('\n')).toStdString();
            EXPECT_FALSE(log.contains(QStringLiteral("closed without an error")))
                << "the end whose I/O was aborted names the error: "
                << log.lines().join(QLatin1Char('\n')).toStdString();
        }

        // The state it had is sent again once it is back, in case the break lost it (a call made before that
        // waits for it, so this one sees it whenever the host ends the gap); the next one follows.
        const auto stateText = [](const std::string& text) {
            return QString::fromStdString(nlohmann::ordered_json { { "text", text } }.dump());
        };
        expected.append(stateText(before));
        expected.append(stateText(before));
        EXPECT_EQ(zq::test::await(client->invokeMethod(id, QStringLiteral("seen"))).toArray(), expected);
        const std::string after = std::string(row.name) + ", after";
        zq::test::await(service.sendState(QStringLiteral("message"), { { "text", after } }));
        expected.append(stateText(after));
        EXPECT_EQ(zq::test::await(client->invokeMethod(id, QStringLiteral("seen"))).toArray(), expected);
        EXPECT_EQ(host->processId(id), pid) << "the same process";
        EXPECT_TRUE(service.isShown(QStringLiteral("message")));
        EXPECT_EQ(reportedHidden, 0);
        EXPECT_EQ(gone.count(), 0);
        EXPECT_EQ(zq::test::await(client->getAllSubWindowIds()), QList<int> { id });

        const QStringList childLog
            = zq::test::await(client->invokeMethod(id, QStringLiteral("log"))).toVariant().toStringList();
        const QStringList closedLines
            = childLog.filter(QStringLiteral("[MultiWindow] The connection to the host closed: "));
        EXPECT_EQ(closedLines.size(), 1) << childLog.join(QLatin1Char('\n')).toStdString();
        if (row.childEnd) {
            EXPECT_FALSE(closedLines.join(QString()).contains(QStringLiteral("closed without an error")))
                << "the end whose I/O was aborted names the error: " << childLog.join(QLatin1Char('\n')).toStdString();
        }
        EXPECT_EQ(childLog.filter(QStringLiteral("[MultiWindow] Connected again to the host")).size(), 1);
        zq::test::await(client->invokeMethod(id, QStringLiteral("clearLog")));
    }
}

// The system resets a shown overlay's connection after it took "hide" and before its answer went out: the overlay
// is hidden, and once it is back the host has it answer the call, so the service knows it hidden and the next
// show shows it.
TEST_F(MultiWindowReconnectTest, AHideWhoseAnswerABreakLostIsAnsweredOnceTheOverlayIsBack)
{
    ReconnectHelpers helpers(*host, "Overlay", folder.path());
    zq::WindowService service(*client, nullptr, std::make_shared<zq::FakeWindowServiceClock>());
    service.watchHost(host.get());
    service.setupMethodHandler([](const QString&) {}, [](const QString&) {});
    const QString kind = QStringLiteral("message");
    ASSERT_TRUE(zq::test::await(service.show(kind), 60s));
    const int id = service.windowId(kind).value_or(-1);
    QSignalSpy gone(host.get(), &zq::mw::MultiWindowHost::subWindowGone);
    const zq::test::LogCapture log;
    zq::test::await(client->invokeMethod(id, QStringLiteral("breakBeforeHideAnswer")));

    EXPECT_TRUE(zq::test::await(service.hide(kind), 60s)) << log.lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(service.isShown(kind));
    EXPECT_TRUE(log.contains(QStringLiteral("[MultiWindow] Window %1 connected again").arg(id)));
    EXPECT_TRUE(zq::test::await(service.show(kind), 60s));
    EXPECT_TRUE(service.isShown(kind));
    const QStringList calls
        = zq::test::await(client->invokeMethod(id, QStringLiteral("shownCalls"))).toVariant().toStringList();
    EXPECT_EQ(calls,
        (QStringList {
            QStringLiteral("show"), QStringLiteral("hide"), QStringLiteral("hide"), QStringLiteral("show") }))
        << "the hide in flight is sent again on the new connection, before the show made after it";
    EXPECT_FALSE(log.contains(QStringLiteral("Failed to hide"))) << log.lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(gone.count(), 0);
}

struct GraceRow {
    const char* name;
    bool comesBack;
};

class MultiWindowGraceTest : public MultiWindowReconnectTest, public ::testing::WithParamInterface<GraceRow> { };

TEST_P(MultiWindowGraceTest, AWindowWaitingToConnectAgainRefusesStrangersAndIsGoneAfterTheGrace)
{
    const GraceRow& row = GetParam();
    auto clock = std::make_shared<zq::FakeMultiWindowClock>();
    host->setClock(clock);
    ReconnectHelpers helpers(*host, "Waiter", folder.path());
    const int id
        = zq::test::await(client->createWindow(QStringLiteral("{}"), zq::test::framelessOptions(0, 0, 200, 100)), 60s)
              .windowId();
    const qint64 pid = host->processId(id).value_or(0);
    const QString leaked = QString::fromLatin1(zq::test::takeHandedFile(folder.filePath(QStringLiteral("token"))));
    ASSERT_FALSE(leaked.isEmpty());
    EXPECT_EQ(zq::test::await(client->invokeMethod(id, QStringLiteral("updateState"), QStringLiteral("shown"))),
        QCborValue(QStringLiteral("shown")));

    QSignalSpy gone(host.get(), &zq::mw::MultiWindowHost::subWindowGone);
    const zq::test::LogCapture log;
    EXPECT_FALSE(host->isReconnecting(id));
    host->breakConnection(id);
    ASSERT_TRUE(zq::test::waitUntil(
        [&] { return log.contains(QStringLiteral("Window %1 may connect again within 5000 ms").arg(id)); }, 30s));
    EXPECT_TRUE(host->isReconnecting(id)) << "calls made now are held";
    std::optional<QCborValue> heldAnswer;
    std::optional<QString> heldError;
    bool heldDone = false;
    zq::spawn(
        [](zq::mw::MultiWindowClient c, int target, std::optional<QCborValue>* answer, std::optional<QString>* error,
            bool* done) -> QCoro::Task<> {
            try {
                answer->emplace(co_await c.invokeMethod(target, QStringLiteral("updateState"), QStringLiteral("held")));
            } catch (const std::exception& e) {
                error->emplace(QString::fromUtf8(e.what()));
            }
            *done = true;
        }(*client, id, &heldAnswer, &heldError, &heldDone),
        QStringLiteral("[Test]"));

    auto* socket = new QLocalSocket;
    socket->connectToServer(host->serverName());
    ASSERT_TRUE(socket->waitForConnected(10000));
    zq::mw::FramedPeer stranger(socket);
    QCborMap hello;
    hello.insert(QStringLiteral("token"), leaked);
    const QString reason = QStringLiteral("pid %1 is not the process started for window %2").arg(ownPid()).arg(id);
    const QString error = zq::test::errorOf<zq::mw::MultiWindowError>(
        stranger.call(QStringLiteral("control"), QStringLiteral("hello"), hello));
    EXPECT_TRUE(error.contains(reason)) << error.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("[MultiWindow] Refused connection: ") + reason));

    clock->advance(zq::mw::MultiWindowHost::reconnectGrace - 1ms);
    EXPECT_FALSE(heldDone) << "a call in the gap waits";
    EXPECT_EQ(zq::test::await(client->getAllSubWindowIds()), QList<int> { id });
    EXPECT_EQ(gone.count(), 0);

    if (row.comesBack) {
        zq::test::handFile(folder.filePath(QStringLiteral("again")), "go");
        EXPECT_EQ(zq::test::takeHandedFile(folder.filePath(QStringLiteral("outcome"))), QByteArray("taken"));
        ASSERT_TRUE(zq::test::waitUntil([&] { return heldDone; }, 30s));
        EXPECT_EQ(heldAnswer, QCborValue(QStringLiteral("held"))) << heldError.value_or(QString()).toStdString();
        EXPECT_FALSE(host->isReconnecting(id));
        EXPECT_EQ(zq::test::await(client->invokeMethod(id, QStringLiteral("received"))).toArray(),
            QCborArray { QStringLiteral("updateState held") })
            << "the state held in the gap, once: it is newer than the one sent before the break";
        clock->advance(1h);
        EXPECT_EQ(zq::test::await(client->getAllSubWindowIds()), QList<int> { id });
        EXPECT_EQ(gone.count(), 0);
    } else {
        clock->advance(1ms);
        ASSERT_EQ(gone.count(), 1);
        EXPECT_TRUE(log.contains(QStringLiteral("[MultiWindow] Window %1 is gone: its connection closed (").arg(id)));
        EXPECT_TRUE(log.contains(QStringLiteral(", and it did not connect again within 5000 ms")));
        ASSERT_TRUE(zq::test::waitUntil([&] { return heldDone; }));
        EXPECT_TRUE(heldError.value_or(QString()).contains(QStringLiteral("window %1 is gone").arg(id)));
        EXPECT_FALSE(host->isReconnecting(id));
        EXPECT_TRUE(zq::test::await(client->getAllSubWindowIds()).isEmpty());
        EXPECT_TRUE(zq::test::waitUntil([&] { return !zq::test::processAlive(pid); }, 30s))
            << "the process that did not come back is ended";
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, MultiWindowGraceTest,
    ::testing::Values(GraceRow { "ComesBackAfterAStrangerWasRefused", true }, GraceRow { "NeverComesBack", false }),
    [](const ::testing::TestParamInfo<GraceRow>& info) { return std::string(info.param.name); });

// One call of the main window to a window, spelt as the Waiter reports what it received.
QCoro::Task<QCborValue> callOfTheMainWindow(zq::mw::MultiWindowClient client, int id, QString call)
{
    const QString method = call.section(QLatin1Char(' '), 0, 0);
    const QString carried = call.section(QLatin1Char(' '), 1);
    const auto window = client.controller(id);
    if (method == QLatin1String("show")) {
        co_await window.show();
    } else if (method == QLatin1String("hide")) {
        co_await window.hide();
    } else if (method == QLatin1String("setFrame")) {
        const QStringList edges = carried.split(QLatin1Char(','));
        co_await window.setFrame(zq::OverlayFrame::fromLTWH(edges.value(0).toDouble(), edges.value(1).toDouble(),
            edges.value(2).toDouble(), edges.value(3).toDouble()));
    } else {
        co_return co_await client.invokeMethod(id, method, carried);
    }
    co_return QCborValue(nullptr);
}

struct CallOutcome {
    bool done = false;
    std::optional<QString> error;
};

QCoro::Task<> recordOutcome(QCoro::Task<QCborValue> call, CallOutcome* outcome)
{
    try {
        co_await std::move(call);
    } catch (const std::exception& e) {
        outcome->error = QString::fromUtf8(e.what());
    }
    outcome->done = true;
}

struct HeldCallsRow {
    const char* name;
    QStringList calls;
    /// What the window gets once it is back: the last state sent again unless a state was held, then the calls.
    QStringList received;
    /// A call the window took before the break, and whose answer the break lost.
    QString inFlight;
};

void PrintTo(const HeldCallsRow& row, std::ostream* os) { *os << row.name; }

class MultiWindowHeldCallsTest : public MultiWindowReconnectTest,
                                 public ::testing::WithParamInterface<HeldCallsRow> { };

TEST_P(MultiWindowHeldCallsTest, CallsMadeWhileAWindowIsAwayWaitAndReachItInOrderOnceItIsBack)
{
    const HeldCallsRow& row = GetParam();
    auto clock = std::make_shared<zq::FakeMultiWindowClock>();
    int id = -1;
    const QStringList calls = row.inFlight.isEmpty() ? row.calls : QStringList { row.inFlight } + row.calls;
    std::vector<CallOutcome> outcomes(size_t(calls.size()));
    ASSERT_NO_FATAL_FAILURE(startWaiterInItsGap(clock, &id, [&](int window) {
        if (row.inFlight.isEmpty())
            return;
        zq::spawn(
            recordOutcome(callOfTheMainWindow(*client, window, row.inFlight), &outcomes[0]), QStringLiteral("[Test]"));
        EXPECT_TRUE(zq::test::waitUntil(
            [&] {
                return zq::test::await(client->invokeMethod(window, QStringLiteral("received")))
                    .toArray()
                    .contains(row.inFlight);
            },
            30s));
    }));
    for (qsizetype i = row.inFlight.isEmpty() ? 0 : 1; i < calls.size(); ++i)
        zq::spawn(
            recordOutcome(callOfTheMainWindow(*client, id, calls[i]), &outcomes[size_t(i)]), QStringLiteral("[Test]"));
    clock->advance(zq::mw::MultiWindowHost::reconnectGrace - 1ms);
    for (const CallOutcome& outcome : outcomes)
        EXPECT_FALSE(outcome.done) << "a call made while the window is away waits for it: "
                                   << outcome.error.value_or(QString()).toStdString();

    zq::test::handFile(folder.filePath(QStringLiteral("again")), "go");
    EXPECT_EQ(zq::test::takeHandedFile(folder.filePath(QStringLiteral("outcome"))), QByteArray("taken"));
    ASSERT_TRUE(zq::test::waitUntil(
        [&] { return std::all_of(outcomes.begin(), outcomes.end(), [](const CallOutcome& o) { return o.done; }); },
        30s));
    for (qsizetype i = 0; i < calls.size(); ++i)
        EXPECT_FALSE(outcomes[size_t(i)].error.has_value())
            << calls[i].toStdString() << ": " << outcomes[size_t(i)].error.value_or(QString()).toStdString();
    EXPECT_EQ(
        zq::test::await(client->invokeMethod(id, QStringLiteral("received"))).toVariant().toStringList(), row.received);
}

INSTANTIATE_TEST_SUITE_P(Rows, MultiWindowHeldCallsTest,
    ::testing::Values(
        HeldCallsRow { "TwoStates", { QStringLiteral("updateState one"), QStringLiteral("updateState two") },
            { QStringLiteral("updateState one"), QStringLiteral("updateState two") }, {} },
        HeldCallsRow { "HideThenShow", { QStringLiteral("hide"), QStringLiteral("show") },
            { QStringLiteral("updateState shown"), QStringLiteral("hide"), QStringLiteral("show") }, {} },
        HeldCallsRow { "AFrameThenShowThenHide",
            { QStringLiteral("setFrame 10,20,300,100"), QStringLiteral("show"), QStringLiteral("hide") },
            { QStringLiteral("updateState shown"), QStringLiteral("setFrame 10,20,300,100"), QStringLiteral("show"),
                QStringLiteral("hide") },
            {} },
        HeldCallsRow { "AHideInFlightGoesAgainBeforeAShowMadeInTheGap", { QStringLiteral("show") },
            { QStringLiteral("updateState shown"), QStringLiteral("hide"), QStringLiteral("show") },
            QStringLiteral("hide") }),
    [](const ::testing::TestParamInfo<HeldCallsRow>& info) { return std::string(info.param.name); });

// The child says hello within the grace period, but this side's loop is held up until the period is over: the
// hello that waits unread counts, and the window is kept, also behind a silent stranger that came first.
class MultiWindowHeldUpHostTest : public MultiWindowReconnectTest, public ::testing::WithParamInterface<bool> { };

TEST_P(MultiWindowHeldUpHostTest, AHelloThatWaitsUnreadWhileTheHostIsHeldUpKeepsTheWindow)
{
    const bool strangerFirst = GetParam();
    auto clock = std::make_shared<zq::FakeMultiWindowClock>();
    int id = -1;
    ASSERT_NO_FATAL_FAILURE(startWaiterInItsGap(clock, &id));
    const qint64 pid = host->processId(id).value_or(0);
    QSignalSpy gone(host.get(), &zq::mw::MultiWindowHost::subWindowGone);
    const zq::test::LogCapture log;
    CallOutcome held;
    zq::spawn(recordOutcome(client->invokeMethod(id, QStringLiteral("updateState"), QStringLiteral("held")), &held),
        QStringLiteral("[Test]"));

    // From here until the grace period is over, this process's event loop does not run.
    QLocalSocket stranger;
    if (strangerFirst) {
        stranger.connectToServer(host->serverName());
        ASSERT_TRUE(stranger.waitForConnected(0)) << "the system takes the connection without the host's loop";
    }
    zq::test::handFile(folder.filePath(QStringLiteral("again")), "go");
    const QString sent = folder.filePath(QStringLiteral("sent"));
    QDeadlineTimer deadline(30s);
    while (!QFile::exists(sent) && !deadline.hasExpired())
        QThread::msleep(10);
    ASSERT_TRUE(QFile::exists(sent)) << "the child never said hello";
    clock->advance(zq::mw::MultiWindowHost::reconnectGrace);

    EXPECT_EQ(gone.count(), 0) << log.lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(zq::test::takeHandedFile(folder.filePath(QStringLiteral("outcome"))), QByteArray("taken"));
    ASSERT_TRUE(zq::test::waitUntil([&] { return held.done; }, 30s));
    EXPECT_FALSE(held.error.has_value()) << held.error.value_or(QString()).toStdString();
    EXPECT_EQ(zq::test::await(client->invokeMethod(id, QStringLiteral("received"))).toVariant().toStringList(),
        QStringList { QStringLiteral("updateState held") });
    EXPECT_EQ(zq::test::await(client->getAllSubWindowIds()), QList<int> { id });
    EXPECT_EQ(host->processId(id), pid);
    EXPECT_TRUE(log.contains(QStringLiteral("[MultiWindow] Window %1 connected again").arg(id)));
    EXPECT_FALSE(log.contains(QStringLiteral("is gone")));
    EXPECT_FALSE(log.contains(QStringLiteral("Refused connection")))
        << log.lines().join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Rows, MultiWindowHeldUpHostTest, ::testing::Bool(),
    [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "BehindASilentStranger" : "Alone"; });

// A window whose process comes back while strangers fill the host's budget for connections without a hello,
// and more come: the child's connection is never the one closed to make room.
TEST_F(MultiWindowReconnectTest, AChildComesBackThroughStrangersThatFillTheBudget)
{
    auto clock = std::make_shared<zq::FakeMultiWindowClock>();
    int id = -1;
    ASSERT_NO_FATAL_FAILURE(startWaiterInItsGap(clock, &id));
    QSignalSpy gone(host.get(), &zq::mw::MultiWindowHost::subWindowGone);
    const int budget = zq::mw::HostListener::strangerBudget();
    std::vector<std::unique_ptr<QLocalSocket>> strangers;
    const auto connectStrangers = [&](int count) {
        for (int i = 0; i < count; ++i) {
            strangers.push_back(std::make_unique<QLocalSocket>());
            strangers.back()->connectToServer(host->serverName());
            if (!zq::test::waitUntil([&] { return strangers.back()->state() == QLocalSocket::ConnectedState; }))
                return false;
            // The host closes the oldest for each one past its budget; its pipe ends are given back (Wine allows a
            // process only so many).
            std::erase_if(strangers, [](const auto& s) { return s->state() == QLocalSocket::UnconnectedState; });
        }
        return true;
    };
    ASSERT_TRUE(connectStrangers(budget));
    zq::test::handFile(folder.filePath(QStringLiteral("again")), "go");
    ASSERT_TRUE(zq::test::waitUntil([&] { return QFile::exists(folder.filePath(QStringLiteral("sent"))); }, 30s));
    ASSERT_TRUE(connectStrangers(budget));
    EXPECT_EQ(zq::test::takeHandedFile(folder.filePath(QStringLiteral("outcome"))), QByteArray("taken"));
    EXPECT_EQ(zq::test::await(client->getAllSubWindowIds()), QList<int> { id });
    EXPECT_EQ(gone.count(), 0);
    EXPECT_TRUE(zq::test::waitUntil([&] {
        std::erase_if(strangers, [](const auto& s) { return s->state() == QLocalSocket::UnconnectedState; });
        return qsizetype(strangers.size()) <= budget;
    })) << "the host holds no more strangers than its budget";
}

// A host of this process's own making for a sub-window runtime in this process: it answers hello with window 7
// and "ready", keeps the calls it gets, and answers every hello after the first only when the test opens `gate`
// (or refuses it when the test fails the gate).
class StandInHost : public QObject {
public:
    StandInHost()
    {
        listenAgain();
        connect(&m_server, &QLocalServer::newConnection, this, [this] {
            while (QLocalSocket* socket = m_server.nextPendingConnection()) {
                auto* peer = new zq::mw::FramedPeer(socket, this);
                peer->setCallHandler([this](QString, QString method, QCborValue argument) {
                    return answerAsStandIn(this, method, argument);
                });
            }
        });
    }
    QString serverName() const { return m_server.fullServerName(); }
    /// Ends as a host process does: no more connections, and every open one closed.
    void stop()
    {
        stopListening();
        qDeleteAll(findChildren<zq::mw::FramedPeer*>(Qt::FindDirectChildrenOnly));
    }
    /// Takes no more connections; the open ones stay.
    void stopListening() { m_server.close(); }
    /// Listens (again) at its name.
    void listenAgain()
    {
        const QString name = QStringLiteral("zq-reconnect-test-%1").arg(QCoreApplication::applicationPid());
        QLocalServer::removeServer(name);
        m_server.listen(name);
    }

    QStringList calls;
    QStringList tokens;
    std::shared_ptr<zq::mw::ReplyWaiter> gate = std::make_shared<zq::mw::ReplyWaiter>();
    /// How many "hide" calls still get no answer, as from a host whose answer a break is about to lose.
    int unansweredHides = 0;

private:
    static QCoro::Task<QCborValue> answerAsStandIn(StandInHost* host, QString method, QCborValue argument)
    {
        host->calls.append(method);
        if (method == QLatin1String("hide") && host->unansweredHides > 0) {
            --host->unansweredHides;
            co_await zq::mw::ReplyWaiter::wait(std::make_shared<zq::mw::ReplyWaiter>(), 60s, method);
        }
        if (method != QLatin1String("hello"))
            co_return QCborValue(nullptr);
        host->tokens.append(argument.toMap().value(QStringLiteral("token")).toString());
        if (host->tokens.size() > 1)
            co_await zq::mw::ReplyWaiter::wait(host->gate, 30s, QStringLiteral("the test"));
        co_return QCborMap { { QStringLiteral("windowId"), 7 }, { QStringLiteral("left"), 0 },
            { QStringLiteral("top"), 0 }, { QStringLiteral("width"), 100 }, { QStringLiteral("height"), 50 } };
    }

    QLocalServer m_server;
};

QCoro::Task<> tellHidden(zq::mw::MultiWindowClient client, std::optional<QString>* error, bool* done)
{
    try {
        co_await client.invokeMethod(0, QStringLiteral("overlayHidden"), QStringLiteral("message"));
    } catch (const std::exception& e) {
        error->emplace(QString::fromUtf8(e.what()));
    }
    *done = true;
}

enum class HostAfterBreak { TakesItAgain, RefusesIt, IsGone, AStrangerListensInstead };

struct RuntimeRow {
    const char* name;
    HostAfterBreak host;
};

// The stranger of the tests below (stranger_listener.h).
TEST(MultiWindowReconnectHelper, Stranger)
{
    if (!zq::test::isStrangerListener())
        GTEST_SKIP() << "runs only as a child of the tests below";
    zq::test::runStrangerListener();
}

/// The environment a host gives its child, naming this process as the host, while alive.
class HostInTheEnvironment {
public:
    HostInTheEnvironment(const QString& server, const QByteArray& token)
    {
        qputenv(zq::mw::MultiWindowHost::serverEnvVar, server.toLocal8Bit());
        qputenv(zq::mw::MultiWindowHost::tokenEnvVar, token);
        qputenv(zq::mw::MultiWindowHost::parentPidEnvVar, QByteArray::number(QCoreApplication::applicationPid()));
    }
    ~HostInTheEnvironment()
    {
        qunsetenv(zq::mw::MultiWindowHost::serverEnvVar);
        qunsetenv(zq::mw::MultiWindowHost::tokenEnvVar);
        qunsetenv(zq::mw::MultiWindowHost::parentPidEnvVar);
    }
    HostInTheEnvironment(const HostInTheEnvironment&) = delete;
    HostInTheEnvironment& operator=(const HostInTheEnvironment&) = delete;
};

QString notTheHostLine(qint64 strangerPid)
{
    return QStringLiteral("pid %1 listens at the host's path, not the host (pid %2)")
        .arg(strangerPid)
        .arg(QCoreApplication::applicationPid());
}

class SubWindowReconnectTest : public ::testing::TestWithParam<RuntimeRow> { };

TEST_P(SubWindowReconnectTest, ASubWindowConnectsAgainWithItsTokenOrEndsWhenItCannot)
{
    StandInHost standIn;
    const QString hostPath = standIn.serverName();
    std::optional<HostInTheEnvironment> environment(std::in_place, hostPath, "token-7");
    auto clock = std::make_shared<zq::FakeMultiWindowClock>();
    zq::mw::SubWindowRuntime runtime;
    runtime.setClock(clock);
    bool finished = false;
    bool reconnected = false;
    QObject::connect(&runtime, &zq::mw::SubWindowRuntime::finished, [&] { finished = true; });
    QObject::connect(&runtime, &zq::mw::SubWindowRuntime::reconnected, [&] { reconnected = true; });
    zq::test::await(runtime.start(zq::mw::SubWindowArguments::parse(
                                      { QStringLiteral("multi_window"), QStringLiteral("7"), QStringLiteral("{}") }),
        {}));
    environment.reset();
    ASSERT_EQ(standIn.calls, (QStringList { QStringLiteral("hello"), QStringLiteral("ready") }));

    if (GetParam().host == HostAfterBreak::IsGone)
        standIn.stop();
    // A process of our user at the path where the host no longer listens.
    QTemporaryDir handoff;
    QProcess stranger;
    if (GetParam().host == HostAfterBreak::AStrangerListensInstead) {
        standIn.stopListening();
        zq::test::startStrangerListener(
            stranger, QStringLiteral("MultiWindowReconnectHelper.Stranger"), hostPath, handoff.path(), 7, false);
        ASSERT_EQ(zq::test::takeHandedFile(handoff.filePath(QStringLiteral("listening"))), QByteArray("yes"));
    }
    const zq::test::LogCapture log;
    runtime.breakConnection();
    ASSERT_TRUE(zq::test::waitUntil(
        [&] { return log.contains(QStringLiteral("[MultiWindow] The connection to the host closed: ")); }));
    std::optional<QString> heldError;
    bool heldDone = false;
    zq::spawn(tellHidden(runtime.client(), &heldError, &heldDone), QStringLiteral("[Test]"));

    switch (GetParam().host) {
    case HostAfterBreak::TakesItAgain:
        ASSERT_TRUE(zq::test::waitUntil([&] { return standIn.tokens.size() == 2; }));
        EXPECT_FALSE(heldDone) << "a call made in the gap waits for the new connection";
        standIn.gate->settle(QCborValue(nullptr));
        ASSERT_TRUE(zq::test::waitUntil([&] { return heldDone; }));
        EXPECT_FALSE(heldError.has_value()) << heldError->toStdString();
        EXPECT_TRUE(reconnected);
        EXPECT_EQ(standIn.calls,
            (QStringList { QStringLiteral("hello"), QStringLiteral("ready"), QStringLiteral("hello"),
                QStringLiteral("overlayHidden") }));
        EXPECT_EQ(standIn.tokens, (QStringList { QStringLiteral("token-7"), QStringLiteral("token-7") }));
        EXPECT_TRUE(log.contains(QStringLiteral("[MultiWindow] Connected again to the host")));
        EXPECT_FALSE(finished);
        break;
    case HostAfterBreak::RefusesIt:
        ASSERT_TRUE(zq::test::waitUntil([&] { return standIn.tokens.size() == 2; }));
        standIn.gate->fail(QStringLiteral("connection refused: unknown token from pid 1"));
        ASSERT_TRUE(zq::test::waitUntil([&] { return finished; }));
        EXPECT_EQ(clock->pending(), 0) << "a refusal is final: no other try";
        EXPECT_TRUE(log.contains(
            QStringLiteral("[MultiWindow] Cannot connect again to the host: connection refused: unknown token")));
        break;
    case HostAfterBreak::IsGone:
        // One try at once, then one every 200 ms until the host would have given the window up.
        while (!finished) {
            ASSERT_TRUE(zq::test::waitUntil([&] { return finished || clock->pending() == 1; }));
            if (finished)
                break;
            ASSERT_LT(clock->now(), zq::mw::MultiWindowHost::reconnectGrace);
            clock->advance(zq::mw::SubWindowRuntime::reconnectInterval);
        }
        EXPECT_EQ(clock->now(), zq::mw::MultiWindowHost::reconnectGrace);
        EXPECT_TRUE(log.contains(QStringLiteral("[MultiWindow] Cannot connect again to the host: ")));
        break;
    case HostAfterBreak::AStrangerListensInstead: {
        // Each try finds the stranger, ends before anything is sent, and the next comes 200 ms later.
        const QString report = handoff.filePath(QStringLiteral("report"));
        ASSERT_TRUE(zq::test::waitUntil([&] { return clock->pending() == 1 || QFile::exists(report); }));
        if (clock->pending() == 1)
            clock->advance(zq::mw::SubWindowRuntime::reconnectInterval);
        EXPECT_EQ(QString::fromUtf8(zq::test::takeHandedFile(report)), QStringLiteral("connections 2, calls: none"));
        EXPECT_TRUE(
            log.contains(QStringLiteral("[MultiWindow] Not sending hello: ") + notTheHostLine(stranger.processId())))
            << log.lines().join(QLatin1Char('\n')).toStdString();
        zq::test::handFile(handoff.filePath(QStringLiteral("go")), "go");
        ASSERT_EQ(zq::test::strangerEnd(stranger, 30s), "");
        // With its host back at its path, the next try reaches it.
        standIn.listenAgain();
        ASSERT_TRUE(zq::test::waitUntil([&] { return clock->pending() == 1; }));
        clock->advance(zq::mw::SubWindowRuntime::reconnectInterval);
        ASSERT_TRUE(zq::test::waitUntil([&] { return standIn.tokens.size() == 2; }));
        standIn.gate->settle(QCborValue(nullptr));
        ASSERT_TRUE(zq::test::waitUntil([&] { return heldDone; }));
        EXPECT_FALSE(heldError.has_value()) << heldError->toStdString();
        EXPECT_TRUE(reconnected);
        EXPECT_FALSE(finished);
        break;
    }
    }
    if (GetParam().host != HostAfterBreak::TakesItAgain && GetParam().host != HostAfterBreak::AStrangerListensInstead) {
        ASSERT_TRUE(zq::test::waitUntil([&] { return heldDone; }));
        EXPECT_TRUE(heldError.value_or(QString()).startsWith(QStringLiteral("not connected to the multi-window host")))
            << heldError.value_or(QString()).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, SubWindowReconnectTest,
    ::testing::Values(RuntimeRow { "HostTakesItAgain", HostAfterBreak::TakesItAgain },
        RuntimeRow { "HostRefusesIt", HostAfterBreak::RefusesIt }, RuntimeRow { "HostIsGone", HostAfterBreak::IsGone },
        RuntimeRow { "AStrangerListensInstead", HostAfterBreak::AStrangerListensInstead }),
    [](const ::testing::TestParamInfo<RuntimeRow>& info) { return std::string(info.param.name); });

// A window command of the sub-window's own (here the hide of its overlay) that its connection's break leaves
// unanswered goes again on the next connection, and its caller gets that answer.
TEST(SubWindowWindowCommandTest, AWindowCommandABreakLeftUnansweredGoesAgainOnTheNextConnection)
{
    StandInHost standIn;
    standIn.unansweredHides = 1;
    standIn.gate->settle(QCborValue(nullptr));
    std::optional<HostInTheEnvironment> environment(std::in_place, standIn.serverName(), "token-7");
    zq::mw::SubWindowRuntime runtime;
    zq::test::await(runtime.start(zq::mw::SubWindowArguments::parse(
                                      { QStringLiteral("multi_window"), QStringLiteral("7"), QStringLiteral("{}") }),
        {}));
    environment.reset();
    std::optional<QString> error;
    bool done = false;
    zq::spawn(
        [](zq::mw::WindowController window, std::optional<QString>* error, bool* done) -> QCoro::Task<> {
            try {
                co_await window.hide();
            } catch (const std::exception& e) {
                error->emplace(QString::fromUtf8(e.what()));
            }
            *done = true;
        }(runtime.client().controller(7), &error, &done),
        QStringLiteral("[Test]"));
    ASSERT_TRUE(zq::test::waitUntil([&] { return standIn.calls.contains(QStringLiteral("hide")); }));

    runtime.breakConnection();
    ASSERT_TRUE(zq::test::waitUntil([&] { return done; }, 30s));
    EXPECT_FALSE(error.has_value()) << error.value_or(QString()).toStdString();
    EXPECT_EQ(standIn.calls,
        (QStringList { QStringLiteral("hello"), QStringLiteral("ready"), QStringLiteral("hide"),
            QStringLiteral("hello"), QStringLiteral("hide") }));
}

// The first connection too: a sub-window started while a stranger listens at its host's path sends it nothing
// and does not start.
TEST(SubWindowFirstConnectionTest, AStrangerAtTheHostsPathGetsNoHelloAndTheStartFails)
{
    QTemporaryDir handoff;
    const QString name = QStringLiteral("zq-first-connection-test-%1").arg(QCoreApplication::applicationPid());
    QLocalServer::removeServer(name);
    QProcess stranger;
    zq::test::startStrangerListener(
        stranger, QStringLiteral("MultiWindowReconnectHelper.Stranger"), name, handoff.path(), 7, false);
    ASSERT_EQ(zq::test::takeHandedFile(handoff.filePath(QStringLiteral("listening"))), QByteArray("yes"));
    const HostInTheEnvironment environment(name, "token-7");
    zq::mw::SubWindowRuntime runtime;
    const QString error = zq::test::errorOf<zq::mw::MultiWindowError>(
        runtime.start(zq::mw::SubWindowArguments::parse(
                          { QStringLiteral("multi_window"), QStringLiteral("7"), QStringLiteral("{}") }),
            {}));
    EXPECT_EQ(
        error, QStringLiteral("cannot connect to the multi-window host: ") + notTheHostLine(stranger.processId()));
    EXPECT_EQ(QString::fromUtf8(zq::test::takeHandedFile(handoff.filePath(QStringLiteral("report")))),
        QStringLiteral("connections 1, calls: none"));
    zq::test::handFile(handoff.filePath(QStringLiteral("go")), "go");
    EXPECT_EQ(zq::test::strangerEnd(stranger, 30s), "");
    EXPECT_EQ(runtime.window(), nullptr);
}

} // namespace
