// The host's answers that are the same on every system: window 0's commands and the calls it refuses, through
// the in-process client (no child process), and what it does with a stranger that connects to its socket.
#include "multi_window/frame_reader.h"
#include "multi_window/framed_peer.h"
#include "multi_window/host_listener.h"
#include "multi_window/multi_window_client.h"
#include "multi_window/multi_window_clock.h"
#include "multi_window/multi_window_error.h"
#include "multi_window/multi_window_host.h"
#include "multi_window/stranger_log.h"

#include "fake_multi_window_clock.h"
#include "multi_window_calls.h"
#include "test_support.h"

#include <QElapsedTimer>
#include <QLocalSocket>
#include <QTimer>
#include <QWidget>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace {

using zq::mw::FramedPeer;
using zq::mw::MultiWindowClient;
using zq::mw::MultiWindowError;
using zq::mw::MultiWindowHost;
using Channel = zq::mw::MultiWindowTransport::Channel;

class MultiWindowPortableHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host = std::make_unique<MultiWindowHost>();
        ASSERT_TRUE(host->start());
        mainWindow.setWindowTitle(QStringLiteral("Main"));
        mainWindow.setGeometry(40, 50, 440, 720);
        host->setMainWindow(&mainWindow);
        client.emplace(host->inProcessTransport());
        client->setMethodHandler([this](QString method, QCborValue arguments, int from) {
            return zq::test::collectMessage(&received, method, arguments, from);
        });
    }

    static QString expectError(QCoro::Task<QCborValue> task)
    {
        return zq::test::errorOf<MultiWindowError>(std::move(task));
    }

    QWidget mainWindow;
    std::unique_ptr<MultiWindowHost> host;
    std::optional<MultiWindowClient> client;
    QList<zq::test::ReceivedMessage> received;
};

TEST_F(MultiWindowPortableHostTest, WindowZeroCommandsApplyToTheMainWindow)
{
    const auto main = client->controller(0);
    zq::test::await(main.setTitle(QStringLiteral("Zelqorin")));
    EXPECT_EQ(mainWindow.windowTitle(), QStringLiteral("Zelqorin"));
    zq::test::await(main.setFrame(zq::OverlayFrame::fromLTWH(30, 60, 500, 400)));
    EXPECT_EQ(mainWindow.geometry(), QRect(30, 60, 500, 400));
    zq::test::await(main.show());
    EXPECT_TRUE(mainWindow.isVisible());
    zq::test::await(main.hide());
    EXPECT_FALSE(mainWindow.isVisible());
    EXPECT_TRUE(zq::test::await(client->getAllSubWindowIds()).isEmpty());

    zq::test::await(client->invokeMethod(0, QStringLiteral("ping"), 3));
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received[0].from, 0);
    EXPECT_EQ(received[0].arguments, QCborValue(3));
}

TEST_F(MultiWindowPortableHostTest, MalformedOrUnknownCallsAreAnsweredWithErrors)
{
    auto map = [](std::initializer_list<std::pair<const char*, QCborValue>> entries) {
        QCborMap m;
        for (const auto& [k, v] : entries)
            m.insert(QLatin1String(k), v);
        return QCborValue(m);
    };
    const struct {
        const char* name;
        Channel channel;
        const char* method;
        QCborValue argument;
    } rows[] = {
        { "setTitle without title", Channel::Control, "setTitle", map({ { "windowId", 0 } }) },
        { "setFrame with a text edge", Channel::Control, "setFrame",
            map({ { "windowId", 0 }, { "left", QStringLiteral("1") }, { "top", 1 }, { "width", 1 },
                { "height", 1 } }) },
        { "show with a text id", Channel::Control, "show", QStringLiteral("0") },
        { "show of an unknown window", Channel::Control, "show", 9 },
        { "close of a negative id", Channel::Control, "close", -1 },
        { "unknown control call", Channel::Control, "fly", 0 },
        { "createWindow without start text", Channel::Control, "createWindow", map({ { "left", 1.0 } }) },
        { "createWindow without height", Channel::Control, "createWindow",
            map({ { "arguments", QStringLiteral("{}") }, { "left", 1.0 }, { "top", 1.0 }, { "width", 1.0 } }) },
        { "message to an unknown window", Channel::Message, "updateState",
            map({ { "targetWindowId", 9 }, { "arguments", QStringLiteral("{}") } }) },
        { "message without target", Channel::Message, "updateState", map({ { "arguments", 1 } }) },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(
            expectError(client->transport()->invoke(row.channel, QLatin1String(row.method), row.argument)).isEmpty());
        EXPECT_LT(clock.elapsed(), 1000);
    }
    EXPECT_EQ(mainWindow.windowTitle(), QStringLiteral("Main"));

    client->setMethodHandler({});
    EXPECT_FALSE(expectError(client->invokeMethod(0, QStringLiteral("ping"))).isEmpty());
}

// A frame of nearly the largest size a child may send, one map holding an array of one-byte items: decoding it
// takes seconds.
QByteArray frameOfOneByteItems()
{
    const quint32 items = zq::mw::FrameReader::maxFrameSize - 16;
    QByteArray frame(qsizetype(items) + 12, '\0');
    qToBigEndian<quint32>(items + 8, frame.data());
    frame.replace(4, 4, QByteArray("\xa1\x61x\x9a", 4));
    qToBigEndian<quint32>(items, frame.data() + 8);
    return frame;
}

// A text that would read as a line of the program's own, and move the terminal's cursor, if logged as it is.
const QString kForgedLine = QStringLiteral("x\r\n[MultiWindow] Window 1 is gone: forged\x1b[2J");

/// The longest time the event loop went without running a 10 ms timer while this lives.
class LoopStallMeter {
public:
    LoopStallMeter()
    {
        m_since.start();
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { m_longest = std::max(m_longest, m_since.restart()); });
        m_timer.start();
    }
    qint64 longestMs() const { return std::max(m_longest, m_since.elapsed()); }

private:
    QTimer m_timer;
    QElapsedTimer m_since;
    qint64 m_longest = 0;
};

enum class StrangerSends { Bytes, CallOtherThanHello, Nothing };

QByteArray framesWithoutAnId() { return zq::mw::FrameReader::encode(QCborMap()).repeated(100000); }

QByteArray callWithoutAMethod()
{
    return zq::mw::FrameReader::encode(QCborMap { { QStringLiteral("type"), QStringLiteral("call") },
        { QStringLiteral("id"), 1 }, { QStringLiteral("channel"), QStringLiteral("control") } });
}

QByteArray frameWhoseTypeWouldForgeALine()
{
    return zq::mw::FrameReader::encode(
        QCborMap { { QStringLiteral("type"), kForgedLine }, { QStringLiteral("id"), 1 } });
}

struct StrangerRow {
    const char* name;
    StrangerSends sends;
    QByteArray (*bytes)();
    /// What the line says, with "%PID" for the stranger's pid.
    QString why;
    /// The method of a call other than hello.
    QString method = kForgedLine;
};

void PrintTo(const StrangerRow& row, std::ostream* os) { *os << row.name; }

class MultiWindowStrangerTest : public MultiWindowPortableHostTest,
                                public ::testing::WithParamInterface<StrangerRow> { };

TEST_P(MultiWindowStrangerTest, AStrangerBeforeHelloIsRefusedAtOnceAndLoggedOnceByItsPidNeverRaw)
{
    const StrangerRow& row = GetParam();
    auto clock = std::make_shared<zq::FakeMultiWindowClock>();
    host->setClock(clock);
    const zq::test::LogCapture log;
    auto* socket = new QLocalSocket;
    socket->connectToServer(host->serverName());
    ASSERT_TRUE(socket->waitForConnected(5000));
    FramedPeer peer(socket);

    // Timed from when the stranger's bytes are on their way: what the host does with them.
    const QByteArray bytes = row.bytes ? row.bytes() : QByteArray();
    std::optional<QString> answer;
    std::optional<QCoro::Task<QCborValue>> call;
    switch (row.sends) {
    case StrangerSends::Bytes:
        socket->write(bytes);
        break;
    case StrangerSends::CallOtherThanHello:
        call.emplace(peer.call(QStringLiteral("control"), row.method, QCborMap()));
        break;
    case StrangerSends::Nothing:
        ASSERT_TRUE(zq::test::waitUntil([&] { return clock->pending() == 1; })) << "the host takes the connection";
        break;
    }
    QElapsedTimer elapsed;
    elapsed.start();
    std::optional<LoopStallMeter> stalls(std::in_place);
    if (row.sends == StrangerSends::Nothing)
        clock->advance(MultiWindowHost::helloTimeout);
    if (call)
        answer = expectError(std::move(*call));
    ASSERT_TRUE(zq::test::waitUntil([&] { return socket->state() == QLocalSocket::UnconnectedState; }, 20s))
        << "the host closes the stranger's connection";
    EXPECT_LT(elapsed.elapsed(), 5000) << "refused at once";
    EXPECT_LT(stalls->longestMs(), 1000) << "the interface thread is never held for long";
    stalls.reset();
    // A connection closed at once has no silence to be closed for later, with a line of its own.
    clock->advance(MultiWindowHost::helloTimeout);
    QCoreApplication::processEvents();
    if (row.sends == StrangerSends::CallOtherThanHello) {
        EXPECT_TRUE(answer->contains(QStringLiteral("connection refused: the first call must be \"hello\"")))
            << "a refused call gets an answer: " << answer->toStdString();
    }

    // Whatever it sent, one line, by its pid.
    const QStringList lines = log.lines();
    ASSERT_EQ(lines.size(), 1) << lines.mid(0, 5).join(QLatin1Char('\n')).toStdString();
    const QString ownPid = QStringLiteral("pid %1").arg(QCoreApplication::applicationPid());
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("[MultiWindow] Refused connection: "))) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(ownPid)) << lines[0].toStdString();
    QString why = row.why;
    why.replace(QStringLiteral("%PID"), QString::number(QCoreApplication::applicationPid()));
    EXPECT_TRUE(lines[0].contains(why)) << lines[0].toStdString();
    EXPECT_LT(lines[0].size(), 300);
    for (const QChar c : lines[0])
        EXPECT_TRUE(c.isPrint()) << "a character the stranger chose, unescaped: U+" << std::hex << int(c.unicode());
}

INSTANTIATE_TEST_SUITE_P(Rows, MultiWindowStrangerTest,
    ::testing::Values(StrangerRow { "AFrameOf16MOneByteItems", StrangerSends::Bytes, frameOfOneByteItems,
                          QStringLiteral("before \"hello\": frame of %1 bytes exceeds the limit of %2")
                              .arg(zq::mw::FrameReader::maxFrameSize - 8)
                              .arg(MultiWindowHost::maxHelloSize) },
        StrangerRow { "AHundredThousandFramesWithoutAnId", StrangerSends::Bytes, framesWithoutAnId,
            QStringLiteral("before \"hello\": a frame of type \"\" is not a call") },
        StrangerRow { "AFrameWhoseTypeWouldForgeALine", StrangerSends::Bytes, frameWhoseTypeWouldForgeALine,
            QStringLiteral("before \"hello\": a frame of type \"x\\u{d}\\u{a}[MultiWindow] Window 1 is gone: ") },
        StrangerRow { "ACallOtherThanHelloWhoseNameWouldForgeALine", StrangerSends::CallOtherThanHello, nullptr,
            QStringLiteral("the first call must be \"hello\", not \"x\\u{d}\\u{a}[MultiWindow] Window 1 is gone: ") },
        StrangerRow { "AMethodWhoseQuoteWouldNameAnotherPid", StrangerSends::CallOtherThanHello, nullptr,
            QStringLiteral("the first call must be \"hello\", not \"x\\\" (pid 1) \\\\\" (pid %PID)"),
            QStringLiteral("x\" (pid 1) \\") },
        StrangerRow { "AMethodOfAThousandCharacters", StrangerSends::CallOtherThanHello, nullptr,
            QStringLiteral("the first call must be \"hello\", not \"%1\u2026\" (pid %PID)").arg(QString(40, u'm')),
            QString(1000, u'm') },
        StrangerRow { "ACallWithoutAMethod", StrangerSends::Bytes, callWithoutAMethod,
            QStringLiteral("pid %PID before \"hello\": a call without a channel or method") },
        StrangerRow { "NothingWithinTheHelloTimeout", StrangerSends::Nothing, nullptr,
            QStringLiteral("before \"hello\": it made no call within 5000 ms") }),
    [](const ::testing::TestParamInfo<StrangerRow>& info) { return std::string(info.param.name); });

// Opens `count` strangers at `server` one at a time, the event loop running meanwhile (a named pipe takes its next
// client only once the host took this one); past `budget` each must close the oldest, which is then dropped, so
// its pipe ends are given back (Wine allows a process only so many).
void openStrangersOneByOne(
    const QString& server, int count, int budget, std::vector<std::unique_ptr<QLocalSocket>>& strangers)
{
    for (int i = 0; i < count; ++i) {
        strangers.push_back(std::make_unique<QLocalSocket>());
        strangers.back()->connectToServer(server);
        ASSERT_TRUE(zq::test::waitUntil([&] { return strangers.back()->state() == QLocalSocket::ConnectedState; }))
            << "stranger " << i << ": " << strangers.back()->errorString().toStdString();
        if (i < budget)
            continue;
        ASSERT_TRUE(zq::test::waitUntil([&] { return strangers.front()->state() == QLocalSocket::UnconnectedState; }))
            << "stranger " << i - budget << " is still open";
        strangers.erase(strangers.begin());
    }
}

// Silent strangers past the host's budget: the oldest are closed as the next come, so a stranger cannot hold
// every descriptor, and however many there are, a few lines tell of them all.
TEST_F(MultiWindowPortableHostTest, StrangersPastTheBudgetCloseTheOldestAndAFewLinesCountThemAll)
{
    auto clock = std::make_shared<zq::FakeMultiWindowClock>();
    host->setClock(clock);
    const zq::test::LogCapture log;
    const int budget = zq::mw::HostListener::strangerBudget();
    const int past = 3 * zq::mw::StrangerLog::linesPerSecond;
    std::vector<std::unique_ptr<QLocalSocket>> strangers;
    const auto closed = [&] {
        return std::count_if(strangers.begin(), strangers.end(),
            [](const auto& s) { return s->state() == QLocalSocket::UnconnectedState; });
    };
    ASSERT_NO_FATAL_FAILURE(openStrangersOneByOne(host->serverName(), budget + past, budget, strangers));
    EXPECT_EQ(closed(), 0) << "only the oldest are closed";
    EXPECT_EQ(qsizetype(strangers.size()), budget) << "the newest are open";
    const QString pid = QString::number(QCoreApplication::applicationPid());
    EXPECT_EQ(log.lines().size(), zq::mw::StrangerLog::linesPerSecond)
        << log.lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(log.lines().value(0),
        QStringLiteral(
            "[MultiWindow] Refused connection: pid %1 before \"hello\": too many connections wait for their \"hello\"")
            .arg(pid));

    // The rest fall silent past the hello's time; one line counts them with the closed ones not yet told.
    clock->advance(zq::mw::StrangerLog::summaryInterval);
    ASSERT_TRUE(zq::test::waitUntil([&] { return closed() == budget; }));
    EXPECT_EQ(log.lines().mid(zq::mw::StrangerLog::linesPerSecond),
        QStringList { QStringLiteral("[MultiWindow] Refused %1 more connections without a line each")
                          .arg(budget + past - zq::mw::StrangerLog::linesPerSecond) });
}

// Strangers closed past the budget take their hello timers with them: a host that churns through many holds no
// more timers than strangers.
TEST_F(MultiWindowPortableHostTest, AStrangerClosedPastTheBudgetLeavesNoTimerBehind)
{
    const int budget = zq::mw::HostListener::strangerBudget();
    const int before = zq::mw::MultiWindowClock::systemTimers();
    std::vector<std::unique_ptr<QLocalSocket>> strangers;
    ASSERT_NO_FATAL_FAILURE(openStrangersOneByOne(host->serverName(), 4 * budget, budget, strangers));
    // The host's own beside the strangers': the log's summary. Well before the first hello timeout, which would
    // end a timer left behind as well.
    EXPECT_TRUE(zq::test::waitUntil([&] { return zq::mw::MultiWindowClock::systemTimers() <= before + budget + 1; },
        MultiWindowHost::helloTimeout / 5))
        << zq::mw::MultiWindowClock::systemTimers() - before << " timers for " << budget << " strangers";
}

} // namespace
