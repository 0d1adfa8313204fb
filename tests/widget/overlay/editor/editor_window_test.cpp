// The editor page against the fake multi-window transport, with its delays driven by the test.
#include "overlay/editor/editor_window.h"

#include "core/constants/window_messages.h"
#include "core/utils/log.h"
#include "fake_multi_window_transport.h"
#include "multi_window/host_protocol.h"
#include "overlay/editor/editor_board_view.h"
#include "overlay/editor/editor_button.h"
#include "overlay/editor/editor_move_list.h"
#include "overlay/editor/editor_pgn_dialog.h"
#include "overlay/editor/editor_title_bar.h"
#include "overlay/editor/pgn_file_reader.h"
#include "shared/widgets/chess_board_widget.h"

#include "manual_delay_scheduler.h"
#include "opening_game.h"
#include "test_support.h"

#include <QAccessible>
#include <QApplication>
#include <QCborMap>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPromise>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyleHints>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>
#include <qcoro/qcorofuture.h>

#include <functional>

namespace {

using nlohmann::ordered_json;
using zq::mw::FakeMultiWindowTransport;
using zq::ui::EditorButton;
using zq::ui::EditorWindow;
using Channel = zq::mw::MultiWindowTransport::Channel;

/// Holds every "editorSaveExtra" send until the test answers it.
class HoldingTransport final : public FakeMultiWindowTransport {
public:
    // Passes every method except editorSaveExtra straight to the fake transport. An
    // editorSaveExtra call is recorded and then suspended on a started promise until answerAll
    // finishes it, and it then returns null. While it waits, the editor's save is still under way,
    // so tests can check isSavingExtra and whether a second press is refused.
    QCoro::Task<QCborValue> invoke(Channel channel, QString method, QCborValue argument) override
    {
        if (method != zq::WindowMessage::editorSaveExtra)
            co_return co_await FakeMultiWindowTransport::invoke(channel, method, argument);
        // The argument is recorded before the coroutine suspends, so held counts a send while it
        // is still unanswered.
        held.append(argument);
        // The shared pointer keeps the promise alive in m_pending while this coroutine waits on
        // its future; start() puts the future in the running state, so awaiting it suspends until
        // finish().
        auto promise = std::make_shared<QPromise<void>>();
        promise->start();
        m_pending.append(promise);
        // QCoro resumes this coroutine once the future finishes, so the editor's co_await on the
        // send completes only after answerAll.
        co_await promise->future();
        co_return QCborValue(nullptr);
    }
    // Finishes every pending promise, so each held send can return to the editor; tests then use
    // waitUntil until the editor has processed the reply.
    void answerAll()
    {
        for (auto& p : m_pending)
            p->finish();
        // Cleared so a later answerAll does not finish the same promises a second time.
        m_pending.clear();
    }
    // Arguments of every editorSaveExtra send in arrival order, answered or not; the tests count
    // saves with its size.
    QList<QCborValue> held;

private:
    QList<std::shared_ptr<QPromise<void>>> m_pending;
};

using zq::test::openingGame;

// Each test gets a fresh holding transport, a manual scheduler for the editor's delays and a clock
// it moves by hand through now.
class EditorWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        transport = std::make_shared<HoldingTransport>();
        scheduler = std::make_shared<zq::test::ManualDelayScheduler>();
        // The sink collects every log line in logs; the sink it replaces is kept so TearDown can
        // put it back.
        m_previousSink = zq::setLogSink([this](const QString& line) { logs << line; });
    }
    void TearDown() override
    {
        // The editor is destroyed while this fixture's sink is still installed, since that sink
        // captures this and appends to logs.
        editor.reset();
        zq::setLogSink(m_previousSink);
    }

    // Builds the editor as window 7; the close tests expect that number back as the argument of
    // the host's close call. The 820×620 size is the one the layout test's measurements assume,
    // e.g. a 500 px board without a game.
    EditorWindow& open(ordered_json args = { { "lang", "en" } })
    {
        editor = std::make_unique<EditorWindow>(
            zq::mw::MultiWindowClient(transport), 7, args, EditorWindow::Options { scheduler, [this] { return now; } });
        editor->setWindowTitle(QString::fromUtf8("Zelqorin — Éditeur"));
        editor->resize(820, 620);
        editor->show();
        // EXPECT rather than ASSERT, because a fatal gtest assertion can only return from a
        // function that returns void.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
        return *editor;
    }

    /// Messages to window 0, in order: name and argument text.
    QList<std::pair<QString, QString>> messages() const
    {
        // Only calls on the Message channel count; host calls such as close travel on another
        // channel and are counted by closes().
        QList<std::pair<QString, QString>> out;
        for (const auto& call : transport->calls())
            if (call.channel == Channel::Message)
                out.append({ call.method, call.argument.toMap().value(zq::mw::HostKey::arguments).toString() });
        return out;
    }
    // Host close requests the editor has made so far, read from the transport's call log.
    int closes() const { return int(transport->callsOf(zq::mw::HostCall::close).size()); }

    // Replaces the title field's whole text with the given string, the way a user typing over a
    // selection would.
    void typeTitle(const QString& text)
    {
        editor->titleField()->setFocus();
        // selectAll makes the first typed character replace the old title, so each call sets the
        // title instead of appending to it.
        editor->titleField()->selectAll();
        // Key events carrying the characters, as a keyboard of any layout sends them.
        for (const QChar ch : text) {
            // The key code is 0 and only the text is set, so the field inserts the character
            // whatever the keyboard layout; Cyrillic and accented titles go through the same path.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(editor->titleField(), &press);
        }
    }

    std::shared_ptr<HoldingTransport> transport;
    std::shared_ptr<zq::test::ManualDelayScheduler> scheduler;
    // Owned here and reset in TearDown or by the tests themselves; open() replaces any previous
    // editor.
    std::unique_ptr<EditorWindow> editor;
    QStringList logs;
    /// The editor's clock.
    std::chrono::nanoseconds now {};

private:
    // The sink that was in place before SetUp, restored in TearDown.
    zq::LogSink m_previousSink;
};

// The title is trimmed before it is checked and sent: "  Этюд Ré  " goes out as "Этюд Ré", and a
// title of only spaces leaves Save disabled. Only the first of several Save or Cancel actions
// sends anything, and the close follows closeDelayMs later through the scheduler.
TEST_F(EditorWindowTest, SaveFollowsTheTrimmedTitleAndSendsOnce)
{
    open({ { "lang", "en" }, { "id", 5 }, { "fen", "8/8/8/8/8/8/8/8 w - - 0 1" } });
    // Opened without a title, so Save starts out disabled.
    EXPECT_FALSE(editor->saveButton()->isEnabled());
    typeTitle(QStringLiteral("   "));
    EXPECT_FALSE(editor->saveButton()->isEnabled()) << "spaces only";
    typeTitle(QString::fromUtf8("  Этюд Ré  "));
    EXPECT_TRUE(editor->saveButton()->isEnabled());

    // Two clicks, a direct save() and a cancel() follow; everything after the first save must be
    // ignored.
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    editor->save();
    editor->cancel();
    ASSERT_EQ(messages().size(), 1) << "two Saves and a Cancel send one message";
    EXPECT_EQ(messages()[0].first, QStringLiteral("editorResult"));
    // The payload keeps the order title, fen, highlights, arrows, orientation and then the id 5
    // given in the arguments, with highlights and arrows as JSON text inside the JSON.
    EXPECT_EQ(messages()[0].second,
        QString::fromUtf8(R"({"title":"Этюд Ré","fen":"8/8/8/8/8/8/8/8 w - - 0 1","highlights":"[]","arrows":"[]",)"
                          R"("orientation":true,"id":5})"));
    EXPECT_EQ(transport->calls().last().channel, Channel::Message);
    // The close waits on the manual scheduler, so one millisecond short of closeDelayMs nothing
    // has closed yet.
    scheduler->advance(EditorWindow::closeDelayMs - 1);
    EXPECT_EQ(closes(), 0);
    scheduler->advance(1);
    ASSERT_EQ(closes(), 1) << "50 ms after the send";
    // The close names the editor's own window, 7 as passed in open().
    EXPECT_EQ(transport->callsOf(QStringLiteral("close"))[0].argument.toInteger(), 7) << "its own window";
    // Save stays disabled after the save, so the window cannot send a second result while it waits
    // to close.
    EXPECT_FALSE(editor->saveButton()->isEnabled());
}

// Cancel button, the title bar's close button, a close event and Space on the focused close button
// each send exactly one editorCancelled with an empty argument, even when repeated, and each leads
// to one close.
TEST_F(EditorWindowTest, EveryWayOutButSaveIsACancel)
{
    // One way out: a label for SCOPED_TRACE and the action to perform on the editor.
    struct Row {
        const char* name;
        std::function<void(EditorWindow&)> act;
    } rows[] = {
        { "Cancel button", [](EditorWindow& e) { QTest::mouseClick(e.cancelButton(), Qt::LeftButton); } },
        { "title bar close", [](EditorWindow& e) { QTest::mouseClick(e.titleBar()->closeButton(), Qt::LeftButton); } },
        { "close by the window manager",
            [](EditorWindow& e) {
                QCloseEvent close;
                QApplication::sendEvent(e.window(), &close);
                EXPECT_FALSE(close.isAccepted()) << "the window stays until its message is out";
            } },
        { "Space on the focused close button",
            [](EditorWindow& e) {
                e.titleBar()->closeButton()->setFocus();
                QTest::keyClick(e.titleBar()->closeButton(), Qt::Key_Space);
            } },
    };
    // Each row starts over with a cleared call log, a new host widget and a new editor, so
    // messages() and closes() see only that row's calls.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // Without this, the previous row's editorCancelled and close would be counted again.
        transport->clearCalls();
        QWidget host;
        open();
        // The page sits in the sub-window's own top-level widget, as the overlay program puts it.
        editor->setParent(&host);
        host.resize(820, 620);
        host.show();
        // Reparenting hides a widget, so the editor has to be shown again inside the host.
        editor->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        // The action runs twice; the second run must add no message.
        r.act(*editor);
        r.act(*editor);
        ASSERT_EQ(messages().size(), 1);
        // A cancel carries no arguments, so the argument text extracted by messages() is empty.
        EXPECT_EQ(messages()[0], std::pair(QStringLiteral("editorCancelled"), QString()));
        scheduler->advance(EditorWindow::closeDelayMs);
        EXPECT_EQ(closes(), 1);
        // The editor is detached and destroyed before host goes out of scope at the end of the
        // iteration, so host never deletes a widget the unique_ptr still owns.
        editor->setParent(nullptr);
        editor.reset();
    }
}

// A failed send is logged as "[Editor] Failed to send <method>: <error>" and does not stop the
// scheduled close.
TEST_F(EditorWindowTest, AFailedFinalMessageIsLoggedAndTheWindowStillCloses)
{
    // Makes the fake fail the editorCancelled message with "host gone", which shows up in the
    // logged line.
    transport->setError(QStringLiteral("editorCancelled"), QStringLiteral("host gone"));
    open();
    editor->cancel();
    EXPECT_TRUE(logs.contains(QStringLiteral("[Editor] Failed to send editorCancelled: host gone")))
        << logs.join('\n').toStdString();
    scheduler->advance(EditorWindow::closeDelayMs);
    EXPECT_EQ(closes(), 1);
}

// Saving an extra position from an imported game sends editorSaveExtra without the id given in the
// arguments and leaves the window open. An empty title sends nothing, and a second press during an
// unanswered send is ignored. Once the send is answered, a notice shows for noticeMs, and stepping
// through the game puts step titles back into the title field.
TEST_F(EditorWindowTest, SaveExtraSendsWithoutIdOnceAndStaysOpen)
{
    open({ { "lang", "en" }, { "id", 9 } });
    // Importing sets the title to "Starting position" for ply 0.
    editor->applyImportedGame(openingGame());
    EXPECT_EQ(editor->titleField()->text(), QStringLiteral("Starting position"));
    typeTitle(QStringLiteral("  "));
    // Called directly and awaited: with a blank title it returns without a send and without a
    // notice.
    zq::test::await(editor->savePgnPosition());
    EXPECT_TRUE(transport->held.isEmpty()) << "an empty title sends nothing";
    EXPECT_FALSE(editor->notice()->isVisible());

    // Ply 1 is the position after 1.e4, the fen expected in the payload with Black to move.
    editor->goToPly(1);
    typeTitle(QStringLiteral("Ouverture"));
    // Game bar button 4 is the save-position button; the first click's send stays held, so the
    // second click comes while the save is still under way.
    QTest::mouseClick(editor->gameBarButtons()[4], Qt::LeftButton);
    QTest::mouseClick(editor->gameBarButtons()[4], Qt::LeftButton);
    ASSERT_EQ(transport->held.size(), 1) << "a second press while the first is under way sends nothing";
    // The sent argument map holds the payload as JSON text under "arguments".
    const QString sent = transport->held[0].toMap().value(QStringLiteral("arguments")).toString();
    EXPECT_EQ(sent,
        QStringLiteral(R"({"title":"Ouverture","fen":"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1",)"
                       R"("highlights":"[]","arrows":"[]","orientation":true})"));
    // Only after the reply does isSavingExtra turn false and the notice appear.
    transport->answerAll();
    ASSERT_TRUE(zq::test::waitUntil([&] { return !editor->isSavingExtra(); }));
    EXPECT_TRUE(editor->notice()->isVisible());
    EXPECT_EQ(editor->notice()->text(), QString::fromUtf8("Position saved — Ouverture"));
    // The notice is hidden by the scheduler once noticeMs has passed.
    scheduler->advance(EditorWindow::noticeMs);
    EXPECT_FALSE(editor->notice()->isVisible());
    EXPECT_EQ(closes(), 0);
    EXPECT_FALSE(editor->isClosing());
    // Stepping to ply 2 gives the title "1…e5" even though a title was typed before, so a
    // save-extra does not freeze the title.
    editor->goToPly(2);
    EXPECT_EQ(editor->titleField()->text(), QString::fromUtf8("1…e5")) << "after a save-extra the step titles again";
}

// After a position has been saved, a press on the same button within the platform's double-click
// interval is refused, whether it comes by mouse or by Space. The interval is counted from the
// last press that saved. The second group shows this: saves at t = 0 and t = interval, refusals at
// t = 0 and t = interval − 1 ms. If a refused press restarted the count, the press at t = interval
// would be refused too.
TEST_F(EditorWindowTest, SaveExtraTakesNoSecondPressOrKeyWithinTheDoubleClickInterval)
{
    using namespace std::chrono_literals;
    open();
    editor->applyImportedGame(openingGame());
    editor->goToPly(1);
    EditorButton* savePosition = editor->gameBarButtons()[4];
    // Read from the platform's style hints, so the test follows whatever interval the system
    // reports.
    const auto interval = std::chrono::milliseconds(QApplication::styleHints()->mouseDoubleClickInterval());
    // Answers any held send, waits until the editor has processed the reply and returns how many
    // saves have been sent so far.
    const auto saved = [&] {
        transport->answerAll();
        EXPECT_TRUE(zq::test::waitUntil([&] { return !editor->isSavingExtra(); }));
        return transport->held.size();
    };
    // Every click lands on the same point, so the editor sees repeated presses on one spot, as in
    // a real double click.
    const QPoint at = savePosition->rect().center();

    // The first press saves: held goes from 0 to 1 at clock time 0.
    QTest::mouseClick(savePosition, Qt::LeftButton, {}, at);
    ASSERT_EQ(saved(), 1);
    // The send ended long before the double click's second press.
    QTest::mouseClick(savePosition, Qt::LeftButton, {}, at);
    // The clock now stands 1 ms short of one interval after the save, so this press is still
    // refused.
    now += interval - 1ms;
    QTest::mouseClick(savePosition, Qt::LeftButton, {}, at);
    EXPECT_EQ(saved(), 1) << "a press within the double-click interval saved the position again";
    // Exactly one interval after the last save: the press goes through.
    now += 1ms;
    QTest::mouseClick(savePosition, Qt::LeftButton, {}, at);
    EXPECT_EQ(saved(), 2) << "a press once the interval passed saves again";

    // Focused by Tab, so Space acts as the button's key press.
    savePosition->setFocus(Qt::TabFocusReason);
    // The last save was at one interval, so this press at two intervals is a full interval later
    // and saves.
    now += interval;
    QTest::keyClick(savePosition, Qt::Key_Space);
    EXPECT_EQ(saved(), 3);
    // At three intervals minus 1 ms, still inside the window of the save at two intervals.
    now += interval - 1ms;
    QTest::keyClick(savePosition, Qt::Key_Space);
    EXPECT_EQ(saved(), 3) << "Space pressed twice quickly saved twice";
    now += 1ms;
    QTest::keyClick(savePosition, Qt::Key_Space);
    EXPECT_EQ(saved(), 4);
}

// The double-click refusal applies only to the same position with the same title. A press that
// saved nothing does not start the interval, and a change of ply or title lets a second press
// through at once. Each row counts the saves after two presses.
TEST_F(EditorWindowTest, SaveExtraRefusesOnlyTheSamePositionAgainWithinTheInterval)
{
    using namespace std::chrono_literals;
    struct Row {
        const char* name;
        bool byKeyboard;
        QString firstTitle;
        std::function<void(EditorWindow&)> between;
        std::chrono::milliseconds gap;
        qsizetype saves;
    };
    // Rows: name, input by keyboard or mouse, title before the first press, the change made
    // between presses, the clock advance and the expected number of saves.
    const Row rows[] = {
        { "a press with an empty title saves nothing, so a titled press at once saves", false, QStringLiteral("  "),
            [&](EditorWindow&) { typeTitle(QStringLiteral("Ouverture")); }, 0ms, 1 },
        { "the same by keyboard", true, QStringLiteral("  "),
            [&](EditorWindow&) { typeTitle(QStringLiteral("Ouverture")); }, 0ms, 1 },
        { "another ply by keyboard 200 ms later", true, QStringLiteral("Ouverture"),
            [](EditorWindow& e) { e.goToPly(2); }, 200ms, 2 },
        { "another title by pointer 200 ms later", false, QStringLiteral("Ouverture"),
            [&](EditorWindow&) { typeTitle(QStringLiteral("Gambit")); }, 200ms, 2 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new transport per row, so held starts empty; open() then replaces the previous row's
        // editor, which was bound to the old transport.
        transport = std::make_shared<HoldingTransport>();
        open();
        editor->applyImportedGame(openingGame());
        editor->goToPly(1);
        typeTitle(row.firstTitle);
        EditorButton* savePosition = editor->gameBarButtons()[4];
        // Presses the save-position button by Space or by a click at its centre, then answers the
        // send and waits until the save has finished.
        const auto press = [&] {
            if (row.byKeyboard) {
                savePosition->setFocus(Qt::TabFocusReason);
                QTest::keyClick(savePosition, Qt::Key_Space);
            } else {
                QTest::mouseClick(savePosition, Qt::LeftButton, {}, savePosition->rect().center());
            }
            transport->answerAll();
            EXPECT_TRUE(zq::test::waitUntil([&] { return !editor->isSavingExtra(); }));
        };
        // With the title "  " the first press sends nothing; with "Ouverture" it saves the
        // position after 1.e4.
        press();
        row.between(*editor);
        // The clock is not reset between rows; only the gap between the two presses of a row
        // matters here.
        now += row.gap;
        press();
        EXPECT_EQ(transport->held.size(), row.saves);
    }
}

// With no game loaded, the board takes a 500 px side, the palette matches its width and the game
// bar and move list are hidden. The board is drawn with rounded corners. Loading a game shrinks
// the board to 463 px to make room for the game bar and the move list, and closing the game gives
// the height back while keeping the shown position.
TEST_F(EditorWindowTest, LayoutWithAndWithoutAGame)
{
    open();
    EXPECT_DOUBLE_EQ(editor->boardView()->side(), 500) << "H = 620 - 33 - 24 = 563";
    // The palette is exactly as wide as the board.
    EXPECT_EQ(editor->palette()->width(), 500);
    EXPECT_EQ(editor->pieceButtons()[0]->width(), 33);
    EXPECT_FALSE(editor->gameBar()->isVisible());
    EXPECT_FALSE(editor->moveList()->isVisible());
    const QString dir = zq::test::artifactDir();
    QDir().mkpath(dir);
    const QImage page = editor->grab().toImage();
    page.save(QDir(dir).filePath(QStringLiteral("editor_page.png")));
    // Rounded corners: the page shows through at each corner of the board, while the square next to it is drawn.
    const QPoint origin = editor->boardView()->mapTo(editor.get(), QPoint(0, 0));
    // A point 4 px left of the board's top-left corner and 4 px below it lies outside the board,
    // so it gives the page's background colour for the corner checks.
    const QRgb background = page.pixel(origin + QPoint(-4, 4));
    for (const QPoint corner : { QPoint(0, 0), QPoint(499, 0), QPoint(0, 499), QPoint(499, 499) }) {
        EXPECT_TRUE(zq::test::nearRgb(page.pixel(origin + corner), background, 6))
            << corner.x() << "," << corner.y() << " got " << zq::test::hexRgb(page.pixel(origin + corner));
        // A point 10 px inside the board from each corner; for the corner (499, 0) that is (489,
        // 10). It must show a square's colour, not the background.
        const QPoint inward(corner.x() ? corner.x() - 10 : 10, corner.y() ? corner.y() - 10 : 10);
        EXPECT_FALSE(zq::test::nearRgb(page.pixel(origin + inward), background, 6));
    }

    // The sample game has three plies (1.e4 e5 2.Nf3), and ply 2 is the position after 1…e5.
    editor->applyImportedGame(openingGame());
    editor->goToPly(2);
    // With the game bar and move list shown, the board side drops from 500 to 463, and the bar
    // takes the same width.
    EXPECT_DOUBLE_EQ(editor->boardView()->side(), 463);
    EXPECT_TRUE(editor->gameBar()->isVisible());
    EXPECT_TRUE(editor->moveList()->isVisible());
    // The label shows the last move played and the ply out of the total, here ply 2 of 3.
    EXPECT_EQ(editor->gameBarLabel()->text(), QString::fromUtf8("1…e5  ·  2/3"));
    const QRect bar = editor->gameBar()->geometry();
    EXPECT_GT(bar.top(), editor->palette()->geometry().bottom()) << "under the palette";
    EXPECT_EQ(bar.width(), 463);
    QStringList items;
    for (const auto& item : editor->moveList()->items())
        items << item.text;
    // Move numbers are items of their own, separate from the moves they come before.
    EXPECT_EQ(items, (QStringList { "1.", "e4", "e5", "2.", "Nf3" }));
    editor->grab().save(QDir(dir).filePath(QStringLiteral("editor_page_game.png")));

    // Game bar button 5 closes the game.
    editor->gameBarButtons()[5]->click();
    EXPECT_DOUBLE_EQ(editor->boardView()->side(), 500) << "closing the game gives the height back";
    EXPECT_FALSE(editor->gameBar()->isVisible());
    // The position shown when the game was closed (ply 2) stays as the document's position.
    EXPECT_EQ(editor->document().fen(), openingGame().fens[2]);
}

// The four step buttons (start, previous, next, last) are enabled only where they can move: at ply
// 0 only next and last, at the last ply only start and previous. The wheel and clicks on the move
// list also change the ply.
TEST_F(EditorWindowTest, GameBarButtonsFollowThePly)
{
    open();
    editor->applyImportedGame(openingGame());
    // Enabled state of the four step buttons, in order.
    const auto enabled = [&] {
        QList<bool> out;
        for (int i = 0; i < 4; ++i)
            out << editor->gameBarButtons()[i]->isEnabled();
        return out;
    };
    // Ply 0 of 3: nothing lies before it.
    EXPECT_EQ(enabled(), (QList<bool> { false, false, true, true }));
    editor->gameBarButtons()[3]->click();
    EXPECT_EQ(editor->document().ply(), 3);
    EXPECT_EQ(enabled(), (QList<bool> { true, true, false, false }));
    editor->gameBarButtons()[1]->click();
    EXPECT_EQ(editor->document().ply(), 2);
    // A negative vertical angle delta is a wheel turned down, which steps one ply forward, here
    // from 2 to 3.
    QWheelEvent down(QPointF(10, 10), editor->moveList()->mapToGlobal(QPointF(10, 10)), {}, QPoint(0, -120),
        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(editor->moveList(), &down);
    EXPECT_EQ(editor->document().ply(), 3) << "wheel down over the move list steps forward";
    // items()[0] is the number "1.", so items()[1] is the move e4, i.e. ply 1.
    const auto first = editor->moveList()->items()[1];
    // Item rects are in content coordinates; subtracting the scroll offset turns them into widget
    // coordinates for the click.
    QTest::mouseClick(editor->moveList(), Qt::LeftButton, {},
        first.rect.center().toPoint() - QPoint(0, editor->moveList()->scrollOffset()));
    EXPECT_EQ(editor->document().ply(), 1);
}

// For every letter in the tool order, the board's renderer exists and is valid, and the palette
// gets the very same renderer object, so each piece image is parsed once. For an unknown letter
// the board returns null, while the editor still returns a renderer that is not valid.
TEST(EditorPieceImages, ThePaletteAndTheBoardShareOneParsedImagePerPiece)
{
    // toolOrder yields one string per piece tool; the board's lookup takes its first character.
    for (const QString& letter : zq::ui::EditorDocument::toolOrder()) {
        QSvgRenderer* board = zq::ui::ChessBoardWidget::pieceRenderer(letter.at(0));
        ASSERT_NE(board, nullptr) << qPrintable(letter);
        EXPECT_TRUE(board->isValid()) << qPrintable(letter);
        EXPECT_EQ(zq::ui::editorPieceRenderer(letter), board) << qPrintable(letter);
    }
    // An unknown letter has no board renderer at all.
    EXPECT_EQ(zq::ui::ChessBoardWidget::pieceRenderer(QLatin1Char('x')), nullptr);
    EXPECT_FALSE(zq::ui::editorPieceRenderer(QStringLiteral("x"))->isValid()) << "draws nothing";
}

// A palette tool places its piece with a click on the board, and undo, redo and the
// clear-annotations command follow the document. The wheel walks backward through the tools from Q
// to K and then to the hand; a zero delta changes nothing. A right click highlights a square.
TEST_F(EditorWindowTest, BoardPaletteAndWheel)
{
    open();
    // Piece button 1 is the white queen tool; activating it makes the hand inactive.
    EditorButton* whiteQueen = editor->pieceButtons()[1];
    QTest::mouseClick(whiteQueen, Qt::LeftButton);
    EXPECT_TRUE(whiteQueen->isActive());
    EXPECT_FALSE(editor->handButton()->isActive());
    // On a 500 px board each square is 62.5 px: 281 / 62.5 = 4.5 gives file index 4 (e) and row 4
    // from the top (rank 4).
    QTest::mouseClick(editor->boardView(), Qt::LeftButton, {}, QPoint(281, 281)); // e4 on a 500 px board
    EXPECT_EQ(editor->fenField()->text(), QStringLiteral("rnbqkbnr/pppppppp/8/8/4Q3/8/PPPPPPPP/RNBQKBNR"));
    // Command button 0 is undo and button 4 clears annotations; nothing has been highlighted yet.
    EXPECT_TRUE(editor->commandButtons()[0]->isEnabled()) << "undo";
    EXPECT_FALSE(editor->commandButtons()[4]->isEnabled()) << "no annotations to clear";
    EXPECT_TRUE(editor->hasFocus()) << "a board press gives the editor the keys";

    // Ctrl+Z on the editor undoes the queen, back to the start placement.
    QTest::keyClick(editor.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor->document().fen(), zq::ui::EditorDocument::startPlacement);
    QTest::keyClick(editor.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(editor->document().undoCount(), 1) << "Ctrl+Shift+Z redoes";

    // A wheel event with zero delta must not change the tool.
    QWheelEvent none(
        QPointF(10, 10), QPointF(10, 10), {}, QPoint(0, 0), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(editor->pieceButtons()[3], &none);
    EXPECT_EQ(editor->document().tool(), QStringLiteral("Q")) << "a zero delta is ignored";
    QWheelEvent up(
        QPointF(10, 10), QPointF(10, 10), {}, QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // A turn up over a palette button steps the tool backward from Q to K.
    QApplication::sendEvent(editor->pieceButtons()[3], &up);
    EXPECT_EQ(editor->document().tool(), QStringLiteral("K"));
    // The same turn over the board moves from K to the hand, which the document marks with no
    // tool.
    QApplication::sendEvent(editor->boardView(), &up);
    EXPECT_FALSE(editor->document().tool()) << "before K comes the hand";
    EXPECT_TRUE(editor->handButton()->isActive());

    // A right click on e4 highlights it; the command to clear annotations then works.
    QTest::mouseClick(editor->boardView(), Qt::RightButton, {}, QPoint(281, 281));
    EXPECT_EQ(editor->document().highlights().size(), 1);
    EXPECT_TRUE(editor->commandButtons()[4]->isEnabled());
    editor->commandButtons()[4]->click();
    EXPECT_TRUE(editor->document().highlights().isEmpty());
}

// With the hand tool, pressing a piece and dragging it draws the piece at the pointer even outside
// the board. Dropping it outside the board removes it from the position.
TEST_F(EditorWindowTest, HandDragDrawsThePieceOverThePage)
{
    open();
    auto* board = editor->boardView();
    // Sends a mouse event to the board with the left button as the acting button and the given
    // buttons as the held state; the release passes no held buttons.
    const auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, board->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(board, &event);
    };
    // 406 / 62.5 = 6.5 gives row 6 from the top, rank 2, so the press picks up the e2 pawn.
    send(QEvent::MouseButtonPress, QPoint(281, 406), Qt::LeftButton); // e2 on a 500 px board
    send(QEvent::MouseMove, QPoint(281, 380), Qt::LeftButton);
    // x = 520 lies beyond the board's 500 px, so the pointer has left the board while the drag
    // goes on.
    send(QEvent::MouseMove, QPoint(520, 120), Qt::LeftButton); // beyond the board
    ASSERT_TRUE(editor->document().isDragging());
    const QImage during = editor->grab().toImage();
    const QPoint atPointer = board->mapTo(editor.get(), QPoint(520, 120));
    // A 40×40 patch around the pointer must hold more than 40 near-white pixels (tolerance 40) for
    // the white pawn to count as drawn there.
    EXPECT_GT(
        zq::test::pixelsNear(during.copy(QRect(atPointer - QPoint(20, 20), QSize(40, 40))), QColor(Qt::white), 40), 40)
        << "the white pawn follows the pointer outside the board";
    // Released outside the board: e2 becomes empty, and the second rank reads PPPP1PPP.
    send(QEvent::MouseButtonRelease, QPoint(520, 120), Qt::NoButton);
    EXPECT_EQ(editor->document().fen(), QStringLiteral("rnbqkbnr/pppppppp/8/8/8/8/PPPP1PPP/RNBQKBNR"))
        << "dropped outside: deleted";
}

// Ctrl+V on the editor takes only the clipboard's first line as a FEN. An invalid first line
// changes nothing. Undo is found by the physical Z key under a Cyrillic layout. Ctrl+V in the
// title field pastes text instead of running a shortcut. The FEN field applies its text to the
// document only once the text is a full placement, and the copy button puts the FEN on the
// clipboard.
TEST_F(EditorWindowTest, ShortcutsPasteAndTextFields)
{
    open();
    // The second line must be ignored; only the first line is taken as the FEN.
    QGuiApplication::clipboard()->setText(QStringLiteral("4k3/8/8/8/8/8/8/4K3 w - - 0 1\nsecond"));
    editor->setFocus();
    // A valid paste updates the document and the FEN field and shows the "FEN pasted" notice for
    // noticeMs.
    QTest::keyClick(editor.get(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(editor->document().fen(), QStringLiteral("4k3/8/8/8/8/8/8/4K3 w - - 0 1"));
    EXPECT_EQ(editor->fenField()->text(), editor->document().fen());
    EXPECT_TRUE(editor->notice()->isVisible());
    EXPECT_EQ(editor->notice()->text(), QStringLiteral("FEN pasted"));
    scheduler->advance(EditorWindow::noticeMs - 1);
    EXPECT_TRUE(editor->notice()->isVisible());
    scheduler->advance(1);
    EXPECT_FALSE(editor->notice()->isVisible());

    // The first line here is not a FEN; the valid placement on the second line is not used.
    QGuiApplication::clipboard()->setText(QStringLiteral("not a fen\n8/8/8/8/8/8/8/8"));
    QTest::keyClick(editor.get(), Qt::Key_V, Qt::ControlModifier);
    // Still one undo step, the earlier paste, so the invalid paste changed nothing and showed no
    // notice.
    EXPECT_EQ(editor->document().undoCount(), 1);
    EXPECT_FALSE(editor->notice()->isVisible());

    // A Cyrillic layout: the key of Z gives no Latin letter; its physical key counts.
#ifdef Q_OS_WIN
    const quint32 zKey = 0x2C; // its scan code
#else
    const quint32 zKey = 52; // its X keycode (evdev)
#endif
    // The key is the Cyrillic Я and the text "я"; only the native scan code ties the event to the
    // Z key.
    QKeyEvent cyrillic(QEvent::KeyPress, 0x042F, Qt::ControlModifier, zKey, 0x6d1, 0, QString::fromUtf8("я"));
    QApplication::sendEvent(editor.get(), &cyrillic);
    EXPECT_EQ(editor->document().undoCount(), 0) << "Ctrl+Я on the Z key undoes";

    // From here the title field has focus, so Ctrl+V goes to the field itself.
    editor->titleField()->setFocus();
    QTest::keyClick(editor->titleField(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(editor->titleField()->text().startsWith(QStringLiteral("not a fen")))
        << "the title field pastes for itself";
    EXPECT_EQ(editor->document().title(), editor->titleField()->text());
    // The redo step left by the Cyrillic undo is still there, so no undo or redo ran.
    EXPECT_EQ(editor->document().redoCount(), 1) << "no shortcut ran";

    // The whole FEN field is replaced by typing, one key at a time.
    editor->fenField()->setFocus();
    editor->fenField()->selectAll();
    QTest::keyClicks(editor->fenField(), QStringLiteral("8/8/8/8/8/8/8"));
    // With only seven ranks typed, the field keeps its text but the document stays at the start
    // placement the undo left.
    EXPECT_EQ(editor->fenField()->text(), QStringLiteral("8/8/8/8/8/8/8")) << "seven ranks stay in the field";
    EXPECT_EQ(editor->document().fen(), zq::ui::EditorDocument::startPlacement);
    // The eighth rank completes a valid placement, and the document takes it while typing.
    QTest::keyClicks(editor->fenField(), QStringLiteral("/k"));
    EXPECT_EQ(editor->document().fen(), QStringLiteral("8/8/8/8/8/8/8/k"));
    // The copy button copies the document's current FEN.
    editor->copyButton()->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("8/8/8/8/8/8/8/k"));
}

// With the Russian interface, every button without visible text and every line edit carries an
// accessible name, and names and labels are in Russian.
TEST_F(EditorWindowTest, AccessibleNamesInTheInterfaceLanguage)
{
    open({ { "lang", "ru" } });
    QStringList unnamed;
    // Buttons showing text are allowed to have no accessible name, since the text can name them.
    for (QAbstractButton* button : editor->findChildren<QAbstractButton*>())
        if (button->accessibleName().isEmpty() && button->text().isEmpty())
            unnamed << button->objectName();
    // Line edits show no label of their own, so each one needs an accessible name.
    for (QLineEdit* field : editor->findChildren<QLineEdit*>())
        if (field->accessibleName().isEmpty())
            unnamed << field->objectName();
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(", ").toStdString();
    EXPECT_EQ(editor->commandButtons()[0]->accessibleName(), QString::fromUtf8("Отменить"));
    EXPECT_EQ(editor->titleField()->accessibleName(), QString::fromUtf8("Название"));
    EXPECT_EQ(editor->saveButton()->text(), QString::fromUtf8("Сохранить"));
}

// Tabbing from the title field must reach more than ten controls. Each stop must expose a role
// other than Client and a spoken name that is not empty, has no private-use characters and is not
// an English word (FEN and PGN excepted). The move list exposes one list item per half-move, marks
// the shown one selected and goes to a move when its press action runs.
TEST_F(EditorWindowTest, ScreenReadersReachEveryControlAndMoveInRussian)
{
    open({ { "lang", "ru" } });
    editor->applyImportedGame(openingGame());
    editor->goToPly(2);
    editor->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get()));

    // Tab: every stop has a role and a Russian name a screen reader can speak.
    static const QRegularExpression latinWord(
        QStringLiteral("^[^\\x{0400}-\\x{04FF}]*[A-Za-z]{3,}[^\\x{0400}-\\x{04FF}]*$"));
    // TabFocusReason makes this the starting point of a keyboard tab walk.
    editor->titleField()->setFocus(Qt::TabFocusReason);
    QList<QWidget*> walk { editor->titleField() };
    // Tab until focus returns to a widget already seen or disappears; the cap of 100 ends the loop
    // even if focus never repeats.
    for (int i = 0; i < 100; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* next = QApplication::focusWidget();
        if (!next || walk.contains(next))
            break;
        walk << next;
    }
    // More than ten distinct tab stops, so the walk went beyond the title field.
    EXPECT_GT(walk.size(), 10);
    // The page itself is one stop, where the board's shortcuts go; it is the window, named by its title.
    walk.removeAll(editor.get());
    for (QWidget* w : walk) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
        const QString name = a ? a->text(QAccessible::Name) : QString();
        const std::string seen = w->metaObject()->className() + std::string(" ") + w->objectName().toStdString() + " \""
            + name.toStdString() + "\"";
        ASSERT_NE(a, nullptr) << seen;
        // Client is the generic role, which tells a screen reader nothing about the control.
        EXPECT_NE(a->role(), QAccessible::Client) << seen;
        EXPECT_FALSE(name.trimmed().isEmpty()) << seen;
        // Characters in the Unicode private use area (U+E000 to U+F8FF) have no standard meaning,
        // so a screen reader cannot speak them.
        EXPECT_FALSE(std::any_of(name.begin(), name.end(), [](QChar c) {
            return c.unicode() >= 0xE000 && c.unicode() <= 0xF8FF;
        })) << seen;
        // The pattern matches a name with no Cyrillic letter that contains a run of three or more
        // Latin letters; FEN and PGN are allowed as they are.
        EXPECT_FALSE(name.contains(latinWord) && name != QStringLiteral("FEN") && name != QStringLiteral("PGN"))
            << seen << " is named in English";
    }
    // The step buttons' names follow the game bar order: start, previous, next, last.
    QStringList steps;
    for (int i = 0; i < 4; ++i)
        steps << editor->gameBarButtons()[i]->accessibleName();
    EXPECT_EQ(steps,
        (QStringList { QString::fromUtf8("Начальная позиция"), QString::fromUtf8("Предыдущий ход"),
            QString::fromUtf8("Следующий ход"), QString::fromUtf8("Последний ход") }));
    auto* minimize = editor->findChild<QAbstractButton*>(QStringLiteral("editorMinimizeButton"));
    ASSERT_NE(minimize, nullptr);
    EXPECT_EQ(minimize->accessibleName(), QString::fromUtf8("Свернуть"));

    // The move list: one item per half-move, the shown one selected, each pressed goes to it.
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(editor->moveList());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::List);
    // The visual list has five items including the numbers "1." and "2.", but the accessible list
    // has one child per half-move: e4, e5, Nf3.
    ASSERT_EQ(list->childCount(), 3);
    QStringList moves;
    for (int i = 0; i < list->childCount(); ++i) {
        QAccessibleInterface* item = list->child(i);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->role(), QAccessible::ListItem);
        EXPECT_EQ(item->parent(), list);
        EXPECT_EQ(list->indexOfChild(item), i);
        // At ply 2 the second half-move (index 1) is the selected one.
        EXPECT_EQ(item->state().selected, i == 1) << i;
        EXPECT_FALSE(item->rect().isEmpty()) << i;
        moves << item->text(QAccessible::Name);
    }
    EXPECT_EQ(moves, editor->moveList()->labels());
    EXPECT_TRUE(moves.constLast().endsWith(QStringLiteral("Nf3"))) << moves.join(' ').toStdString();
    ASSERT_NE(list->child(2)->actionInterface(), nullptr);
    // Pressing the third item goes to ply 3, which then becomes the selected item.
    list->child(2)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(editor->document().ply(), 3);
    EXPECT_TRUE(list->child(2)->state().selected);
}

// The PGN dialog stays open on text with no moves or with a position no game can reach. It shows
// the invalid line, keeps the text and leaves the document untouched. Loading a Latin-1 file
// decodes its bytes; a file that cannot be read leaves the field as it was, and the error ends up
// in the log.
TEST_F(EditorWindowTest, PgnDialogStaysOpenOnAnInvalidGameAndReadsLatin1Files)
{
    open();
    // Command button 6 opens the PGN dialog.
    editor->commandButtons()[6]->click();
    auto* dialog = editor->pgnDialog();
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    // Two texts the import must refuse: tags without moves, and a FEN position no game can reach.
    const struct {
        const char* name;
        const char* text;
    } invalid[] = {
        { "no moves", "[Event \"x\"]\n\n*" },
        { "a board no game can reach", "[FEN \"krQQQQQQ/r1Q4Q/QQ5Q/Q6Q/Q6Q/Q6Q/Q6Q/QQQQQQQK w - - 0 1\"]\n\n1.Kg2 *" },
    };
    for (const auto& r : invalid) {
        SCOPED_TRACE(r.name);
        // Each row overwrites the field, so the earlier row's text plays no part.
        dialog->textField()->setPlainText(QString::fromLatin1(r.text));
        dialog->okButton()->click();
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_TRUE(dialog->invalidLine()->isVisible());
        EXPECT_EQ(dialog->invalidLine()->text(), QStringLiteral("Invalid PGN or game without moves"));
        EXPECT_EQ(dialog->textField()->toPlainText(), QString::fromLatin1(r.text)) << "the text stays to be mended";
        EXPECT_FALSE(editor->document().game());
        EXPECT_EQ(editor->document().undoCount(), 0) << "an invalid game changes nothing";
    }

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("latin1.pgn"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The bytes FC and F6 are ü and ö in Latin-1 and are not valid UTF-8, so the reader has to
    // fall back to Latin-1.
    file.write("[White \"M\xFCller, J\xF6rg\"]\n\n1. e4 e5 *\n");
    file.close();
    zq::test::await(dialog->loadFile(path));
    EXPECT_EQ(dialog->textField()->toPlainText(), QString::fromUtf8("[White \"Müller, Jörg\"]\n\n1. e4 e5 *\n"));
    // The path does not exist, so the read fails.
    zq::test::await(dialog->loadFile(dir.filePath(QStringLiteral("missing.pgn"))));
    EXPECT_EQ(dialog->textField()->toPlainText(), QString::fromUtf8("[White \"Müller, Jörg\"]\n\n1. e4 e5 *\n"))
        << "a file that cannot be read leaves the field";
    // The failure of the load is logged with the "[OverlayZone] Uncaught: " prefix.
    EXPECT_TRUE(std::any_of(
        logs.begin(), logs.end(), [](const QString& l) { return l.startsWith("[OverlayZone] Uncaught: "); }));
    // Rejecting closes the dialog before the fixture destroys the editor.
    dialog->reject();
}

// With HOME pointing at an empty temporary home, the first file dialog opens in that home's
// Documents folder, and the second opens in the folder of the file chosen the first time. Choosing
// the file fills the PGN field with its text.
TEST(EditorPgnFileDialog, OpensInTheDocumentsThenWhereTheLastFileWasChosen)
{
    QTemporaryDir home;
    QTemporaryDir games;
    // The Documents folder has to exist for the dialog to open there.
    QDir(home.path()).mkpath(QStringLiteral("Documents"));
    const QByteArray homeBefore = qgetenv("HOME");
    const QByteArray configBefore = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", home.path().toLocal8Bit());
    // Unset so that locations derived from the environment come from the temporary HOME.
    qunsetenv("XDG_CONFIG_HOME");
    const QString game = QDir(games.path()).filePath(QStringLiteral("partie.pgn"));
    QFile file(game);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("1. e4 e5 *");
    file.close();

    QWidget parent;
    auto* pgn = new zq::ui::EditorPgnDialog(QStringLiteral("ru"), {}, &parent);
    // The first opening expects the Documents folder and the second the folder of partie.pgn.
    const QString expected[] = { zq::test::documentsFolder(home.path()), games.path() };
    for (const QString& folder : expected) {
        SCOPED_TRACE(folder.toStdString());
        // The dialog is found as a child of the PGN dialog once it appears, so the test waits for
        // it instead of assuming it is there at once.
        pgn->openFileButton()->click();
        QFileDialog* files = nullptr;
        ASSERT_TRUE(zq::test::waitUntil([&] { return (files = pgn->findChild<QFileDialog*>()) != nullptr; }));
        EXPECT_EQ(files->directory().absolutePath(), QDir(folder).absolutePath());
        files->selectFile(game);
        // accept is a slot, so it can be invoked by name.
        QMetaObject::invokeMethod(files, "accept");
        ASSERT_TRUE(zq::test::waitUntil([&] { return !pgn->findChild<QFileDialog*>(); }));
    }
    EXPECT_TRUE(zq::test::waitUntil([&] { return pgn->textField()->toPlainText() == QStringLiteral("1. e4 e5 *"); }));
    // The environment is put back. XDG_CONFIG_HOME is restored only if it was set before;
    // otherwise it stays unset.
    qputenv("HOME", homeBefore);
    if (!configBefore.isNull())
        qputenv("XDG_CONFIG_HOME", configBefore);
}

// decode reads UTF-8, drops a UTF-8 byte order mark and falls back to Latin-1 for bytes that are
// not valid UTF-8, with or without a mark in front. read reads at most the given number of bytes
// and cuts back to the last complete line, and it throws std::runtime_error for a file it cannot
// open.
TEST(PgnFileReader, DecodesAndCaps)
{
    struct Row {
        const char* name;
        QByteArray bytes;
        QString text;
    } rows[] = {
        { "UTF-8", QByteArray("1. e4 \xC3\xA9"), QString::fromUtf8("1. e4 é") },
        { "byte order mark dropped", QByteArray("\xEF\xBB\xBF[Event \"\xD0\x96\"]"),
            QString::fromUtf8("[Event \"Ж\"]") },
        { "Latin-1", QByteArray("Caf\xE9"), QString::fromUtf8("Café") },
        { "Latin-1 with a mark",
            QByteArray("\xEF\xBB\xBF"
                       "Caf\xE9"),
            QString::fromUtf8("Café") },
    };
    // Each row's bytes must decode to exactly its text.
    for (const auto& r : rows)
        EXPECT_EQ(zq::ui::PgnFileReader::decode(r.bytes), r.text) << r.name;

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.pgn"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("line one\nline two\nline three");
    file.close();
    // The first 14 bytes are "line one\nline"; cutting at the last newline leaves "line one\n".
    EXPECT_EQ(zq::ui::PgnFileReader::read(path, 14), QStringLiteral("line one\n")) << "cut after the last whole line";
    EXPECT_EQ(zq::ui::PgnFileReader::read(path, 1000), QStringLiteral("line one\nline two\nline three"));
    // Called with its default limit; a missing file throws instead of returning empty text.
    EXPECT_THROW(zq::ui::PgnFileReader::read(dir.filePath(QStringLiteral("none.pgn"))), std::runtime_error);
}

} // namespace

namespace {

// Games imported through the PGN dialog load as one undo step at ply 0, titled "Starting
// position". A text with several games keeps only the first. A game starting with Black's move
// gets a number item with an ellipsis. Stepping forward once titles the position with the game's
// first label.
TEST_F(EditorWindowTest, ImportedGamesThroughTheDialog)
{
    struct Row {
        const char* name;
        const char* text;
        int positions;
        QStringList items; // the move list
    } rows[] = {
        { "movetext without tags", "1. e4 e5 2. Nf3", 4, { "1.", "e4", "e5", "2.", "Nf3" } },
        { "two games: the first counts",
            "[Event \"A\"]\n[White \"Müller\"]\n\n1. d4 d5 *\n\n[Event \"B\"]\n\n1. e4 e5 2. Nf3 Nc6 *\n", 3,
            { "1.", "d4", "d5" } },
        { "Black to move first", "[FEN \"4k3/8/8/8/8/8/4P3/4K3 b - - 0 23\"]\n[SetUp \"1\"]\n\n23... Kd7 24. e4 *", 3,
            { QString::fromUtf8("23…"), "Kd7", "24.", "e4" } },
    };
    // Each row opens a new editor, so undo counts and move lists start empty.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        open();
        editor->commandButtons()[6]->click();
        // QPointer becomes null if the dialog is deleted after accepting, so the wait below stays
        // safe either way.
        QPointer<zq::ui::EditorPgnDialog> dialog = editor->pgnDialog();
        ASSERT_TRUE(dialog);
        dialog->textField()->setPlainText(QString::fromUtf8(r.text));
        dialog->okButton()->click();
        // The import is done once the dialog is gone or hidden.
        ASSERT_TRUE(zq::test::waitUntil([&] { return !dialog || !dialog->isVisible(); }));
        ASSERT_TRUE(editor->document().game());
        EXPECT_EQ(editor->document().game()->fens.size(), r.positions);
        EXPECT_EQ(editor->document().ply(), 0);
        // The whole import is a single undo step.
        EXPECT_EQ(editor->document().undoCount(), 1);
        EXPECT_EQ(editor->titleField()->text(), QStringLiteral("Starting position"));
        QStringList items;
        for (const auto& item : editor->moveList()->items())
            items << item.text;
        EXPECT_EQ(items, r.items);
        // Game bar button 2 steps forward to ply 1, whose title is the game's first label.
        editor->gameBarButtons()[2]->click();
        EXPECT_EQ(editor->titleField()->text(), editor->document().game()->labels.at(0));
        // Destroyed at the end of each row, before the next row's open().
        editor.reset();
    }
}

} // namespace

namespace {

// Move numbers must stay on the same row as the move that follows them at every width from 90 to
// 360 px; a number never ends a row or the list.
TEST(EditorMoveList, AMoveNumberStaysOnTheRowOfItsMove)
{
    QStringList labels;
    const char* moves[] = { "e4", "e5", "Nf3", "Nc6", "Bc4", "Bc5", "c3", "Nf6", "d4", "exd4", "cxd4", "Bb4+", "Nc3",
        "Nxe4", "O-O", "Bxc3", "d5", "Bf6", "Re1", "Ne7" };
    // Builds labels such as "1.e4", "1…e5" and "2.Nf3": i / 2 + 1 is the move number and odd
    // indexes get the ellipsis, e.g. i = 3 gives "2…Nc6".
    for (int i = 0; i < int(std::size(moves)); ++i)
        labels << QStringLiteral("%1%2%3")
                      .arg(i / 2 + 1)
                      .arg(i % 2 ? QStringLiteral("\u2026") : QStringLiteral("."))
                      .arg(QLatin1String(moves[i]));
    // Both callbacks do nothing, since this test only checks the layout.
    zq::ui::EditorMoveList list([](int) {}, [](int) {});
    list.setMoves(labels, 5);
    // Each width is tried, so any width at which a row breaks between a number and its move is
    // caught.
    for (int width = 90; width <= 360; ++width) {
        list.resize(width, 200);
        const auto& items = list.items();
        ASSERT_FALSE(items.isEmpty());
        for (int i = 0; i < items.size(); ++i) {
            // Items with a negative move are number items; only those are checked.
            if (items[i].move >= 0)
                continue;
            // A number must always have a following item, so it is never the last item of the
            // list.
            ASSERT_LT(i + 1, items.size());
            EXPECT_EQ(items[i + 1].rect.top(), items[i].rect.top())
                << "width " << width << ": " << items[i].text.toStdString() << " apart from "
                << items[i + 1].text.toStdString();
        }
    }
    // A narrow width where rows wrap, saved as an image for inspection.
    list.resize(170, 200);
    list.grab().save(QDir(zq::test::artifactDir()).filePath(QStringLiteral("editor_move_list.png")));
}

} // namespace
