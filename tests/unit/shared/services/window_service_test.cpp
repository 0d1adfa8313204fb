/*
 * Tests the window service's overlays. The first show of a kind creates its window through
 * createWindow and setTitle and waits for that window's overlayReady report; it then sends
 * setFrame if a frame is known, followed by show. hide sends hide and may keep a frame read from
 * the native window. Reports count only from the window id the kind was created with, including a
 * ready report that comes before the createWindow answer. A creation not ready within 10 s is
 * given up and its window closed. hydrateFrames and hide skip frames that look like an
 * unconfigured default, but an overlayHidden report's frame is taken as sent.
 */
#include "window_service_fixture.h"

#include <QCborArray>
#include <QScopeGuard>

#include <cmath>
#include <limits>

namespace {

using zq::OverlayFrame;
using zq::WindowService;
using zq::platform::NativeRect;
using namespace std::chrono_literals;

class WindowServiceTest : public zq::test::WindowServiceFixture { };

// Builds frame JSON text with each number formatted by zq::shortestRealText, to compare with the
// text the service sends.
QString frameText(double l, double t, double w, double h)
{
    return QStringLiteral(R"({"left":%1,"top":%2,"width":%3,"height":%4})")
        .arg(zq::shortestRealText(l), zq::shortestRealText(t), zq::shortestRealText(w), zq::shortestRealText(h));
}

TEST_F(WindowServiceTest, OverlaysAreStartedInTheInterfaceLanguage)
{
    service->setInterfaceLanguage(QStringLiteral("ru"));
    // show runs until its first wait before returning, so createWindow is already recorded without
    // awaiting the task.
    auto task = service->show(QStringLiteral("message"));
    const auto creates = fake->callsOf(QStringLiteral("createWindow"));
    ASSERT_EQ(creates.size(), 1);
    EXPECT_TRUE(creates.first()
                    .argument.toMap()
                    .value(QStringLiteral("arguments"))
                    .toString()
                    .endsWith(QStringLiteral(R"("bornConfigured":true,"lang":"ru"})")));
}

TEST_F(WindowServiceTest, FirstShowCreatesAtTheDefaultFrameAndShowsOnReady)
{
    auto task = service->show(QStringLiteral("timer"));
    EXPECT_TRUE(service->isCreating(QStringLiteral("timer")));

    const auto creates = fake->callsOf(QStringLiteral("createWindow"));
    ASSERT_EQ(creates.size(), 1);
    const QCborMap sent = creates.first().argument.toMap();
    EXPECT_EQ(sent.value(QStringLiteral("arguments")).toString(),
        QStringLiteral(R"({"type":"timer","state":{},"frame":)") + frameText(200, 580, 500, 220)
            + QStringLiteral(R"(,"bornConfigured":true})"));
    // The control argument holds the JSON arguments text and then the same frame as separate
    // numbers plus frameless, in this key order.
    EXPECT_EQ(sent.keys(),
        (QList<QCborValue> { QStringLiteral("arguments"), QStringLiteral("left"), QStringLiteral("top"),
            QStringLiteral("width"), QStringLiteral("height"), QStringLiteral("frameless") }));
    EXPECT_EQ(sent.value(QStringLiteral("left")), QCborValue(200.0));
    EXPECT_EQ(sent.value(QStringLiteral("top")), QCborValue(580.0));
    EXPECT_EQ(sent.value(QStringLiteral("width")), QCborValue(500.0));
    EXPECT_EQ(sent.value(QStringLiteral("height")), QCborValue(220.0));
    EXPECT_EQ(sent.value(QStringLiteral("frameless")), QCborValue(true));

    const auto titles = fake->callsOf(QStringLiteral("setTitle"));
    ASSERT_EQ(titles.size(), 1);
    EXPECT_EQ(titles.first().argument.toMap().value(QStringLiteral("windowId")), QCborValue(1));
    EXPECT_EQ(titles.first().argument.toMap().value(QStringLiteral("title")).toString(), title("timer"));
    EXPECT_TRUE(messages().isEmpty()) << "nothing is sent before the ready report";

    deliver(QStringLiteral("overlayReady"), QStringLiteral("timer"), 1);
    EXPECT_TRUE(zq::test::await(std::move(task)));
    // timer has no stored frame yet, so only show is sent, addressed to window 1.
    EXPECT_EQ(messageNames(), QStringList { QStringLiteral("show") }) << "no frame known: no setFrame";
    EXPECT_EQ(messages().first().target, 1);
    EXPECT_EQ(readyKinds, QStringList { QStringLiteral("timer") });
    EXPECT_TRUE(service->isShown(QStringLiteral("timer")));
    EXPECT_TRUE(service->isReady(QStringLiteral("timer")));
    EXPECT_FALSE(service->isCreating(QStringLiteral("timer")));
    EXPECT_EQ(service->windowId(QStringLiteral("timer")), 1);
}

TEST_F(WindowServiceTest, DefaultFrames)
{
    const struct {
        const char* kind;
        OverlayFrame frame;
    } rows[] = {
        { "message", OverlayFrame::fromLTWH(200, 100, 600, 200) },
        { "timer", OverlayFrame::fromLTWH(200, 580, 500, 220) },
        { "chrono", OverlayFrame::fromLTWH(200, 850, 500, 220) },
        { "base", OverlayFrame::fromLTWH(200, 100, 500, 400) },
        { "diagram", OverlayFrame::fromLTWH(200, 100, 450, 450) },
        { "editor", OverlayFrame::fromLTWH(100, 100, 820, 620) },
        { "anything", OverlayFrame::fromLTWH(200, 100, 600, 200) },
    };
    // An unknown kind such as "anything" gets the same frame as message.
    for (const auto& row : rows)
        EXPECT_EQ(WindowService::defaultFrame(QString::fromLatin1(row.kind)), row.frame) << row.kind;
}

TEST_F(WindowServiceTest, ShowOfAShownKindAnswersFalseAndHideOfAnUnshownKindAnswersTrue)
{
    ASSERT_TRUE(showReady(QStringLiteral("message")));
    fake->clearCalls();
    // A second show of a shown kind answers false, and hiding a kind that was never shown answers
    // true; neither sends a call.
    EXPECT_FALSE(zq::test::await(service->show(QStringLiteral("message"))));
    EXPECT_TRUE(zq::test::await(service->hide(QStringLiteral("timer"))));
    EXPECT_TRUE(fake->calls().isEmpty());
}

TEST_F(WindowServiceTest, ShowsDuringCreationShareOneWindowAndOneAnswer)
{
    // The second show comes while createWindow is still unanswered, the third while the title is set.
    gate->hold(QStringLiteral("createWindow"));
    auto first = service->show(QStringLiteral("chrono"));
    auto second = service->show(QStringLiteral("chrono"));
    gate->hold(QStringLiteral("setTitle"));
    gate->release(QStringLiteral("createWindow"));
    ASSERT_TRUE(zq::test::waitUntil([&] { return !fake->callsOf(QStringLiteral("createWindow")).isEmpty(); }));
    // waiting() counts the calls the gate is holding, so one held call means setTitle was sent and
    // is still unanswered.
    ASSERT_TRUE(zq::test::waitUntil([&] { return gate->waiting() == 1; })) << "setTitle in flight";
    auto third = service->show(QStringLiteral("chrono"));
    gate->release(QStringLiteral("setTitle"));

    // This is 1 ms short of the 10 s creation deadline, so all three shows are still waiting for
    // the ready report.
    clock->advance(9999ms);
    deliver(QStringLiteral("overlayReady"), QStringLiteral("chrono"), 1);
    EXPECT_TRUE(zq::test::await(std::move(first)));
    EXPECT_TRUE(zq::test::await(std::move(second)));
    EXPECT_TRUE(zq::test::await(std::move(third)));
    // Three shows lead to one window, and to one show message after the ready report.
    EXPECT_EQ(fake->callsOf(QStringLiteral("createWindow")).size(), 1);
    EXPECT_EQ(messageNames(), QStringList { QStringLiteral("show") });
}

TEST_F(WindowServiceTest, ReadyDuringTheTitleCallIsTakenAndShows)
{
    // The ready report arrives while setTitle is held, before creation has finished, and must
    // still count once the title call returns.
    gate->hold(QStringLiteral("setTitle"));
    auto task = service->show(QStringLiteral("base"));
    ASSERT_TRUE(zq::test::waitUntil([&] { return gate->waiting() == 1; }));
    deliver(QStringLiteral("overlayReady"), QStringLiteral("base"), 1);
    gate->release(QStringLiteral("setTitle"));
    EXPECT_TRUE(zq::test::await(std::move(task)));
    EXPECT_TRUE(service->isShown(QStringLiteral("base")));
    EXPECT_EQ(messageNames(), QStringList { QStringLiteral("show") });
}

TEST_F(WindowServiceTest, AReadyReportBeforeTheCreateAnswerCountsForTheNewWindow)
{
    // The host has made window 1 and the window has reported ready, but createWindow's answer has not reached
    // the service yet.
    const struct {
        const char* name;
        int earlyFrom;
        bool shownAtOnce;
    } rows[] = {
        { "from the new window", 1, true },
        { "from another window", 7, false },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        nextWindowId = 1;
        readyKinds.clear();
        fake->clearCalls();
        log.clear();
        // holdAnswer lets createWindow reach the fake but holds back its answer, so a report can
        // arrive before the service knows the new id.
        gate->holdAnswer(QStringLiteral("createWindow"));
        std::optional<bool> answer;
        // The wrapper stores show's answer, so the test can see whether show has ended without
        // awaiting it.
        auto showing = [](QCoro::Task<bool> show, std::optional<bool>* into) -> QCoro::Task<> {
            into->emplace(co_await std::move(show));
        }(service->show(QStringLiteral("timer")), &answer);
        ASSERT_TRUE(zq::test::waitUntil([&] { return gate->waiting() == 1; }));
        deliver(QStringLiteral("overlayReady"), QStringLiteral("timer"), row.earlyFrom);
        gate->release(QStringLiteral("createWindow"));

        // An accepted early report ends show within 500 ms; a report from window 7 must leave show
        // waiting.
        EXPECT_EQ(zq::test::waitUntil([&] { return answer.has_value(); }, 500ms), row.shownAtOnce);
        if (row.shownAtOnce) {
            EXPECT_EQ(answer, true);
            EXPECT_TRUE(service->isShown(QStringLiteral("timer")));
            EXPECT_EQ(messageNames(), QStringList { QStringLiteral("show") });
            EXPECT_EQ(messages().first().target, 1);
            EXPECT_EQ(readyKinds, QStringList { QStringLiteral("timer") });
            EXPECT_FALSE(log.contains(QStringLiteral("Ignoring"))) << log.lines().join(QLatin1Char(10)).toStdString();
        } else {
            EXPECT_TRUE(log.lines().contains(QStringLiteral(
                "[WindowService] Ignoring overlayReady for \"timer\" from window 7, which is not its window")));
            EXPECT_FALSE(service->isReady(QStringLiteral("timer")));
            // The new window's own report, sent after the createWindow answer, still ends show
            // with true.
            deliver(QStringLiteral("overlayReady"), QStringLiteral("timer"), 1);
            EXPECT_TRUE(zq::test::waitUntil([&] { return answer.has_value(); }));
            EXPECT_EQ(answer, true) << "the new window's own report still counts";
        }
    }
}

TEST_F(WindowServiceTest, EarlyReadyReportsOfTwoKindsMadeAtOnceEachShowTheirOwnWindow)
{
    // Both windows are made and both report ready before either createWindow answer reaches the service.
    gate->holdAnswer(QStringLiteral("createWindow"));
    std::optional<bool> timerShown;
    std::optional<bool> chronoShown;
    const auto showInto = [](QCoro::Task<bool> show, std::optional<bool>* into) -> QCoro::Task<> {
        into->emplace(co_await std::move(show));
    };
    auto timer = showInto(service->show(QStringLiteral("timer")), &timerShown);
    auto chrono = showInto(service->show(QStringLiteral("chrono")), &chronoShown);
    // Two answers are held, so both createWindow calls were sent before either returned.
    ASSERT_TRUE(zq::test::waitUntil([&] { return gate->waiting() == 2; }));
    // Each report comes from the id the host gave that kind, 1 for timer and 2 for chrono, so each
    // counts only for its own kind.
    deliver(QStringLiteral("overlayReady"), QStringLiteral("timer"), 1);
    deliver(QStringLiteral("overlayReady"), QStringLiteral("chrono"), 2);
    gate->release(QStringLiteral("createWindow"));

    EXPECT_TRUE(zq::test::waitUntil([&] { return timerShown && chronoShown; })) << "a show never ended";
    EXPECT_EQ(timerShown, true);
    EXPECT_EQ(chronoShown, true);
    EXPECT_TRUE(service->isShown(QStringLiteral("timer")));
    EXPECT_TRUE(service->isShown(QStringLiteral("chrono")));
    EXPECT_FALSE(log.contains(QStringLiteral("Ignoring"))) << log.lines().join(QLatin1Char(10)).toStdString();
}

TEST_F(WindowServiceTest, AReadyReportBeforeAFailedCreateIsDropped)
{
    gate->hold(QStringLiteral("createWindow"));
    // createFails keeps the responder from handing out id 1, so the next successful creation gets
    // id 1 as well.
    createFails = true;
    fake->setError(QStringLiteral("createWindow"), QStringLiteral("window 1 did not start"));
    auto task = service->show(QStringLiteral("message"));
    // This report comes before the failing createWindow answer; once creation fails, it is dropped
    // and logged.
    deliver(QStringLiteral("overlayReady"), QStringLiteral("message"), 1);
    gate->release(QStringLiteral("createWindow"));
    EXPECT_FALSE(zq::test::await(std::move(task)));
    EXPECT_FALSE(service->isReady(QStringLiteral("message")));
    EXPECT_TRUE(log.contains(QStringLiteral("Ignoring overlayReady for \"message\" from window 1")));

    // The next window gets the same id from this fake: only its own report may count for it.
    createFails = false;
    fake->setAnswer(QStringLiteral("createWindow"), QCborValue(nullptr));
    auto again = service->show(QStringLiteral("message"));
    // Seeing setTitle means createWindow has answered, so the window id is known while its ready
    // report is still to come.
    ASSERT_TRUE(zq::test::waitUntil([&] { return !fake->callsOf(QStringLiteral("setTitle")).isEmpty(); }));
    EXPECT_EQ(service->windowId(QStringLiteral("message")), 1);
    EXPECT_FALSE(service->isReady(QStringLiteral("message")));
    deliver(QStringLiteral("overlayReady"), QStringLiteral("message"), 1);
    EXPECT_TRUE(zq::test::await(std::move(again)));
}

TEST_F(WindowServiceTest, TimedOutWindowIsClosedAndALateReadyIsIgnored)
{
    auto task = service->show(QStringLiteral("timer"));
    // At the 10 s deadline for the ready report, show answers false and the window that was made
    // is closed.
    clock->advance(10s);
    EXPECT_FALSE(zq::test::await(std::move(task)));
    EXPECT_FALSE(service->isCreating(QStringLiteral("timer")));
    EXPECT_FALSE(service->windowId(QStringLiteral("timer")).has_value());
    // The close may come after show's answer, so the test waits for it.
    ASSERT_TRUE(zq::test::waitUntil([&] { return !controlCalls(QStringLiteral("close")).isEmpty(); }));
    EXPECT_EQ(fake->callsOf(QStringLiteral("close")).first().argument, QCborValue(1));

    fake->clearCalls();
    deliver(QStringLiteral("overlayReady"), QStringLiteral("timer"), 1);
    EXPECT_FALSE(service->isReady(QStringLiteral("timer"))) << "a late report must not mark the kind ready";
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_TRUE(readyKinds.isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("Ignoring overlayReady for \"timer\" from window 1")));

    // The next show creates window 2 instead of reusing window 1.
    EXPECT_TRUE(showReady(QStringLiteral("timer"))) << "the next show makes a new window";
    EXPECT_EQ(service->windowId(QStringLiteral("timer")), 2);
}

TEST_F(WindowServiceTest, AShowJoiningLaterIsAnsweredWhenTheCreationIsGivenUp)
{
    auto first = service->show(QStringLiteral("timer"));
    // The second show joins at 4 s, and both fail when 10 s have passed since the first, so the
    // deadline counts from the first show and not from the one that joined.
    clock->advance(4s);
    auto second = service->show(QStringLiteral("timer"));
    clock->advance(6s);
    EXPECT_FALSE(zq::test::await(std::move(first)));
    EXPECT_FALSE(zq::test::await(std::move(second)));
    EXPECT_EQ(fake->callsOf(QStringLiteral("createWindow")).size(), 1);
}

TEST_F(WindowServiceTest, CreationFailures)
{
    const struct {
        const char* name;
        const char* failingMethod;
        bool closesWindow;
    } rows[] = {
        { "createWindow", "createWindow", false },
        { "setTitle", "setTitle", true },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        fake->clearCalls();
        log.clear();
        // createFails stops the responder from handing out an id for createWindow, which leaves
        // the call to the error set below.
        createFails = QLatin1String(row.failingMethod) == QLatin1String("createWindow");
        fake->setError(QString::fromLatin1(row.failingMethod), QStringLiteral("boom"));
        int startFailures = 0;
        service->setOnStartFailed([&] { ++startFailures; });
        const int id = nextWindowId;
        EXPECT_FALSE(zq::test::await(service->show(QStringLiteral("diagram"))));
        EXPECT_EQ(startFailures, createFails ? 1 : 0) << "only a window that never came is reported to the user";
        EXPECT_TRUE(log.lines().contains(QStringLiteral("[WindowService] Failed to create overlay \"diagram\": boom")))
            << log.lines().join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(service->isCreating(QStringLiteral("diagram")));
        EXPECT_FALSE(service->windowId(QStringLiteral("diagram")).has_value());
        if (row.closesWindow) {
            ASSERT_TRUE(zq::test::waitUntil([&] { return !fake->callsOf(QStringLiteral("close")).isEmpty(); }));
            EXPECT_EQ(fake->callsOf(QStringLiteral("close")).first().argument, QCborValue(id));
            // A late ready from the window that never got its title changes nothing.
            deliver(QStringLiteral("overlayReady"), QStringLiteral("diagram"), id);
            EXPECT_FALSE(service->isReady(QStringLiteral("diagram")));
            // The deadline of the failed creation passes here, and it must not close the already
            // closed window a second time.
            clock->advance(10s);
            EXPECT_EQ(fake->callsOf(QStringLiteral("close")).size(), 1) << "its deadline finds nothing to give up";
        } else {
            EXPECT_TRUE(fake->callsOf(QStringLiteral("close")).isEmpty());
        }

        createFails = false;
        fake->setAnswer(QString::fromLatin1(row.failingMethod), QCborValue(nullptr));
        // Once the failure is removed, a new show of the kind succeeds.
        EXPECT_TRUE(showReady(QStringLiteral("diagram"))) << "the kind can be shown again";
    }
}

TEST_F(WindowServiceTest, ReportsFromAnotherWindowAreIgnored)
{
    ASSERT_TRUE(showReady(QStringLiteral("message")));
    ASSERT_TRUE(showReady(QStringLiteral("timer")));
    fake->clearCalls();
    // Window 2 is the timer's; it cannot speak for the message overlay.
    deliver(QStringLiteral("overlayReady"), QStringLiteral("message"), 2);
    deliver(QStringLiteral("overlayHidden"), QStringLiteral("message"), 2);
    // A report naming message from window 9, which belongs to no kind, must neither store its
    // frame nor hide the overlay.
    deliver(QStringLiteral("overlayHidden"),
        QStringLiteral(R"({"type":"message","frame":{"left":1,"top":2,"width":300,"height":100}})"), 9);
    EXPECT_TRUE(service->isShown(QStringLiteral("message")));
    EXPECT_FALSE(service->frame(QStringLiteral("message")).has_value());
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(hiddenKinds, QStringList {});
    EXPECT_EQ(readyKinds, (QStringList { QStringLiteral("message"), QStringLiteral("timer") }));
}

TEST_F(WindowServiceTest, ReadyWithNoWaitingShowSendsHide)
{
    ASSERT_TRUE(showReady(QStringLiteral("message")));
    fake->clearCalls();
    // A second ready report from a ready window, with no show waiting, gets a hide in reply, and
    // the ready callback still runs.
    deliver(QStringLiteral("overlayReady"), QStringLiteral("message"), 1);
    EXPECT_EQ(messageNames(), QStringList { QStringLiteral("hide") });
    EXPECT_FALSE(service->isShown(QStringLiteral("message")));
    EXPECT_EQ(readyKinds.size(), 2);

    // A failing "hide" there is ignored without a log line.
    fake->setError(QStringLiteral("hide"), QStringLiteral("gone"));
    log.clear();
    deliver(QStringLiteral("overlayReady"), QStringLiteral("message"), 1);
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(readyKinds.size(), 3);
}

TEST_F(WindowServiceTest, SendStateOnlyOnceReadyAlsoWhileHidden)
{
    nlohmann::ordered_json payload = nlohmann::ordered_json::object();
    payload["text"] = "Bonjour";
    payload["fontSize"] = 42;
    payload["opacity"] = 0.5;

    // Before show there is no window, and during creation there is no ready report yet; in both
    // cases sendState sends nothing and keeps nothing to send later.
    zq::test::await(service->sendState(QStringLiteral("message"), payload));
    auto task = service->show(QStringLiteral("message"));
    zq::test::await(service->sendState(QStringLiteral("message"), payload));
    EXPECT_TRUE(messages().isEmpty()) << "nothing before the ready report, nothing queued";

    deliver(QStringLiteral("overlayReady"), QStringLiteral("message"), 1);
    ASSERT_TRUE(zq::test::await(std::move(task)));
    ASSERT_TRUE(zq::test::await(service->hide(QStringLiteral("message"))));
    fake->clearCalls();
    // The overlay is hidden but ready, so the state is still sent, with its keys in the order the
    // payload was built.
    zq::test::await(service->sendState(QStringLiteral("message"), payload));
    ASSERT_EQ(messages().size(), 1);
    EXPECT_EQ(messages().first().method, QStringLiteral("updateState"));
    EXPECT_EQ(messages().first().target, 1);
    EXPECT_EQ(
        messages().first().argument.toString(), QStringLiteral(R"({"text":"Bonjour","fontSize":42,"opacity":0.5})"));
}

TEST_F(WindowServiceTest, SendStateFailuresAreLogged)
{
    ASSERT_TRUE(showReady(QStringLiteral("timer")));
    // A transport error on updateState is logged with the kind and the error text.
    fake->setError(QStringLiteral("updateState"), QStringLiteral("closed"));
    zq::test::await(service->sendState(QStringLiteral("timer"), nlohmann::ordered_json { { "remaining", 5 } }));
    EXPECT_TRUE(log.lines().contains(QStringLiteral("[WindowService] Failed to send state to \"timer\": closed")));

    log.clear();
    fake->setAnswer(QStringLiteral("updateState"), QCborValue(nullptr));
    fake->clearCalls();
    nlohmann::ordered_json bad = nlohmann::ordered_json::object();
    // These bytes are not valid UTF-8, so they cannot become the JSON text; nothing is sent and
    // the failure is logged.
    bad["text"] = std::string("\xff\xfe");
    zq::test::await(service->sendState(QStringLiteral("timer"), bad));
    EXPECT_TRUE(messages().isEmpty());
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines().first().startsWith(QStringLiteral("[WindowService] Failed to send state to \"timer\": ")));
}

TEST_F(WindowServiceTest, HideTakesTheNativeFrameAndTheNextShowRestoresIt)
{
    ASSERT_TRUE(showReady(QStringLiteral("message")));
    // Native rects are left, top, right, bottom, so 300, 400, 700, 600 is 400 wide and 200 high,
    // which is the frame setFrame sends on the next show.
    overlays.addWindow(title("message").toStdString(), NativeRect { 300, 400, 700, 600 });
    fake->clearCalls();
    EXPECT_TRUE(zq::test::await(service->hide(QStringLiteral("message"))));
    EXPECT_EQ(messageNames(), QStringList { QStringLiteral("hide") });
    EXPECT_FALSE(service->isShown(QStringLiteral("message")));
    const OverlayFrame taken { 300, 400, 700, 600 };
    EXPECT_EQ(service->frame(QStringLiteral("message")), taken);
    ASSERT_EQ(frameChanges.size(), 1);
    EXPECT_EQ(frameChanges.first().first, QStringLiteral("message"));
    EXPECT_EQ(frameChanges.first().second, taken);

    fake->clearCalls();
    // The window already exists and is ready, so show sends setFrame and then show, with no new
    // createWindow.
    EXPECT_TRUE(zq::test::await(service->show(QStringLiteral("message"))));
    EXPECT_EQ(messageNames(), (QStringList { QStringLiteral("setFrame"), QStringLiteral("show") }));
    EXPECT_EQ(messages().first().argument.toString(), frameText(300, 400, 400, 200));
    EXPECT_TRUE(fake->callsOf(QStringLiteral("createWindow")).isEmpty());
}

TEST_F(WindowServiceTest, HideKeepsTheStoredFrameWhenTheNativeOneIsUnusable)
{
    // The first row has no native window. The others are 1280x720 at 10,10 and the same scaled by
    // 1.5, which the service takes as a platform default and ignores, keeping the hydrated frame.
    const struct {
        const char* name;
        std::optional<NativeRect> native;
    } rows[] = {
        { "no native window", std::nullopt },
        { "platform default window", NativeRect { 10, 10, 1290, 730 } },
        { "platform default at 150%", NativeRect { 15, 15, 1935, 1095 } },
    };
    const OverlayFrame known = OverlayFrame::fromLTWH(50, 60, 400, 300);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        frameChanges.clear();
        // SetUp gives a new service, so the known frame is hydrated again for each row.
        service->hydrateFrames({ { QStringLiteral("chrono"), known } });
        ASSERT_TRUE(showReady(QStringLiteral("chrono")));
        std::optional<zq::platform::NativeHandle> handle;
        if (row.native)
            handle = overlays.addWindow(title("chrono").toStdString(), *row.native);
        EXPECT_TRUE(zq::test::await(service->hide(QStringLiteral("chrono"))));
        EXPECT_FALSE(service->isShown(QStringLiteral("chrono")));
        EXPECT_EQ(service->frame(QStringLiteral("chrono")), known);
        EXPECT_TRUE(frameChanges.isEmpty());
        // The overlay fake survives SetUp, so the row's native window is removed before the next
        // row.
        if (handle)
            overlays.removeWindow(*handle);
    }
}

TEST_F(WindowServiceTest, FailedHideKeepsTheKindShown)
{
    ASSERT_TRUE(showReady(QStringLiteral("timer")));
    fake->setError(QStringLiteral("hide"), QStringLiteral("no route"));
    EXPECT_FALSE(zq::test::await(service->hide(QStringLiteral("timer"))));
    EXPECT_TRUE(service->isShown(QStringLiteral("timer")));
    EXPECT_TRUE(log.lines().contains(QStringLiteral("[WindowService] Failed to hide overlay \"timer\": no route")));
}

TEST_F(WindowServiceTest, ShowOfAReadyKindSendsTheKnownFrameThenShow)
{
    ASSERT_TRUE(showReady(QStringLiteral("base")));
    // overlayHidden with a frame stores 20,30 at 500x400 and marks base hidden, so the next show
    // restores that frame.
    deliver(QStringLiteral("overlayHidden"),
        QStringLiteral(R"({"type":"base","frame":{"left":20,"top":30,"width":500,"height":400}})"), 1);

    // setFrame fails: logged, and the show goes on.
    fake->setError(QStringLiteral("setFrame"), QStringLiteral("busy"));
    fake->clearCalls();
    EXPECT_TRUE(zq::test::await(service->show(QStringLiteral("base"))));
    EXPECT_EQ(messageNames(), (QStringList { QStringLiteral("setFrame"), QStringLiteral("show") }));
    EXPECT_TRUE(log.lines().contains(QStringLiteral("[WindowService] Failed to restore frame for \"base\": busy")));

    // show fails: logged, answered false, not shown.
    ASSERT_TRUE(zq::test::await(service->hide(QStringLiteral("base"))));
    fake->setError(QStringLiteral("show"), QStringLiteral("gone"));
    EXPECT_FALSE(zq::test::await(service->show(QStringLiteral("base"))));
    EXPECT_FALSE(service->isShown(QStringLiteral("base")));
    EXPECT_TRUE(log.lines().contains(QStringLiteral("[WindowService] Failed to show overlay \"base\": gone")));
}

TEST_F(WindowServiceTest, HiddenReports)
{
    // frame is what the service stores afterwards, as left, top, right, bottom: left 5, top 6,
    // width 300 and height 100 become 5, 6, 305, 106. Unlike in hydrateFrames, a frame that
    // matches the unconfigured default is still stored. Rows with counts false are malformed and
    // dropped: timer stays shown and the hidden callback is not called.
    const struct {
        const char* name;
        const char* argument;
        std::optional<OverlayFrame> frame;
        bool counts; // the report names the timer
    } rows[] = {
        { "with frame", R"({"type":"timer","frame":{"left":5,"top":6,"width":300,"height":100}})",
            OverlayFrame { 5, 6, 305, 106 }, true },
        { "plain kind", "timer", std::nullopt, true },
        { "null frame", R"({"type":"timer","frame":null})", std::nullopt, true },
        { "no frame", R"({"type":"timer"})", std::nullopt, true },
        { "unconfigured frame taken as reported",
            R"({"type":"timer","frame":{"left":10,"top":10,"width":1280,"height":720}})",
            OverlayFrame { 10, 10, 1290, 730 }, true },
        { "not JSON", R"({"type":"timer")", std::nullopt, false },
        { "type not a text", R"({"type":7,"frame":null})", std::nullopt, false },
        { "frame not an object", R"({"type":"timer","frame":[1,2,3,4]})", std::nullopt, false },
        { "frame value not a number", R"({"type":"timer","frame":{"left":"5","top":6,"width":300,"height":100}})",
            std::nullopt, false },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        // Resets ids so that timer is window 1 in every row.
        nextWindowId = 1;
        frameChanges.clear();
        hiddenKinds.clear();
        ASSERT_TRUE(showReady(QStringLiteral("timer")));
        deliver(QStringLiteral("overlayHidden"), QString::fromUtf8(row.argument), 1);
        EXPECT_EQ(service->frame(QStringLiteral("timer")), row.frame);
        EXPECT_EQ(frameChanges.size(), row.frame ? 1 : 0);
        if (row.frame && !frameChanges.isEmpty()) {
            EXPECT_EQ(frameChanges.first().second, *row.frame);
        }
        EXPECT_EQ(service->isShown(QStringLiteral("timer")), !row.counts);
        EXPECT_EQ(hiddenKinds, row.counts ? QStringList { QStringLiteral("timer") } : QStringList {});
    }
}

TEST_F(WindowServiceTest, HydrateFramesDropsUnconfiguredAndKeepsKnown)
{
    // The 1280x720 frame at 10,10 is logged and dropped. Of the two message entries, the first is
    // kept, and hydration reports no frame changes.
    service->hydrateFrames({
        { QStringLiteral("timer"), OverlayFrame::fromLTWH(10, 10, 1280, 720) },
        { QStringLiteral("message"), OverlayFrame::fromLTWH(30, 40, 600, 200) },
        { QStringLiteral("message"), OverlayFrame::fromLTWH(99, 99, 600, 200) },
    });
    EXPECT_EQ(log.lines(),
        QStringList { QStringLiteral(
            "[WindowService] Discarding bogus persisted frame for \"timer\": 10.0, 10.0, 1290.0, 730.0") });
    EXPECT_FALSE(service->frame(QStringLiteral("timer")).has_value());
    EXPECT_EQ(service->frame(QStringLiteral("message")), OverlayFrame::fromLTWH(30, 40, 600, 200));
    EXPECT_TRUE(frameChanges.isEmpty());

    // The window is created at the stored frame, and placed there again before it shows.
    ASSERT_TRUE(showReady(QStringLiteral("message")));
    const QCborMap sent = fake->callsOf(QStringLiteral("createWindow")).first().argument.toMap();
    EXPECT_EQ(sent.value(QStringLiteral("left")), QCborValue(30.0));
    EXPECT_TRUE(sent.value(QStringLiteral("arguments")).toString().contains(frameText(30, 40, 600, 200)));
    EXPECT_EQ(messageNames(), (QStringList { QStringLiteral("setFrame"), QStringLiteral("show") }));
}

TEST_F(WindowServiceTest, UnconfiguredFrames)
{
    // The matching rows are 1280x720 at 10,10 scaled by 1, 1.25, 1.5 and 2.5, each value off by
    // less than 2 px. At 1.25 the expected 12.5, 12.5, 1600 and 900 are missed by 1.99, 1.99, 1.9
    // and 1.9. A miss of exactly 2 does not match, and neither do scale 3, a position and a size
    // at different scales, or NaN.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* name;
        OverlayFrame frame;
        bool unconfigured;
    } rows[] = {
        { "1280x720 at 10,10", OverlayFrame::fromLTWH(10, 10, 1280, 720), true },
        { "scale 1.5", OverlayFrame::fromLTWH(15, 15, 1920, 1080), true },
        { "within 2 px", OverlayFrame::fromLTWH(11.5, 11, 1281, 719), true },
        { "scale 2.5", OverlayFrame::fromLTWH(25, 25, 3200, 1800), true },
        { "scale 1.25 just inside", OverlayFrame::fromLTWH(14.49, 10.51, 1601.9, 898.1), true },
        { "left off by 2", OverlayFrame::fromLTWH(12, 10, 1280, 720), false },
        { "height off by 2", OverlayFrame::fromLTWH(10, 10, 1280, 722), false },
        { "scale 3 is not one", OverlayFrame::fromLTWH(30, 30, 3840, 2160), false },
        { "mixed scales", OverlayFrame::fromLTWH(10, 10, 1920, 1080), false },
        { "a user's frame", OverlayFrame::fromLTWH(200, 100, 600, 200), false },
        { "not a number", OverlayFrame { nan, 10, 1290, 730 }, false },
    };
    for (const auto& row : rows)
        EXPECT_EQ(WindowService::isUnconfiguredFrame(row.frame), row.unconfigured) << row.name;
}

TEST_F(WindowServiceTest, SaveAllFramesReadsEveryReadyWindowInCreationOrder)
{
    ASSERT_TRUE(showReady(QStringLiteral("timer")));
    ASSERT_TRUE(showReady(QStringLiteral("message")));
    // chrono is still waiting for its ready report when the frames are saved.
    auto creating = service->show(QStringLiteral("chrono"));
    overlays.addWindow(title("message").toStdString(), NativeRect { 1, 2, 301, 102 });
    overlays.addWindow(title("timer").toStdString(), NativeRect { 3, 4, 403, 204 });
    // Only the getFrame calls made by saveAllFrames are counted.
    overlays.clearCalls();

    service->saveAllFrames();
    std::vector<std::string> read;
    for (const auto& call : overlays.calls())
        if (call.operation == "getFrame")
            read.push_back(call.title);
    EXPECT_EQ(read, (std::vector<std::string> { title("timer").toStdString(), title("message").toStdString() }))
        << "the chrono window has not reported ready";
    ASSERT_EQ(frameChanges.size(), 2);
    EXPECT_EQ(frameChanges.at(0).first, QStringLiteral("timer"));
    // The native rect 1, 2, 301, 102 is stored as it is, as left, top, right, bottom.
    EXPECT_EQ(frameChanges.at(1).second, (OverlayFrame { 1, 2, 301, 102 }));
    // Lets chrono's creation time out so that its show ends with false.
    clock->advance(10s);
    EXPECT_FALSE(zq::test::await(std::move(creating)));
}

TEST_F(WindowServiceTest, TheProcessServiceReadsFramesThroughTheOverlayServiceInTheSlotNow)
{
    // A process that runs the main window program again fills the slot anew while the service lives on.
    auto& slot = zq::platform::platformOverlayService;
    // The global slot is swapped for this test, and the scope guard puts the original back on any
    // exit.
    std::unique_ptr<zq::platform::PlatformOverlayService> before = std::move(slot);
    const auto restore = qScopeGuard([&] { slot = std::move(before); });
    slot = std::make_unique<zq::platform::FakeOverlayService>();
    // This service reads the overlay service from the slot at each use, not the one that was there
    // when it was built.
    service = WindowService::overProcessOverlayService(zq::mw::MultiWindowClient(gate), clock);
    service->setupMethodHandler([](QString) {}, [](QString) {});
    ASSERT_TRUE(showReady(QStringLiteral("message")));

    // Kept alive out of the slot, so that a read through it shows as a call instead of a use after free.
    const auto first = std::unique_ptr<zq::platform::FakeOverlayService>(
        static_cast<zq::platform::FakeOverlayService*>(slot.release()));
    first->clearCalls();
    auto second = std::make_unique<zq::platform::FakeOverlayService>();
    second->addWindow(title("message").toStdString(), NativeRect { 1, 2, 301, 102 });
    slot = std::move(second);

    service->saveAllFrames();
    // The read went through the new slot's fake, which knows message's native window.
    EXPECT_TRUE(first->calls().empty()) << first->calls().front().operation;
    EXPECT_EQ(service->frame(QStringLiteral("message")), (OverlayFrame { 1, 2, 301, 102 }));
}

TEST_F(WindowServiceTest, ACrashedWindowIsForgottenAndTheNextShowCreatesAnother)
{
    ASSERT_TRUE(showReady(QStringLiteral("diagram")));
    // subWindowGone on a shown overlay's window runs the hidden callback and forgets that the kind
    // is ready and shown, so sendState then sends nothing.
    service->subWindowGone(1);
    EXPECT_EQ(hiddenKinds, QStringList { QStringLiteral("diagram") });
    EXPECT_FALSE(service->isReady(QStringLiteral("diagram")));
    EXPECT_FALSE(service->isShown(QStringLiteral("diagram")));
    zq::test::await(service->sendState(QStringLiteral("diagram"), nlohmann::ordered_json::object()));
    EXPECT_TRUE(fake->callsOf(QStringLiteral("updateState")).isEmpty());

    EXPECT_TRUE(showReady(QStringLiteral("diagram")));
    EXPECT_EQ(service->windowId(QStringLiteral("diagram")), 2);
    // Window 1 is already gone, so reporting it again leaves window 2's kind untouched.
    service->subWindowGone(1);
    EXPECT_TRUE(service->isShown(QStringLiteral("diagram"))) << "an old id names no window any more";
}

TEST_F(WindowServiceTest, HandlerErrorsAreLoggedAndAnswerNothing)
{
    ASSERT_TRUE(showReady(QStringLiteral("timer")));
    log.clear();
    // A number where text is expected makes the handler fail; the error is logged and the report
    // is answered with null.
    const QCborValue answer = zq::test::await(fake->deliver(QStringLiteral("overlayHidden"), QCborValue(5), 1));
    EXPECT_TRUE(answer.isNull());
    EXPECT_EQ(log.lines(),
        QStringList { QStringLiteral("[WindowService] IPC handler error: overlayHidden argument is not a text") });

    log.clear();
    // The hidden callback throws after the service has marked timer hidden; the error is logged
    // and that change stays.
    service->setupMethodHandler([](QString) { throw std::runtime_error("callback failed"); }, {});
    EXPECT_TRUE(zq::test::await(fake->deliver(QStringLiteral("overlayHidden"), QStringLiteral("timer"), 1)).isNull());
    EXPECT_EQ(log.lines(), QStringList { QStringLiteral("[WindowService] IPC handler error: callback failed") });
    EXPECT_FALSE(service->isShown(QStringLiteral("timer"))) << "what was done before the error stays";

    log.clear();
    fake->clearCalls();
    // An unknown method is answered with null, logs nothing and sends no call.
    EXPECT_TRUE(zq::test::await(fake->deliver(QStringLiteral("somethingElse"), QStringLiteral("x"), 1)).isNull());
    EXPECT_TRUE(log.lines().isEmpty());
    EXPECT_TRUE(fake->calls().isEmpty());
}

} // namespace
