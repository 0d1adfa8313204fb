/*
 * Tests the multi-window client against a fake transport that records each outgoing call with its
 * channel, method and argument, and answers with whatever answer or error a test set for that
 * method. Outgoing traffic is checked first: window creation and controller calls go on the
 * Control channel, invokeMethod on the Message channel, with exact key order and CBOR kinds.
 * Incoming traffic runs the other way, from the fake's deliver calls through the one method
 * handler the client holds to a recording coroutine. Each failure reaches the test as a thrown
 * MultiWindowError once the task is awaited.
 */
#include "fake_multi_window_transport.h"
#include "multi_window/multi_window_client.h"
#include "multi_window/multi_window_error.h"

#include "test_support.h"

#include <QCborArray>

#include <gtest/gtest.h>

namespace {

using zq::mw::FakeMultiWindowTransport;
using zq::mw::MultiWindowClient;
using zq::mw::MultiWindowError;
using Channel = zq::mw::MultiWindowTransport::Channel;

class MultiWindowClientTest : public ::testing::Test {
protected:
    // Must stay above the client: members are initialised in declaration order, so with the two
    // lines swapped the client would be built from a still empty pointer.
    std::shared_ptr<FakeMultiWindowTransport> fake = std::make_shared<FakeMultiWindowTransport>();
    MultiWindowClient client { fake };

    // One fixed frameless frame for every createWindow call; the first test checks that its keys
    // follow the start text.
    static QCborMap frameOptions() { return zq::test::framelessOptions(200, 100, 600, 200); }
};

// An integer answer of 4 becomes the controller's window id, and the request is a single Control
// call.
TEST_F(MultiWindowClientTest, CreateWindowSendsStartTextFirstThenTheOptionsInOrder)
{
    fake->setAnswer(QStringLiteral("createWindow"), 4);
    const QString start = QStringLiteral(R"({"type":"timer"})");
    const auto controller = zq::test::await(client.createWindow(start, frameOptions()));
    EXPECT_EQ(controller.windowId(), 4);

    ASSERT_EQ(fake->calls().size(), 1);
    const auto& call = fake->calls().first();
    EXPECT_EQ(call.channel, Channel::Control);
    EXPECT_EQ(call.method, QStringLiteral("createWindow"));
    const QCborMap sent = call.argument.toMap();
    // QCborMap keeps insertion order, so comparing the key list checks that "arguments" goes first
    // and the frame keys follow in exactly this order.
    EXPECT_EQ(sent.keys(),
        (QList<QCborValue> { QStringLiteral("arguments"), QStringLiteral("left"), QStringLiteral("top"),
            QStringLiteral("width"), QStringLiteral("height"), QStringLiteral("frameless") }));
    EXPECT_EQ(sent.value(QStringLiteral("arguments")).toString(), start);
    // The left edge must go out as a CBOR real, not as an integer.
    EXPECT_TRUE(sent.value(QStringLiteral("left")).isDouble());
    EXPECT_EQ(sent.value(QStringLiteral("frameless")), QCborValue(true));
}

// Only an answer that is a CBOR integer fitting in int gives a window: null, the whole real 3.0,
// the text "3" and 2^40 (1099511627776, above the int maximum of 2147483647) all fail.
TEST_F(MultiWindowClientTest, CreateWindowFailsUnlessTheAnswerIsAnInteger)
{
    const struct {
        const char* name;
        QCborValue answer;
    } rows[] = {
        { "no answer", QCborValue(nullptr) },
        { "real", QCborValue(3.0) },
        { "text", QCborValue(QStringLiteral("3")) },
        { "beyond int", QCborValue(qint64(1) << 40) },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        fake->setAnswer(QStringLiteral("createWindow"), row.answer);
        EXPECT_THROW(zq::test::await(client.createWindow(QStringLiteral("{}"), frameOptions())), MultiWindowError);
    }
    // A host error reaches the caller with the host's own text as its message.
    fake->setError(QStringLiteral("createWindow"), QStringLiteral("host says no"));
    EXPECT_EQ(zq::test::errorOf<MultiWindowError>(client.createWindow(QStringLiteral("{}"), frameOptions())),
        QStringLiteral("host says no"));
}

// With no answer set the result is an empty list; integers come back in the order sent; a single
// non-integer element fails the whole call, as does a host error.
TEST_F(MultiWindowClientTest, GetAllSubWindowIdsReadsIntegersAndNoAnswerIsEmpty)
{
    EXPECT_TRUE(zq::test::await(client.getAllSubWindowIds()).isEmpty());
    fake->setAnswer(QStringLiteral("getAllSubWindowIds"), QCborArray { 3, 1, 2 });
    EXPECT_EQ(zq::test::await(client.getAllSubWindowIds()), (QList<int> { 3, 1, 2 }));
    fake->setAnswer(QStringLiteral("getAllSubWindowIds"), QCborArray { 1, QStringLiteral("x") });
    EXPECT_THROW(zq::test::await(client.getAllSubWindowIds()), MultiWindowError);
    fake->setError(QStringLiteral("getAllSubWindowIds"), QStringLiteral("gone"));
    EXPECT_THROW(zq::test::await(client.getAllSubWindowIds()), MultiWindowError);
}

// controller(5) itself sends nothing: exactly five calls follow from the five awaited methods, all
// on the Control channel.
TEST_F(MultiWindowClientTest, ControllerCallsCarryTheirWindowId)
{
    const auto controller = client.controller(5);
    zq::test::await(controller.setTitle(QStringLiteral("Zelqorin \u2014 Timer")));
    zq::test::await(controller.setFrame(zq::OverlayFrame::fromLTWH(10, 20, 300, 100)));
    zq::test::await(controller.show());
    zq::test::await(controller.hide());
    zq::test::await(controller.close());

    ASSERT_EQ(fake->calls().size(), 5);
    QCborMap title;
    title.insert(QStringLiteral("windowId"), 5);
    title.insert(QStringLiteral("title"), QStringLiteral("Zelqorin \u2014 Timer"));
    QCborMap frame;
    frame.insert(QStringLiteral("windowId"), 5);
    // Doubles here, while windowId stays an integer: the frame goes out as reals, and the byte
    // comparison below tells 10 from 10.0.
    frame.insert(QStringLiteral("left"), 10.0);
    frame.insert(QStringLiteral("top"), 20.0);
    frame.insert(QStringLiteral("width"), 300.0);
    frame.insert(QStringLiteral("height"), 100.0);
    const struct {
        const char* method;
        QCborValue argument;
    } expected[] = {
        { "setTitle", title },
        { "setFrame", frame },
        { "show", 5 },
        { "hide", 5 },
        { "close", 5 },
    };
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(expected[i].method);
        const auto& call = fake->calls().at(i);
        EXPECT_EQ(call.channel, Channel::Control);
        EXPECT_EQ(call.method, QLatin1String(expected[i].method));
        // Byte equality also checks key order and integer/real kinds.
        EXPECT_EQ(call.argument.toCbor(), expected[i].argument.toCbor());
    }
}

// A host refusal of show comes back as MultiWindowError; only the type is checked here.
TEST_F(MultiWindowClientTest, ControllerPassesHostErrorsOn)
{
    fake->setError(QStringLiteral("show"), QStringLiteral("window 2 may not control window 0"));
    EXPECT_THROW(zq::test::await(client.controller(0).show()), MultiWindowError);
}

// invokeMethod uses the Message channel and a map with targetWindowId first, then arguments; the
// host's answer is passed back unchanged, and a call with no argument sends a null arguments
// value.
TEST_F(MultiWindowClientTest, InvokeMethodSendsTargetAndArguments)
{
    fake->setAnswer(QStringLiteral("overlayReady"), QStringLiteral("fine"));
    EXPECT_EQ(zq::test::await(client.invokeMethod(0, QStringLiteral("overlayReady"), QStringLiteral("timer"))),
        QCborValue(QStringLiteral("fine")));
    zq::test::await(client.invokeMethod(3, QStringLiteral("show")));

    ASSERT_EQ(fake->calls().size(), 2);
    const auto& withArgument = fake->calls().at(0);
    EXPECT_EQ(withArgument.channel, Channel::Message);
    EXPECT_EQ(withArgument.argument.toMap().keys(),
        (QList<QCborValue> { QStringLiteral("targetWindowId"), QStringLiteral("arguments") }));
    EXPECT_EQ(withArgument.argument.toMap().value(QStringLiteral("targetWindowId")), QCborValue(0));
    EXPECT_EQ(withArgument.argument.toMap().value(QStringLiteral("arguments")), QCborValue(QStringLiteral("timer")));
    const auto& without = fake->calls().at(1);
    EXPECT_EQ(without.method, QStringLiteral("show"));
    EXPECT_EQ(without.argument.toMap().value(QStringLiteral("targetWindowId")), QCborValue(3));
    EXPECT_TRUE(without.argument.toMap().value(QStringLiteral("arguments")).isNull());
}

// What the last handler call received; count tells how many calls there were, and from stays -1
// until the first one.
struct Received {
    QString method;
    QCborValue arguments;
    int from = -1;
    int count = 0;
};

// Stores the call into the given record and answers null, the value the delivering test expects
// back.
QCoro::Task<QCborValue> record(Received* into, QString method, QCborValue arguments, int from)
{
    into->method = method;
    into->arguments = arguments;
    into->from = from;
    ++into->count;
    co_return QCborValue(nullptr);
}

// A delivery from window 7 reaches only the handler set last, through a copy of the client, with
// its method, arguments and sender intact.
TEST_F(MultiWindowClientTest, IncomingMessageReachesTheOneHandlerWithItsSender)
{
    Received first;
    Received second;
    client.setMethodHandler([&first](QString m, QCborValue a, int from) { return record(&first, m, a, from); });
    // A copy of the client shares the handler slot: the later handler replaces the earlier.
    MultiWindowClient copy = client;
    copy.setMethodHandler([&second](QString m, QCborValue a, int from) { return record(&second, m, a, from); });

    // The answer is the handler's null, passed back through the fake.
    const QCborValue answer
        = zq::test::await(fake->deliver(QStringLiteral("overlayReady"), QStringLiteral("timer"), 7));
    EXPECT_TRUE(answer.isNull());
    EXPECT_EQ(first.count, 0);
    EXPECT_EQ(second.count, 1);
    EXPECT_EQ(second.method, QStringLiteral("overlayReady"));
    EXPECT_EQ(second.arguments, QCborValue(QStringLiteral("timer")));
    EXPECT_EQ(second.from, 7);
}

// The sender must be an integer fromWindowId: missing, the text "0" and the real 1.0 all fail
// before the handler runs, so the count stays 0.
TEST_F(MultiWindowClientTest, IncomingMessageWithoutIntegerSenderFailsAndSkipsTheHandler)
{
    Received got;
    client.setMethodHandler([&got](QString m, QCborValue a, int from) { return record(&got, m, a, from); });
    const struct {
        const char* name;
        QCborValue from;
    } rows[] = {
        { "missing", QCborValue() },
        { "text", QCborValue(QStringLiteral("0")) },
        { "real", QCborValue(1.0) },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QCborMap argument;
        // An undefined row means the key is left out, not stored as an undefined value.
        if (!row.from.isUndefined())
            argument.insert(QStringLiteral("fromWindowId"), row.from);
        argument.insert(QStringLiteral("arguments"), QStringLiteral("timer"));
        EXPECT_THROW(zq::test::await(fake->deliverRaw(QStringLiteral("overlayReady"), argument)), MultiWindowError);
    }
    EXPECT_EQ(got.count, 0);
}

// Setting an empty handler unhooks the client from the fake, and a delivery then fails instead of
// reaching the old handler.
TEST_F(MultiWindowClientTest, RemovedHandlerReceivesNothing)
{
    Received got;
    client.setMethodHandler([&got](QString m, QCborValue a, int from) { return record(&got, m, a, from); });
    client.setMethodHandler({});
    EXPECT_FALSE(fake->hasIncomingHandler());
    EXPECT_THROW(zq::test::await(fake->deliver(QStringLiteral("show"), QCborValue(nullptr), 0)), MultiWindowError);
    EXPECT_EQ(got.count, 0);
}

} // namespace
