// The overlay program against the fake multi-window transport and the fake overlay service, with the
// placement's waits driven by the test.
#include "overlay/overlay_app.h"

#include "core/constants/app_constants.h"
#include "core/constants/window_messages.h"
#include "core/l10n/qt_translations.h"
#include "fake_multi_window_transport.h"
#include "fake_overlay_service.h"
#include "multi_window/host_protocol.h"
#include "overlay/empty_overlay.h"
#include "overlay/overlay_close_button.h"
#include "overlay/overlay_resize_grip.h"
#include "overlay/placeholder_overlay.h"
#include "overlay/widgets/base_overlay.h"
#include "overlay/widgets/diagram_overlay.h"
#include "overlay/widgets/message_overlay.h"
#include "overlay/widgets/timer_overlay.h"

#include "paint_regions.h"
#include "test_support.h"

#include <QAbstractAnimation>
#include <QAbstractEventDispatcher>
#include <QAccessible>
#include <QCborMap>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QFileDialog>
#include <QFuture>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPromise>
#include <QPushButton>

#include <gtest/gtest.h>
#include <qcoro/qcorofuture.h>

#include <deque>

namespace {

using namespace std::chrono_literals;
using nlohmann::ordered_json;
using zq::mw::FakeMultiWindowTransport;
using zq::mw::MultiWindowClient;
using zq::platform::FakeOverlayService;
using zq::ui::OverlayApp;
using Channel = zq::mw::MultiWindowTransport::Channel;

// Wraps a QFuture in a QCoro task, so each manual wait is a coroutine that resumes only after the
// test finishes the promise behind that future.
QCoro::Task<> awaitFuture(QFuture<void> future) { co_await future; }

/// The placement's waits, each held until the test releases it.
class ManualWaits {
public:
    // The returned function captures this, so the ManualWaits must outlive every app built with
    // it; the fixture's member does, because apps made in a test body are destroyed before the
    // fixture.
    OverlayApp::Options::Wait function()
    {
        // Each call records the requested duration and queues a fresh promise; the returned task
        // stays suspended until releaseNext finishes that promise, whatever duration was asked
        // for.
        return [this](std::chrono::milliseconds duration) {
            auto promise = std::make_shared<QPromise<void>>();
            // Starting the promise puts its future in the running state, so the awaiting coroutine
            // really suspends instead of completing at once.
            promise->start();
            // Durations are kept in call order; tests compare them with whole expected lists, such
            // as eight waits of 15 ms followed by one of 50 ms.
            requested.push_back(duration);
            // The deque's shared_ptr keeps the promise alive after the lambda returns; the future
            // it handed out shares the promise's state.
            m_pending.push_back(promise);
            return awaitFuture(promise->future());
        };
    }
    bool hasPending() const { return !m_pending.empty(); }
    /// Waits for the next wait to be asked for and lets it end.
    bool releaseNext()
    {
        // Gives the app up to 5 s to ask for a wait; false means none was asked for, and callers
        // turn that into an assertion failure.
        if (!zq::test::waitUntil([this] { return hasPending(); }, 5s))
            return false;
        // Oldest first: waits end in the order the placement asked for them.
        auto promise = m_pending.front();
        m_pending.pop_front();
        // Finishing completes the future, but the coroutine resumes later, so callers wait for the
        // effect they expect rather than checking at once.
        promise->finish();
        return true;
    }
    /// Lets every wait end until `done` holds.
    bool releaseUntil(const std::function<bool()>& done)
    {
        // Loops one wait at a time; for example, the fallback test goes through all 61 waits until
        // the app reports ready.
        while (!done()) {
            // Returns false only if 5 s pass with neither a pending wait nor `done` holding.
            if (!zq::test::waitUntil([&] { return hasPending() || done(); }, 5s))
                return false;
            // Checked again because `done` may have become true while waiting, and in that case no
            // extra wait is released.
            if (!done())
                releaseNext();
        }
        return true;
    }
    // Every duration asked for, including waits that were never released.
    std::vector<std::chrono::milliseconds> requested;

private:
    // Promises not yet finished, oldest at the front.
    std::deque<std::shared_ptr<QPromise<void>>> m_pending;
};

QString messageArgument(const FakeMultiWindowTransport::Call& call)
{
    // Reads the payload stored under the host protocol's arguments key as text; it comes back
    // empty when that key is absent or not a string.
    return call.argument.toMap().value(zq::mw::HostKey::arguments).toString();
}

// Each test gets a fresh fake transport, client, fake overlay service, manual waits and log
// capture, so call lists and counts start empty.
class OverlayAppTest : public ::testing::Test {
protected:
    std::unique_ptr<OverlayApp> make(ordered_json start, OverlayApp::Options options = {})
    {
        // Only an empty wait is replaced, so tests that pass their own options, such as a view
        // factory, still get manual waits.
        if (!options.wait)
            options.wait = waits.function();
        // A zero fade keeps tests that poll for contentOpacity reaching 1.0 independent of
        // animation timing.
        options.fadeDuration = 0ms;
        auto app = std::make_unique<OverlayApp>(client, windowId, std::move(start), &overlay, std::move(options));
        // 400×200 matches the width and height in start(), so the render test's pixel (399,199) is
        // the bottom-right corner.
        app->resize(400, 200);
        return app;
    }

    static ordered_json start(const char* kind)
    {
        namespace key = zq::MessageKey;
        // A frame of 100,50,400,200 with bornConfigured true; ReportsReady expects no setFrame for
        // it because the window was created at that frame.
        return { { key::type, kind }, { key::state, ordered_json::object() },
            { key::frame, { { key::left, 100 }, { key::top, 50 }, { key::width, 400 }, { key::height, 200 } } },
            { key::bornConfigured, true } };
    }

    std::string titleOf(const char* kind) const
    {
        // The title a placement try searches for; fake native windows are added under this title
        // so a try can find them.
        return zq::AppConstants::overlayTitle(QString::fromLatin1(kind)).toStdString();
    }

    int operations(const std::string& operation) const
    {
        // Counts fake overlay calls by name; for example, preConfigureOverlay counts placement
        // tries.
        int n = 0;
        for (const auto& c : overlay.calls())
            n += c.operation == operation;
        return n;
    }

    QList<FakeMultiWindowTransport::Call> messages(const QString& method) const
    {
        QList<FakeMultiWindowTransport::Call> result;
        // Message-channel calls are reports to other windows (overlayReady, overlayHidden);
        // commands() below keeps Control-channel calls on the app's own window, where "show" and
        // "hide" also appear.
        for (const auto& c : transport->callsOf(method))
            if (c.channel == Channel::Message)
                result.append(c);
        return result;
    }

    QList<FakeMultiWindowTransport::Call> commands(const QString& method) const
    {
        QList<FakeMultiWindowTransport::Call> result;
        for (const auto& c : transport->callsOf(method))
            if (c.channel == Channel::Control)
                result.append(c);
        return result;
    }

    /// Runs the placement until a window is found at the first try (the window exists already).
    void placeOnFirstTry(OverlayApp& app)
    {
        // The window exists before construction, so try 0 succeeds without any 15 ms wait and the
        // first wait asked for is the 50 ms one before showing.
        ASSERT_TRUE(waits.releaseNext()); // the 50 ms before showing
        ASSERT_TRUE(zq::test::waitUntil([&] { return app.hasReportedReady(); }, 5s));
    }

    void deliver(const QString& method, QCborValue argument = {}, int from = 0)
    {
        // Simulates an incoming call from window `from` and blocks until it is handled; the
        // default sender 0 is obeyed, while MessagesFromOtherWindowsAreIgnored shows that sender 3
        // is not.
        zq::test::await(transport->deliver(method, argument, from));
    }

    static void sendMouse(QWidget* target, QEvent::Type type, QPointF local, Qt::MouseButton button,
        Qt::MouseButtons buttons, QPointF global = {})
    {
        // The global position defaults to the local point mapped to the screen; grip tests pass it
        // explicitly so the screen coordinates are fixed values.
        QMouseEvent event(
            type, local, global.isNull() ? target->mapToGlobal(local) : global, button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &event);
    }

    static void hover(OverlayApp& app, bool inside)
    {
        // Enter and leave are sent straight to the app, with no pointer actually moving.
        if (inside) {
            QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
            QCoreApplication::sendEvent(&app, &enter);
        } else {
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(&app, &leave);
        }
    }

    std::shared_ptr<FakeMultiWindowTransport> transport = std::make_shared<FakeMultiWindowTransport>();
    MultiWindowClient client { transport };
    // Echoed as windowId in the setFrame commands the app sends.
    int windowId = 4;
    FakeOverlayService overlay;
    ManualWaits waits;
    // Tests search it for the "[OverlayApp] IPC error: " and "Widget error: " prefixes.
    zq::test::LogCapture log;
};

TEST_F(OverlayAppTest, ReportsReadyOnlyAfterTheWindowIsStyledAndShown)
{
    auto app = make(start("timer"));
    EXPECT_EQ(app->kind(), QStringLiteral("timer"));
    // The title is sent during construction, before any wait is released.
    ASSERT_EQ(commands(QStringLiteral("setTitle")).size(), 1);
    EXPECT_EQ(commands(QStringLiteral("setTitle")).first().argument.toMap().value(QStringLiteral("title")).toString(),
        QString::fromStdString(titleOf("timer")));
    EXPECT_TRUE(transport->hasIncomingHandler());

    // Three failed tries: nothing shown, nothing reported.
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(waits.releaseNext());
    // Six releases are three gaps of two 15 ms waits each; try 0 runs before the first wait, so
    // four tries have been made.
    ASSERT_TRUE(zq::test::waitUntil([&] { return operations("preConfigureOverlay") == 4; }));
    EXPECT_TRUE(messages(QStringLiteral("overlayReady")).isEmpty());
    EXPECT_TRUE(commands(QStringLiteral("show")).isEmpty());
    // Content stays transparent until the window is shown.
    EXPECT_EQ(app->contentOpacity(), 0.0);

    // Added after try 3, so try 4 finds it once two more waits pass.
    const auto handle = overlay.addWindow(titleOf("timer"), { 100, 50, 500, 250 });
    ASSERT_TRUE(waits.releaseNext());
    ASSERT_TRUE(waits.releaseNext());
    // The fake marks the window styled when a try succeeds on it.
    ASSERT_TRUE(zq::test::waitUntil([&] { return overlay.window(handle)->styled; }));
    EXPECT_TRUE(messages(QStringLiteral("overlayReady")).isEmpty()) << "50 ms pass between styling and showing";
    EXPECT_TRUE(commands(QStringLiteral("show")).isEmpty());

    // This is the 50 ms wait; releasing it lets the app show the window and then report ready.
    ASSERT_TRUE(waits.releaseNext());
    ASSERT_TRUE(zq::test::waitUntil([&] { return app->hasReportedReady(); }));
    const auto calls = transport->calls();
    qsizetype showAt = -1;
    qsizetype readyAt = -1;
    // The last index of each call is kept; a show recorded before overlayReady proves the order of
    // those two calls.
    for (qsizetype i = 0; i < calls.size(); ++i) {
        if (calls[i].method == QLatin1String("show"))
            showAt = i;
        if (calls[i].method == QLatin1String("overlayReady"))
            readyAt = i;
    }
    ASSERT_GE(showAt, 0);
    EXPECT_LT(showAt, readyAt);
    EXPECT_EQ(messageArgument(calls[readyAt]), QStringLiteral("timer"));
    // The report is addressed to window 0, the same id deliver() uses by default as sender.
    EXPECT_EQ(calls[readyAt].argument.toMap().value(QStringLiteral("targetWindowId")).toInteger(), 0);
    EXPECT_TRUE(commands(QStringLiteral("setFrame")).isEmpty()) << "the window was created at its frame";
    EXPECT_TRUE(app->isOverlayVisible());
    EXPECT_TRUE(app->isSurfaceReady());
    EXPECT_TRUE(zq::test::waitUntil([&] { return app->contentOpacity() == 1.0; }));

    // Four gaps before the successful try 4, each of two 15 ms waits, give eight 15 ms waits; the
    // 50 ms wait before showing comes last.
    const std::vector<std::chrono::milliseconds> expected { 15ms, 15ms, 15ms, 15ms, 15ms, 15ms, 15ms, 15ms, 50ms };
    EXPECT_EQ(waits.requested, expected) << "two waits of 15 ms between tries, 50 ms before showing";
}

TEST_F(OverlayAppTest, FallsBackAfterThirtyOneFailedTries)
{
    ordered_json begin = start("chrono");
    // Traced from the expectations below: left 30 is kept, the text top falls back to 100, and the
    // missing width and height fall back to 600 and 200.
    begin["frame"] = { { "left", 30 }, { "top", "x" } }; // members missing or not numbers take defaults
    auto app = make(begin);
    ASSERT_TRUE(waits.releaseUntil([&] { return app->hasReportedReady(); }));

    // 31 tries and 61 waits, all of 15 ms; the fallback path asks for no 50 ms wait.
    EXPECT_EQ(operations("preConfigureOverlay"), 31);
    EXPECT_EQ(waits.requested, std::vector<std::chrono::milliseconds>(61, 15ms));
    // With no native window found, the app places its own window once, using windowId and the
    // defaulted frame.
    const auto frames = commands(QStringLiteral("setFrame"));
    ASSERT_EQ(frames.size(), 1);
    const QCborMap frame = frames.first().argument.toMap();
    EXPECT_EQ(frame.value(QStringLiteral("windowId")).toInteger(), windowId);
    EXPECT_EQ(frame.value(QStringLiteral("left")).toDouble(), 30.0);
    EXPECT_EQ(frame.value(QStringLiteral("top")).toDouble(), 100.0);
    EXPECT_EQ(frame.value(QStringLiteral("width")).toDouble(), 600.0);
    EXPECT_EQ(frame.value(QStringLiteral("height")).toDouble(), 200.0);
    EXPECT_EQ(commands(QStringLiteral("show")).size(), 1);
    ASSERT_EQ(messages(QStringLiteral("overlayReady")).size(), 1);
    // Although show was sent and ready reported, the overlay counts as not visible and its content
    // stays at opacity 0.
    EXPECT_FALSE(app->isOverlayVisible());
    EXPECT_FALSE(app->isSurfaceReady());
    EXPECT_EQ(app->contentOpacity(), 0.0);

    // Unstyled and invisible: a drag moves nothing.
    sendMouse(app->contentLayer(), QEvent::MouseButtonPress, { 50, 50 }, Qt::LeftButton, Qt::LeftButton);
    // A primary-button press on content starts no drag in this state.
    EXPECT_EQ(operations("beginDrag"), 0);
    sendMouse(app->contentLayer(), QEvent::MouseButtonRelease, { 50, 50 }, Qt::LeftButton, Qt::NoButton);

    // An incoming show makes the overlay visible and fades content in.
    deliver(QStringLiteral("show"));
    EXPECT_TRUE(app->isOverlayVisible());
    // The surface stays not ready because no try ever styled a window.
    EXPECT_FALSE(app->isSurfaceReady()) << "only a styled window makes the surface ready";
    EXPECT_TRUE(zq::test::waitUntil([&] { return app->contentOpacity() == 1.0; }));
    // A second show does not report ready again.
    EXPECT_EQ(messages(QStringLiteral("overlayReady")).size(), 1) << "ready once per run";
}

// No wait option is given, so placement uses the app's own timers.
TEST_F(OverlayAppTest, FallbackRunsOnRealTimersAfterAboutNineHundredMilliseconds)
{
    QElapsedTimer elapsed;
    elapsed.start();
    // Built directly, not through make(), so the wait is not replaced by manual waits.
    OverlayApp app(client, windowId, start("timer"), &overlay);
    ASSERT_TRUE(zq::test::waitUntil([&] { return app.hasReportedReady(); }, 10s));
    // 800 ms is a lower bound under 61 × 15 = 915 ms, leaving slack for timer granularity.
    EXPECT_GE(elapsed.elapsed(), 800) << "61 waits of 15 ms";
    EXPECT_EQ(operations("preConfigureOverlay"), 31);
}

TEST_F(OverlayAppTest, AssistiveToolsSeeTheCloseButtonAsAPushButtonThatCloses)
{
    overlay.addWindow(titleOf("timer"), { 100, 50, 500, 250 });
    auto app = make(start("timer"));
    placeOnFirstTry(*app);
    // Cleared so the counts below come only from the accessible press.
    transport->clearCalls();

    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(app->closeButton());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::Button);
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("Close"));
    ASSERT_NE(a->actionInterface(), nullptr);
    // The button offers the standard press action that screen readers invoke.
    EXPECT_TRUE(a->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));

    // Pressed by a screen reader while faded out (no pointer over the overlay): it closes all the same.
    a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The press hides the window and reports overlayHidden, even though no hover has made the
    // button visible.
    EXPECT_EQ(commands(QStringLiteral("hide")).size(), 1);
    EXPECT_FALSE(app->isOverlayVisible());
    EXPECT_EQ(messages(QStringLiteral("overlayHidden")).size(), 1);
}

TEST_F(OverlayAppTest, EveryOverlayOffersScreenReadersOnlyNamedControls)
{
    // Each kind gets its own native window and app in the same fixture, so counts accumulate
    // across iterations.
    for (const char* kind : { "timer", "chrono", "message", "diagram", "base" }) {
        SCOPED_TRACE(kind);
        overlay.addWindow(titleOf(kind), { 100, 50, 500, 250 });
        ordered_json object = start(kind);
        // The interface language is read from the top-level lang member of the start object.
        object["lang"] = "ru";
        auto app = make(std::move(object));
        placeOnFirstTry(*app);
        EXPECT_EQ(app->closeButton()->accessibleName(), QStringLiteral("Закрыть")) << "named in the interface language";
        int buttons = 0;
        // Every descendant widget plus the app itself is inspected.
        QList<QWidget*> all = app->findChildren<QWidget*>();
        all.prepend(app.get());
        for (QWidget* w : all) {
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
            ASSERT_NE(a, nullptr);
            // A widget counts as a control if it presents itself as a button or accepts tab focus;
            // every such control must be a named button with a press action.
            const bool control = a->role() == QAccessible::Button || (w->focusPolicy() & Qt::TabFocus);
            if (!control)
                continue;
            ++buttons;
            const QString name = a->text(QAccessible::Name);
            const std::string seen = w->metaObject()->className() + std::string(" \"") + name.toStdString() + "\"";
            EXPECT_EQ(a->role(), QAccessible::Button) << seen;
            EXPECT_FALSE(name.trimmed().isEmpty()) << seen;
            // U+E000–U+F8FF is the Unicode private use area, where icon-font glyphs live; a name
            // made of them is not readable text.
            EXPECT_FALSE(std::any_of(name.begin(), name.end(), [](QChar c) {
                return c.unicode() >= 0xE000 && c.unicode() <= 0xF8FF;
            })) << seen;
            ASSERT_NE(a->actionInterface(), nullptr) << seen;
        }
        // At least one control, the close button, must be found.
        EXPECT_GE(buttons, 1) << "the close button at least";
    }
}

TEST_F(OverlayAppTest, CloseButtonHidesAndReportsTheFrame)
{
    const auto handle = overlay.addWindow(titleOf("timer"), { 100, 50, 500, 250 });
    auto app = make(start("timer"));
    placeOnFirstTry(*app);
    transport->clearCalls();

    auto* button = app->closeButton();
    // While the pointer is outside, clicks pass through the close button.
    EXPECT_TRUE(button->testAttribute(Qt::WA_TransparentForMouseEvents)) << "no input while the pointer is outside";
    hover(*app, true);
    EXPECT_TRUE(app->isHovered());
    EXPECT_FALSE(button->testAttribute(Qt::WA_TransparentForMouseEvents));
    // Hovering fades the button in within 2 s.
    EXPECT_TRUE(zq::test::waitUntil([&] { return button->opacity() == 1.0; }, 2s));

    sendMouse(button, QEvent::MouseButtonPress, { 12, 12 }, Qt::LeftButton, Qt::LeftButton);
    sendMouse(button, QEvent::MouseButtonRelease, { 12, 12 }, Qt::LeftButton, Qt::NoButton);
    // Clicking hides the window and sends exactly one hide command.
    ASSERT_EQ(commands(QStringLiteral("hide")).size(), 1);
    EXPECT_FALSE(app->isOverlayVisible());
    EXPECT_EQ(app->contentOpacity(), 0.0) << "no fade-out";
    ASSERT_EQ(messages(QStringLiteral("overlayHidden")).size(), 1);
    // The fake window {100,50,500,250} is reported as width 400 and height 200, so the fake's four
    // numbers read as left, top, right, bottom.
    EXPECT_EQ(messageArgument(messages(QStringLiteral("overlayHidden")).first()),
        QStringLiteral(R"({"type":"timer","frame":{"left":100.0,"top":50.0,"width":400.0,"height":200.0}})"));

    // Without a native window the kind alone is reported.
    overlay.removeWindow(handle);
    // Shown again after the native window is removed, so the next close has no frame to report.
    deliver(QStringLiteral("show"));
    sendMouse(button, QEvent::MouseButtonPress, { 12, 12 }, Qt::LeftButton, Qt::LeftButton);
    sendMouse(button, QEvent::MouseButtonRelease, { 12, 12 }, Qt::LeftButton, Qt::NoButton);
    ASSERT_EQ(messages(QStringLiteral("overlayHidden")).size(), 2);
    // With no native window, the argument is the bare kind instead of a JSON object.
    EXPECT_EQ(messageArgument(messages(QStringLiteral("overlayHidden")).last()), QStringLiteral("timer"));

    hover(*app, false);
    // Leaving restores click-through.
    EXPECT_TRUE(button->testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST_F(OverlayAppTest, ShowAndHideMessages)
{
    overlay.addWindow(titleOf("message"), { 0, 0, 300, 100 });
    auto app = make(start("message"));
    placeOnFirstTry(*app);
    ASSERT_TRUE(zq::test::waitUntil([&] { return app->contentOpacity() == 1.0; }));
    transport->clearCalls();

    deliver(QStringLiteral("show"));
    // A repeated show still sends a show command.
    EXPECT_EQ(commands(QStringLiteral("show")).size(), 1) << "shown again";
    // Content already at full opacity is not faded again.
    EXPECT_EQ(app->contentOpacity(), 1.0) << "without restarting the fade";

    deliver(QStringLiteral("hide"));
    deliver(QStringLiteral("hide"));
    // Hides are not collapsed: two incoming hides send two commands.
    EXPECT_EQ(commands(QStringLiteral("hide")).size(), 2);
    // A hide requested from outside sends no overlayHidden report; only the close button reports
    // one.
    EXPECT_TRUE(messages(QStringLiteral("overlayHidden")).isEmpty()) << "the main window asked for it";
    EXPECT_FALSE(app->isOverlayVisible());
    EXPECT_EQ(app->contentOpacity(), 0.0);

    deliver(QStringLiteral("show"));
    EXPECT_TRUE(app->isOverlayVisible());
    // Showing again restarts the fade from 0.
    EXPECT_TRUE(zq::test::waitUntil([&] { return app->contentOpacity() == 1.0; }));
}

/// A view that counts the payloads it is handed and remembers the one it last painted.
class RecordingView final : public zq::ui::OverlayView {
public:
    // Counts each payload, keeps it and schedules a repaint, so the test can tell handing over
    // apart from painting.
    void setPayload(const ordered_json& payload) override
    {
        ++payloads;
        m_payload = payload;
        update();
    }
    // How many payloads the app has handed to this view.
    int payloads = 0;
    // The payload held at the last paint, used to check what actually reached the screen.
    ordered_json painted;

protected:
    // Copies the stored payload so the test sees which state was drawn.
    void paintEvent(QPaintEvent*) override { painted = m_payload; }

private:
    ordered_json m_payload;
};

TEST_F(OverlayAppTest, HiddenOverlaySleepsAndPaintsTheLatestStateWhenShown)
{
    overlay.addWindow(titleOf("timer"), { 0, 0, 400, 200 });
    // The sub-window's own window, which the runtime shows and hides on the control commands.
    QWidget window;
    // The window's size matches the app's 400×200 size.
    window.resize(400, 200);
    QPointer<RecordingView> view;
    OverlayApp::Options options;
    // A QPointer is used so the test sees null if the app destroys the view.
    options.viewFactory = [&view](const QString&) {
        auto made = std::make_unique<RecordingView>();
        view = made.get();
        return made;
    };
    options.wait = waits.function();
    options.fadeDuration = 0ms;
    // The extra window is passed to the constructor as the sub-window's own window.
    auto app = std::make_unique<OverlayApp>(client, windowId, start("timer"), &overlay, std::move(options), &window);
    app->resize(400, 200);
    // The window is shown before placement so the app lives in a visible window.
    window.show();
    placeOnFirstTry(*app);
    ASSERT_TRUE(view);

    hover(*app, true);
    // Hovered first, so the leave below arrives after hiding, in the order a real pointer would
    // produce.
    deliver(QStringLiteral("hide"));
    ASSERT_EQ(commands(QStringLiteral("hide")).size(), 1);
    window.hide();
    hover(*app, false); // the pointer's leave comes once the window is gone
    // Baseline after placement; the three updates below must not add to it while hidden.
    const int payloadsBefore = view->payloads;
    for (int remaining : { 9, 8, 7 })
        deliver(QStringLiteral("updateState"), QStringLiteral(R"({"remainingSeconds":%1})").arg(remaining));
    // Queued work runs before counting, so a delayed setPayload would be caught.
    QCoreApplication::processEvents();

    EXPECT_EQ(view->payloads, payloadsBefore) << "no view work while hidden";
    // The app keeps only the last of the three states (7), not a queue.
    EXPECT_EQ(app->payload(), ordered_json({ { "remainingSeconds", 7 } })) << "the latest state is kept";
    // Every animation under the app must be stopped while hidden.
    for (const auto* animation : app->findChildren<QAbstractAnimation*>())
        EXPECT_EQ(animation->state(), QAbstractAnimation::Stopped) << animation->parent()->metaObject()->className();
    // The app and all its descendants are checked, so no timer keeps running while hidden.
    auto objects = app->findChildren<QObject*>();
    objects << app.get();
    for (QObject* object : objects)
        EXPECT_TRUE(QAbstractEventDispatcher::instance()->registeredTimers(object).isEmpty())
            << object->metaObject()->className();

    deliver(QStringLiteral("show"));
    window.show();
    // On show, one setPayload delivers the latest state; the 9 and 8 states are skipped.
    EXPECT_EQ(view->payloads, payloadsBefore + 1) << "only the latest state is presented";
    // Painting happens asynchronously after show, so the test polls for it.
    EXPECT_TRUE(zq::test::waitUntil([&] { return view->painted == ordered_json({ { "remainingSeconds", 7 } }); }, 5s));
}

TEST_F(OverlayAppTest, StartTitlesItsOwnWindowBeforeTheFirstPlacementTry)
{
    QWidget window;
    OverlayApp::Options options;
    options.wait = waits.function();
    // The static start takes the client, window id, start object and own window, and applies the
    // options.
    OverlayApp::start({ client, windowId, start("timer"), &window }, std::move(options));
    // The title must already be set when start returns, with no event processing in between.
    EXPECT_EQ(window.windowTitle(), zq::AppConstants::overlayTitle(QStringLiteral("timer")))
        << "without a turn of the event loop, so try 0 can find it";
}

TEST_F(OverlayAppTest, UpdateStateTakesOnlyJsonObjects)
{
    ordered_json begin = start("timer");
    // Start state opacity 0.4 sets the initial background opacity.
    begin["state"] = { { "opacity", 0.4 } };
    auto app = make(begin);
    EXPECT_DOUBLE_EQ(app->backgroundOpacity(), 0.4) << "the start payload's opacity";

    const ordered_json good = { { "remainingSeconds", 30 }, { "opacity", 0.5 } };
    // Each row is delivered in turn; a JSON object replaces the whole payload, while the
    // background opacity keeps its last numeric value (0.5) when opacity is missing or text;
    // malformed or non-object JSON text logs an IPC error and keeps the previous payload, while
    // null or a number is dropped without a log.
    struct Row {
        const char* name;
        QCborValue argument;
        ordered_json payload; // what the program holds afterwards
        double opacity;
        bool logged;
    } rows[] = {
        { "object", QString::fromStdString(good.dump()), good, 0.5, false },
        { "without opacity", QStringLiteral(R"({"remainingSeconds":20})"), { { "remainingSeconds", 20 } }, 0.5, false },
        { "opacity as text", QStringLiteral(R"({"remainingSeconds":19,"opacity":"1"})"),
            { { "remainingSeconds", 19 }, { "opacity", "1" } }, 0.5, false },
        { "opacity 1", QStringLiteral(R"({"opacity":1})"), { { "opacity", 1 } }, 1.0, false },
        { "not JSON", QStringLiteral("{remaining"), { { "opacity", 1 } }, 1.0, true },
        { "JSON list", QStringLiteral("[1,2]"), { { "opacity", 1 } }, 1.0, true },
        { "JSON text", QStringLiteral(R"("hi")"), { { "opacity", 1 } }, 1.0, true },
        { "no argument", QCborValue(nullptr), { { "opacity", 1 } }, 1.0, false },
        { "a number", QCborValue(5), { { "opacity", 1 } }, 1.0, false },
    };
    for (const auto& r : rows) {
        // Cleared per row, so each row's logged expectation is judged on its own output.
        log.clear();
        deliver(QStringLiteral("updateState"), r.argument);
        EXPECT_EQ(app->payload(), r.payload) << r.name;
        EXPECT_DOUBLE_EQ(app->backgroundOpacity(), r.opacity) << r.name;
        EXPECT_EQ(log.contains(QStringLiteral("[OverlayApp] IPC error: ")), r.logged) << r.name;
    }
}

TEST_F(OverlayAppTest, SetFrameNeedsFourNumbers)
{
    auto app = make(start("timer"));
    transport->clearCalls();
    // Fractional values such as 20.5 pass through unrounded, and windowId is added to the command.
    deliver(QStringLiteral("setFrame"), QStringLiteral(R"({"left":10,"top":20.5,"width":300,"height":120})"));
    const auto frames = commands(QStringLiteral("setFrame"));
    ASSERT_EQ(frames.size(), 1);
    const QCborMap frame = frames.first().argument.toMap();
    EXPECT_EQ(frame.value(QStringLiteral("windowId")).toInteger(), windowId);
    EXPECT_EQ(frame.value(QStringLiteral("top")).toDouble(), 20.5);
    EXPECT_EQ(frame.value(QStringLiteral("height")).toDouble(), 120.0);

    struct Row {
        const char* name;
        QString argument;
    } bad[] = {
        { "member missing", QStringLiteral(R"({"left":10,"top":20,"width":300})") },
        { "member text", QStringLiteral(R"({"left":10,"top":20,"width":"300","height":1})") },
        { "not JSON", QStringLiteral("frame") },
    };
    // Each bad row logs an IPC error and sends no command; the single setFrame count afterwards
    // confirms it.
    for (const auto& r : bad) {
        log.clear();
        deliver(QStringLiteral("setFrame"), r.argument);
        EXPECT_TRUE(log.contains(QStringLiteral("[OverlayApp] IPC error: "))) << r.name;
    }
    EXPECT_EQ(commands(QStringLiteral("setFrame")).size(), 1) << "a bad frame moves nothing";

    log.clear();
    // The fake transport fails setFrame with the text "refused", which then appears after the IPC
    // error prefix.
    transport->setError(QStringLiteral("setFrame"), QStringLiteral("refused"));
    deliver(QStringLiteral("setFrame"), QStringLiteral(R"({"left":1,"top":2,"width":300,"height":100})"));
    EXPECT_TRUE(log.contains(QStringLiteral("[OverlayApp] IPC error: refused")));
}

TEST_F(OverlayAppTest, MessagesFromOtherWindowsAreIgnored)
{
    overlay.addWindow(titleOf("timer"), { 0, 0, 300, 100 });
    auto app = make(start("timer"));
    placeOnFirstTry(*app);
    transport->clearCalls();
    // Sender 3 is not window 0, so both calls are ignored.
    deliver(QStringLiteral("hide"), {}, 3);
    deliver(QStringLiteral("updateState"), QStringLiteral(R"({"opacity":0.1})"), 3);
    EXPECT_TRUE(commands(QStringLiteral("hide")).isEmpty());
    EXPECT_TRUE(app->isOverlayVisible());
    // 0.75 is the default background opacity for an empty start state, unchanged by the ignored
    // update.
    EXPECT_DOUBLE_EQ(app->backgroundOpacity(), 0.75);
}

TEST_F(OverlayAppTest, KindDecidesTheView)
{
    struct Row {
        const char* name;
        ordered_json start;
        QString kind;
        std::function<bool(zq::ui::OverlayView*)> isExpected;
    } rows[] = {
        { "no type", ordered_json::object(), QStringLiteral("message"),
            [](zq::ui::OverlayView* v) { return dynamic_cast<zq::ui::MessageOverlay*>(v) != nullptr; } },
        { "type not text", { { "type", 3 } }, QStringLiteral("message"),
            [](zq::ui::OverlayView* v) { return dynamic_cast<zq::ui::MessageOverlay*>(v) != nullptr; } },
        { "timer", { { "type", "timer" } }, QStringLiteral("timer"),
            [](zq::ui::OverlayView* v) { return dynamic_cast<zq::ui::TimerOverlay*>(v) != nullptr; } },
        { "base", { { "type", "base" } }, QStringLiteral("base"),
            [](zq::ui::OverlayView* v) { return dynamic_cast<zq::ui::BaseOverlay*>(v) != nullptr; } },
        { "diagram", { { "type", "diagram" } }, QStringLiteral("diagram"),
            [](zq::ui::OverlayView* v) { return dynamic_cast<zq::ui::DiagramOverlay*>(v) != nullptr; } },
        { "unknown", { { "type", "weather" } }, QStringLiteral("weather"),
            [](zq::ui::OverlayView* v) {
                auto* p = dynamic_cast<zq::ui::PlaceholderOverlay*>(v);
                return p && p->text() == QStringLiteral("Overlay: weather");
            } },
    };
    for (const auto& r : rows) {
        auto app = make(r.start);
        EXPECT_EQ(app->kind(), r.kind) << r.name;
        EXPECT_EQ(app->title(), zq::AppConstants::overlayTitle(r.kind)) << r.name;
        EXPECT_TRUE(r.isExpected(app->view())) << r.name;
        // None of these start objects has a frame, so no start frame is derived.
        EXPECT_FALSE(app->startFrame().has_value()) << r.name;
    }
}

TEST_F(OverlayAppTest, FailingViewIsReplacedByAnEmptyOne)
{
    int builds = 0;
    OverlayApp::Options options;
    // The first build throws and later builds succeed; the builds counter tracks which call this
    // is.
    options.viewFactory = [&builds](const QString&) -> std::unique_ptr<zq::ui::OverlayView> {
        if (++builds == 1)
            throw std::runtime_error("boom");
        return std::make_unique<zq::ui::TimerOverlay>();
    };
    auto app = make(start("timer"), std::move(options));
    // The exception is caught and logged with its message, and an empty view stands in.
    EXPECT_TRUE(log.contains(QStringLiteral("[OverlayApp] Widget error: boom")));
    EXPECT_NE(dynamic_cast<zq::ui::EmptyOverlay*>(app->view()), nullptr);
    deliver(QStringLiteral("updateState"), QStringLiteral(R"({"remainingSeconds":5})"));
    // The next updateState calls the factory again, and its second call returns a TimerOverlay.
    EXPECT_NE(dynamic_cast<zq::ui::TimerOverlay*>(app->view()), nullptr) << "the next payload builds the view again";
}

TEST_F(OverlayAppTest, DragMovesOnlyWhileVisibleAndGripResizes)
{
    overlay.addWindow(titleOf("timer"), { 0, 0, 400, 200 });
    auto app = make(start("timer"));
    placeOnFirstTry(*app);
    // Placement calls are cleared, so the drag and resize counts below start at zero.
    overlay.clearCalls();

    QWidget* content = app->contentLayer();
    QWidget* view = app->view();
    // The press reaches the view first and then propagates to the content layer: one drag.
    sendMouse(view, QEvent::MouseButtonPress, { 50, 50 }, Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(app->isDragging());
    EXPECT_EQ(operations("beginDrag"), 1);
    hover(*app, true);
    // While dragging, the enter event does not change the hover state.
    EXPECT_FALSE(app->isHovered()) << "enter and leave are ignored while dragging";
    sendMouse(content, QEvent::MouseMove, { 60, 55 }, Qt::NoButton, Qt::LeftButton);
    // Each move during a drag sends at least one updateDrag.
    EXPECT_GE(operations("updateDrag"), 1);
    sendMouse(content, QEvent::MouseButtonRelease, { 60, 55 }, Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(app->isDragging());
    EXPECT_EQ(operations("endDrag"), 1);
    sendMouse(content, QEvent::MouseButtonPress, { 50, 50 }, Qt::RightButton, Qt::RightButton);
    // A right-button press starts no second drag.
    EXPECT_EQ(operations("beginDrag"), 1) << "only the primary button drags";

    auto* grip = app->resizeGrip();
    // Global positions are given: a press at (395,195) and a move to (425,190) give dx 425−395 =
    // 30 and dy 190−195 = −5.
    sendMouse(grip, QEvent::MouseButtonPress, { 5, 5 }, Qt::LeftButton, Qt::LeftButton, { 395, 195 });
    sendMouse(grip, QEvent::MouseMove, { 35, 0 }, Qt::NoButton, Qt::LeftButton, { 425, 190 });
    sendMouse(grip, QEvent::MouseButtonRelease, { 35, 0 }, Qt::LeftButton, Qt::NoButton, { 425, 190 });
    const auto resize = std::find_if(
        overlay.calls().begin(), overlay.calls().end(), [](const auto& c) { return c.operation == "resize"; });
    ASSERT_NE(resize, overlay.calls().end());
    EXPECT_EQ(resize->title, titleOf("timer"));
    // A timer overlay resizes freely.
    EXPECT_FALSE(resize->keepSquare);
    EXPECT_EQ(resize->dx, 30);
    EXPECT_EQ(resize->dy, -5);
    // The grip release ends the resize once.
    EXPECT_EQ(operations("endResize"), 1);

    // Calls are cleared after hiding, so any resize from the grip presses below would show up.
    deliver(QStringLiteral("hide"));
    overlay.clearCalls();
    sendMouse(grip, QEvent::MouseButtonPress, { 5, 5 }, Qt::LeftButton, Qt::LeftButton, { 395, 195 });
    sendMouse(grip, QEvent::MouseMove, { 35, 0 }, Qt::NoButton, Qt::LeftButton, { 425, 190 });
    EXPECT_EQ(operations("resize"), 0) << "a hidden overlay does not resize";
}

TEST_F(OverlayAppTest, DiagramGripKeepsSquare)
{
    overlay.addWindow(titleOf("diagram"), { 0, 0, 400, 400 });
    auto app = make(start("diagram"));
    placeOnFirstTry(*app);
    auto* grip = app->resizeGrip();
    sendMouse(grip, QEvent::MouseButtonPress, { 5, 5 }, Qt::LeftButton, Qt::LeftButton, { 395, 395 });
    sendMouse(grip, QEvent::MouseMove, { 6, 6 }, Qt::NoButton, Qt::LeftButton, { 405, 400 });
    const auto resize = std::find_if(
        overlay.calls().begin(), overlay.calls().end(), [](const auto& c) { return c.operation == "resize"; });
    ASSERT_NE(resize, overlay.calls().end());
    // Only the diagram kind asks for a square resize here.
    EXPECT_TRUE(resize->keepSquare);
}

TEST_F(OverlayAppTest, BackgroundIsBlackAtThePayloadOpacityWithClearCorners)
{
    overlay.addWindow(titleOf("timer"), { 0, 0, 400, 200 });
    auto app = make(start("timer"));
    // Placed and faded in first, so the render shows the background at full content opacity.
    placeOnFirstTry(*app);
    ASSERT_TRUE(zq::test::waitUntil([&] { return app->contentOpacity() == 1.0; }));
    struct Row {
        const char* name;
        const char* payload;
        int alpha;
    } rows[] = {
        { "default", R"({})", 191 },
        { "half", R"({"opacity":0.5})", 128 },
        { "opaque", R"({"opacity":1})", 255 },
    };
    for (const auto& r : rows) {
        deliver(QStringLiteral("updateState"), QString::fromLatin1(r.payload));
        // Rendered into a transparent ARGB image, so rounded corners stay at alpha 0.
        QImage image(app->size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        app->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        // Each render is also written to the temp directory as a PNG named after the row.
        image.save(QDir::temp().filePath(QStringLiteral("overlay_app_background_%1.png").arg(QLatin1String(r.name))));
        const QRgb middle = image.pixel(20, 100);
        // Alpha is opacity × 255: 0.75 gives 191.25 → 191, 0.5 gives 127.5 → 128 and 1 gives 255,
        // within a tolerance of 2.
        EXPECT_NEAR(qAlpha(middle), r.alpha, 2) << r.name;
        EXPECT_EQ(qRed(middle), 0) << r.name;
        // The corner pixels lie outside the rounded rectangle.
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << r.name << ": the corner is rounded off";
        EXPECT_EQ(qAlpha(image.pixel(399, 199)), 0) << r.name;
        // (16,0) lies on the top edge beyond the rounded part, so it is painted at the row's
        // alpha.
        EXPECT_NEAR(qAlpha(image.pixel(16, 0)), r.alpha, 2) << r.name << ": the edge past the radius is filled";
    }
}

// A countdown's tick repaints the time, not the whole translucent window; a new opacity repaints it all.
TEST_F(OverlayAppTest, ATickRepaintsOnlyTheTimeAndANewOpacityTheWholeWindow)
{
    zq::test::PaintRegions regions;
    const auto deliverAndPaint = [&](const char* payload) {
        // Cleared before each delivery, so only the paint caused by that delivery is collected.
        regions.seen = QRegion();
        deliver(QStringLiteral("updateState"), QString::fromLatin1(payload));
        return zq::test::waitUntil([&] { return !regions.seen.isEmpty(); });
    };
    overlay.addWindow(titleOf("timer"), { 0, 0, 400, 200 });
    auto app = make(start("timer"));
    placeOnFirstTry(*app);
    ASSERT_TRUE(zq::test::waitUntil([&] { return app->contentOpacity() == 1.0; }));
    // The filter records the regions of paint events the app receives.
    app->installEventFilter(&regions);
    app->show();
    ASSERT_TRUE(zq::test::waitUntil([&] { return !regions.seen.isEmpty(); })) << "the window was never painted";
    // Sets a baseline with opacity 0.75 so the tick row below changes nothing but
    // remainingSeconds.
    ASSERT_TRUE(deliverAndPaint(R"({"remainingSeconds":600,"durationSeconds":1800,"opacity":0.75})"));

    struct Row {
        const char* name;
        const char* payload;
        bool whole;
    } rows[] = {
        { "tick", R"({"remainingSeconds":599,"durationSeconds":1800,"opacity":0.75})", false },
        { "new opacity", R"({"remainingSeconds":599,"durationSeconds":1800,"opacity":0.5})", true },
    };
    for (const auto& r : rows) {
        ASSERT_TRUE(deliverAndPaint(r.payload)) << r.name << ": nothing repainted";
        // A repaint of the whole window has a bounding rect equal to the app's rect; a tick's
        // repaint must be smaller.
        EXPECT_EQ(regions.seen.boundingRect() == app->rect(), r.whole) << r.name;
    }
}

TEST_F(OverlayAppTest, EditorTitlesPlacesAndShowsItsWindowWithoutPlacementTries)
{
    // An editor start object with a 900×700 frame and French in its state.
    ordered_json begin = { { "type", "editor" }, { "state", { { "lang", "fr" } } },
        { "frame", { { "left", 10 }, { "top", 20 }, { "width", 900 }, { "height", 700 } } } };
    auto app = make(begin);
    // The editor sends its title, its frame and a show command at once.
    EXPECT_EQ(commands(QStringLiteral("setTitle")).size(), 1);
    ASSERT_EQ(commands(QStringLiteral("setFrame")).size(), 1);
    EXPECT_EQ(
        commands(QStringLiteral("setFrame")).first().argument.toMap().value(QStringLiteral("width")).toDouble(), 900.0);
    EXPECT_EQ(commands(QStringLiteral("show")).size(), 1);
    EXPECT_NE(app->editorPage(), nullptr);
    // The editor has a page but no overlay view or close button.
    EXPECT_EQ(app->view(), nullptr);
    EXPECT_EQ(app->closeButton(), nullptr);
    // Events are processed so that a placement started later would have had the chance to ask for
    // a wait.
    QCoreApplication::processEvents();
    EXPECT_FALSE(waits.hasPending());
    // No placement tries are made and no ready report is sent.
    EXPECT_EQ(operations("preConfigureOverlay"), 0);
    EXPECT_TRUE(messages(QStringLiteral("overlayReady")).isEmpty());
}

TEST_F(OverlayAppTest, TheEditorAsksForItsWindowBeforeBuildingItsPage)
{
    ordered_json begin = { { "type", "editor" }, { "state", { { "lang", "en" } } },
        { "frame", { { "left", 10 }, { "top", 20 }, { "width", 900 }, { "height", 700 } } } };
    QStringList sentBeforePage;
    OverlayApp::Options options;
    // The factory runs while the app is built; it records which Control commands were already sent
    // at that moment.
    options.editorFactory = [&](const zq::mw::MultiWindowClient&, int, const ordered_json&) {
        for (const auto& call : transport->calls())
            if (call.channel == Channel::Control)
                sentBeforePage << call.method;
        return std::make_unique<QWidget>();
    };
    auto app = make(begin, std::move(options));
    // The title, frame and show commands all precede the page, in that order.
    EXPECT_EQ(sentBeforePage,
        QStringList({ QStringLiteral("setTitle"), QStringLiteral("setFrame"), QStringLiteral("show") }));
    EXPECT_NE(app->editorPage(), nullptr);
}

TEST_F(OverlayAppTest, TheToolkitsOwnDialogsSpeakTheEditorsLanguage)
{
    ordered_json begin = { { "type", "editor" }, { "state", { { "lang", "ru" } } },
        { "frame", { { "left", 10 }, { "top", 20 }, { "width", 900 }, { "height", 700 } } } };
    auto app = make(begin);
    // The dialog is non-native so Qt's own widgets, and their translated texts, are used.
    QFileDialog files(app.get());
    files.setOption(QFileDialog::DontUseNativeDialog);
    files.setAcceptMode(QFileDialog::AcceptOpen);
    auto* buttons = files.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    ASSERT_NE(buttons, nullptr);
    // The ru editor installs Qt's Russian translations, so Qt's own Open button text is Russian.
    EXPECT_EQ(buttons->button(QDialogButtonBox::Open)->text(), QStringLiteral("&Открыть"));
    // English translations are installed again so later tests in the same process see English
    // text.
    zq::installQtTranslations(QStringLiteral("en"));
}

TEST_F(OverlayAppTest, RemovesItsHandlerAndStopsPlacingWhenGone)
{
    auto app = make(start("timer"));
    // Releases the first wait, then waits until the placement asks for the next.
    ASSERT_TRUE(waits.releaseNext());
    ASSERT_TRUE(zq::test::waitUntil([&] { return waits.hasPending(); }));
    // Destroying the app while a wait is pending.
    app.reset();
    // Destruction removes the app's handler from the transport.
    EXPECT_FALSE(transport->hasIncomingHandler());
    const int tries = operations("preConfigureOverlay");
    // The wait left pending is released after the app is gone.
    ASSERT_TRUE(waits.releaseNext());
    // Within 300 ms no further wait is asked for, and no further try is made.
    EXPECT_FALSE(zq::test::waitUntil([&] { return waits.hasPending(); }, 300ms)) << "no wait after the view is gone";
    EXPECT_EQ(operations("preConfigureOverlay"), tries);
    EXPECT_TRUE(messages(QStringLiteral("overlayReady")).isEmpty());
}

} // namespace
