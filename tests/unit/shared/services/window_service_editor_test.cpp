/*
 * Tests how the window service opens the diagram editor. openEditor first closes any editor still
 * open and polls the host's window ids on the fake clock until that editor is gone, then pauses.
 * Only then does it create a frameless window with the start object and language, and set its
 * title. Reports from an editor window (editorResult, editorSaveExtra, editorCancelled) reach the
 * callback of the open that made that window. The fixture's runClocked moves the fake clock so the
 * delays pass at once, and its gate holds calls open so that several opens overlap.
 */
#include "window_service_fixture.h"

#include <QCborArray>

namespace {

using namespace std::chrono_literals;

class WindowServiceEditorTest : public zq::test::WindowServiceFixture {
protected:
    // A shared list for editor results. Tests that call SetUp again clear it by hand, since SetUp
    // does not.
    QList<nlohmann::ordered_json> results;

    // Each call makes a callback that appends to the given list, so a test can tell which open's
    // callback a report reached.
    zq::WindowService::EditorResultCallback collectInto(QList<nlohmann::ordered_json>* into)
    {
        return [into](nlohmann::ordered_json result) { into->append(std::move(result)); };
    }

    /// Opens an editor with nothing open before; answers its id.
    int openFirst(QList<nlohmann::ordered_json>* into)
    {
        // The fixture's responder answers createWindow with nextWindowId and then increments it,
        // so reading it first gives the id the new editor will get.
        const int id = nextWindowId;
        runClocked(service->openEditor(std::nullopt, QStringLiteral("fr"), collectInto(into)));
        return id;
    }

    QStringList controlOrder() const
    {
        QStringList names;
        // Keeps only control-channel calls such as close, getAllSubWindowIds, createWindow and
        // setTitle; messages to windows are left out.
        for (const auto& call : fake->calls())
            if (call.channel == zq::test::Channel::Control)
                names << call.method;
        return names;
    }
};

TEST_F(WindowServiceEditorTest, OpensTheEditorWithItsStartObject)
{
    nlohmann::ordered_json diagram = nlohmann::ordered_json::object();
    diagram["id"] = 12;
    diagram["fen"] = "8/8/8/8/8/8/8/K6k w - - 0 1";
    diagram["lang"] = "de";
    // The diagram's own lang "de" is replaced by the language argument "es" in the state that is
    // sent. The editor frame 100, 100, 820, 620 appears both in the arguments text and as separate
    // keys.
    runClocked(service->openEditor(diagram, QStringLiteral("es"), collectInto(&results)));

    const auto creates = fake->callsOf(QStringLiteral("createWindow"));
    ASSERT_EQ(creates.size(), 1);
    const QCborMap sent = creates.first().argument.toMap();
    EXPECT_EQ(sent.value(QStringLiteral("arguments")).toString(),
        QStringLiteral(R"({"type":"editor","state":{"id":12,"fen":"8/8/8/8/8/8/8/K6k w - - 0 1","lang":"es"},)"
                       R"("frame":{"left":100.0,"top":100.0,"width":820.0,"height":620.0}})"));
    EXPECT_EQ(sent.value(QStringLiteral("left")), QCborValue(100.0));
    EXPECT_EQ(sent.value(QStringLiteral("top")), QCborValue(100.0));
    EXPECT_EQ(sent.value(QStringLiteral("width")), QCborValue(820.0));
    EXPECT_EQ(sent.value(QStringLiteral("height")), QCborValue(620.0));
    EXPECT_EQ(sent.value(QStringLiteral("frameless")), QCborValue(true));
    const auto titles = fake->callsOf(QStringLiteral("setTitle"));
    ASSERT_EQ(titles.size(), 1);
    EXPECT_EQ(titles.first().argument.toMap().value(QStringLiteral("title")).toString(), title("editor"));
    // This is the first window made, so the editor gets id 1.
    EXPECT_EQ(service->editorWindowId(), 1);
    EXPECT_FALSE(service->windowId(QStringLiteral("editor")).has_value()) << "the editor is no overlay kind";
    EXPECT_TRUE(clock->requestedDelays().isEmpty()) << "nothing to close, no waiting";

    fake->clearCalls();
    // With no start object, the state holds only the language.
    runClocked(service->openEditor(std::nullopt, QStringLiteral("en"), collectInto(&results)));
    EXPECT_TRUE(fake->callsOf(QStringLiteral("createWindow"))
                    .first()
                    .argument.toMap()
                    .value(QStringLiteral("arguments"))
                    .toString()
                    .startsWith(QStringLiteral(R"({"type":"editor","state":{"lang":"en"},"frame":)")));
}

TEST_F(WindowServiceEditorTest, Reports)
{
    // Each row delivers one report from the editor window. results is the number of callback
    // calls, editorStays says whether an editor is still recorded afterwards, and logLine is the
    // prefix of the one expected log line, or null when nothing may be logged.
    const struct {
        const char* name;
        const char* method;
        QCborValue argument;
        int results;
        bool editorStays;
        const char* logLine;
    } rows[] = {
        { "result", "editorResult", QStringLiteral(R"({"title":"T","fen":"f","id":3})"), 1, false, nullptr },
        { "save extra", "editorSaveExtra", QStringLiteral(R"({"title":"T","fen":"f"})"), 1, true, nullptr },
        { "cancelled", "editorCancelled", QStringLiteral(""), 0, false, nullptr },
        { "result that does not decode", "editorResult", QStringLiteral("{oops"), 0, false,
            "[WindowService] editorResult parse error: " },
        { "result that is no object", "editorResult", QStringLiteral("[1]"), 0, false,
            "[WindowService] editorResult parse error: not a JSON object" },
        { "extra that does not decode", "editorSaveExtra", QStringLiteral("nope"), 0, true,
            "[WindowService] editorSaveExtra parse error: " },
        { "result that is no text", "editorResult", QCborValue(4), 0, false, nullptr },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // SetUp rebuilds the service on the same fake transport, log and clock, so results and the
        // log are cleared by hand. nextWindowId keeps climbing, and openFirst reads it.
        SetUp();
        results.clear();
        const int id = openFirst(&results);
        // Drops what the open logged, so that only the report's lines are counted.
        log.clear();
        deliver(QString::fromLatin1(row.method), row.argument, id);
        ASSERT_EQ(results.size(), row.results);
        if (row.results) {
            // ordered_json keeps key order and dumps without spaces, so a decoded report dumps
            // back to exactly the text that was sent.
            EXPECT_EQ(QString::fromStdString(results.first().dump()), row.argument.toString());
        }
        EXPECT_EQ(service->editorWindowId().has_value(), row.editorStays);
        if (row.logLine) {
            ASSERT_EQ(log.lines().size(), 1);
            EXPECT_TRUE(log.lines().first().startsWith(QString::fromLatin1(row.logLine)))
                << log.lines().first().toStdString();
        } else {
            EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join(QLatin1Char(10)).toStdString();
        }
    }
}

TEST_F(WindowServiceEditorTest, ReopenClosesTheOldEditorAndPollsUntilItIsGone)
{
    const int old = openFirst(&results);
    int reads = 0;
    // The responder keeps old among the ids for the first three reads and leaves it out from the
    // fourth on, so the old editor takes three polls to go.
    fake->setResponder([&](const zq::mw::FakeMultiWindowTransport::Call& call) -> std::optional<QCborValue> {
        if (call.method == QLatin1String("createWindow"))
            return QCborValue(nextWindowId++);
        if (call.method == QLatin1String("getAllSubWindowIds"))
            return ++reads <= 3 ? QCborArray { 5, old } : QCborArray { 5 };
        return std::nullopt;
    });
    fake->clearCalls();
    const auto started = clock->now();
    runClocked(service->openEditor(std::nullopt, QStringLiteral("fr"), collectInto(&results)));

    EXPECT_EQ(controlOrder(),
        (QStringList { QStringLiteral("close"), QStringLiteral("getAllSubWindowIds"),
            QStringLiteral("getAllSubWindowIds"), QStringLiteral("getAllSubWindowIds"),
            QStringLiteral("getAllSubWindowIds"), QStringLiteral("createWindow"), QStringLiteral("setTitle") }));
    EXPECT_EQ(fake->callsOf(QStringLiteral("close")).first().argument, QCborValue(old));
    // Three 50 ms polls while old is still listed, then a 150 ms pause once it is gone: 50 + 50 +
    // 50 + 150 = 300 ms on the fake clock.
    EXPECT_EQ(clock->requestedDelays(), (QList<std::chrono::milliseconds> { 50ms, 50ms, 50ms, 150ms }));
    EXPECT_EQ(clock->now() - started, 300ms);
    // The new editor takes the next id from the responder.
    EXPECT_EQ(service->editorWindowId(), old + 1);
}

TEST_F(WindowServiceEditorTest, ReopenWaitsAtMostTwoSecondsThenPauses)
{
    // When the old editor never goes, there are 40 reads and 2150 ms in all, the last 150 ms being
    // the pause, so polling stops after 2000 ms. A failing read ends polling after one read, which
    // leaves only the pause. In both cases the editor is created once and nothing is logged.
    const struct {
        const char* name;
        bool readFails;
        int reads;
        std::chrono::milliseconds elapsed;
    } rows[] = {
        { "old editor never goes", false, 40, 2150ms },
        { "reading the ids fails", true, 1, 150ms },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        const int old = openFirst(&results);
        if (row.readFails)
            fake->setError(QStringLiteral("getAllSubWindowIds"), QStringLiteral("host gone"));
        else
            fake->setAnswer(QStringLiteral("getAllSubWindowIds"), QCborArray { old });
        fake->clearCalls();
        // SetUp does not reset the shared clock, so elapsed time is measured from this point.
        const auto started = clock->now();
        // The close fails too: it is neither awaited nor reported.
        fake->setError(QStringLiteral("close"), QStringLiteral("already closing"));
        log.clear();
        runClocked(service->openEditor(std::nullopt, QStringLiteral("fr"), collectInto(&results)));
        EXPECT_EQ(fake->callsOf(QStringLiteral("getAllSubWindowIds")).size(), row.reads);
        EXPECT_EQ(clock->now() - started, row.elapsed);
        EXPECT_EQ(clock->requestedDelays().last(), 150ms);
        EXPECT_EQ(fake->callsOf(QStringLiteral("createWindow")).size(), 1);
        EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join(QLatin1Char(10)).toStdString();
        // Replaces this row's errors with null answers so that the next row starts without them.
        fake->setAnswer(QStringLiteral("close"), QCborValue(nullptr));
        fake->setAnswer(QStringLiteral("getAllSubWindowIds"), QCborValue(nullptr));
    }
}

TEST_F(WindowServiceEditorTest, SaveExtraKeepsTheEditorSoTheNextOpenClosesIt)
{
    const int first = openFirst(&results);
    // editorSaveExtra leaves the editor recorded, so the next open has one to close. editorResult
    // ends it, so the open after that closes nothing.
    deliver(QStringLiteral("editorSaveExtra"), QStringLiteral(R"({"title":"A"})"), first);
    fake->clearCalls();
    runClocked(service->openEditor(std::nullopt, QStringLiteral("fr"), collectInto(&results)));
    EXPECT_EQ(fake->callsOf(QStringLiteral("close")).size(), 1);

    const int second = *service->editorWindowId();
    deliver(QStringLiteral("editorResult"), QStringLiteral(R"({"title":"B"})"), second);
    fake->clearCalls();
    runClocked(service->openEditor(std::nullopt, QStringLiteral("fr"), collectInto(&results)));
    EXPECT_TRUE(fake->callsOf(QStringLiteral("close")).isEmpty()) << "after editorResult nothing is left open";
}

TEST_F(WindowServiceEditorTest, AReplacedEditorsResultsReachItsOwnCallbackUntilItEnds)
{
    QList<nlohmann::ordered_json> oldResults;
    QList<nlohmann::ordered_json> newResults;
    const int old = openFirst(&oldResults);

    // The user saves in the old editor while the new one is being opened, and once more after.
    fake->setAnswer(QStringLiteral("getAllSubWindowIds"), QCborArray { old });
    // The open is made but not yet driven, and old stays listed, so the report below arrives while
    // the old editor is still being closed.
    auto reopening = service->openEditor(std::nullopt, QStringLiteral("fr"), collectInto(&newResults));
    deliver(QStringLiteral("editorSaveExtra"), QStringLiteral(R"({"title":"extra"})"), old);
    runClocked(std::move(reopening));
    const int current = *service->editorWindowId();
    ASSERT_NE(current, old);
    // Even after being replaced, the old editor's result reaches the callback of its own open and
    // not the new one's.
    deliver(QStringLiteral("editorResult"), QStringLiteral(R"({"title":"last","id":1})"), old);
    ASSERT_EQ(oldResults.size(), 2);
    EXPECT_EQ(oldResults.at(0)["title"], "extra");
    EXPECT_EQ(oldResults.at(1)["title"], "last");
    EXPECT_TRUE(newResults.isEmpty());

    // After its result the old editor is done; a window that is no editor never counted.
    deliver(QStringLiteral("editorResult"), QStringLiteral(R"({"title":"again"})"), old);
    // Window 77 was never an editor.
    deliver(QStringLiteral("editorResult"), QStringLiteral(R"({"title":"overlay"})"), 77);
    EXPECT_EQ(oldResults.size(), 2);
    EXPECT_TRUE(newResults.isEmpty());
    EXPECT_EQ(service->editorWindowId(), current) << "reports of other windows change nothing";
    // The second result from old is ignored and logged as coming from a window that is not the
    // open editor.
    EXPECT_TRUE(log.lines().contains(
        QStringLiteral("[WindowService] Ignoring editorResult from window %1, which is not the open editor").arg(old)));

    // A report from the current editor reaches the callback of the open that made it.
    deliver(QStringLiteral("editorResult"), QStringLiteral(R"({"title":"mine"})"), current);
    ASSERT_EQ(newResults.size(), 1);
    EXPECT_EQ(newResults.first()["title"], "mine");
}

TEST_F(WindowServiceEditorTest, OpensThatComeTogetherMakeOneEditorAtATime)
{
    // Each open after the first comes while the one before it is still being served: the old editor closing
    // (its ids read, then the pause) or the new one's createWindow unanswered.
    nlohmann::ordered_json diagram = nlohmann::ordered_json::object();
    diagram["id"] = 3;
    // creates counts createWindow calls. Opens with the same start object and the same language
    // share one window. A different object or language gets its own window, made only after the
    // earlier one is closed.
    const struct {
        const char* name;
        bool editorOpen;
        std::vector<std::optional<nlohmann::ordered_json>> opens;
        int creates;
        /// The last open's language; the others are in French.
        const char* lastLang = "fr";
    } rows[] = {
        { "double click, none open", false, { std::nullopt, std::nullopt }, 1 },
        { "triple click, none open", false, { std::nullopt, std::nullopt, std::nullopt }, 1 },
        { "double click, one open", true, { std::nullopt, std::nullopt }, 1 },
        { "another diagram while the first is made", false, { std::nullopt, diagram }, 2 },
        { "the same diagram in another language while it is made", false, { diagram, diagram }, 2, "de" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        // Resets ids so that each row numbers its windows from 1.
        nextWindowId = 1;
        if (row.editorOpen)
            openFirst(&results);
        fake->clearCalls();
        std::vector<QList<nlohmann::ordered_json>> received(row.opens.size());
        std::vector<QCoro::Task<>> opening;
        // With no editor open, holding createWindow keeps the first open unanswered while the
        // others arrive. With one open, the wait for it to close already makes them overlap.
        if (!row.editorOpen)
            gate->hold(QStringLiteral("createWindow"));
        for (std::size_t i = 0; i < row.opens.size(); ++i) {
            const bool last = i + 1 == row.opens.size();
            opening.push_back(service->openEditor(row.opens[i],
                last ? QString::fromLatin1(row.lastLang) : QStringLiteral("fr"), collectInto(&received[i])));
        }
        gate->release(QStringLiteral("createWindow"));
        // Only the last open is driven on the clock; the earlier ones must end on their own by the
        // time it has.
        runClocked(std::move(opening.back()));
        // By the time the last open is served, every earlier one has been answered.
        for (std::size_t i = 0; i + 1 < opening.size(); ++i) {
            ASSERT_TRUE(zq::test::waitUntil([&] { return opening[i].isReady(); }, 5s))
                << "open " << i << " was never answered";
            zq::test::await(std::move(opening[i]));
        }

        EXPECT_EQ(fake->callsOf(QStringLiteral("createWindow")).size(), row.creates);
        // Never a second editor beside the first: each creation comes with no other editor left open.
        int open = row.editorOpen ? 1 : 0;
        // Counts the editors open along the control calls: each createWindow must find none open,
        // and each close takes one away.
        for (const QString& call : controlOrder()) {
            if (call == QLatin1String("createWindow")) {
                EXPECT_EQ(open, 0) << "an editor was made while another was open";
                ++open;
            } else if (call == QLatin1String("close")) {
                --open;
            }
        }
        ASSERT_TRUE(service->editorWindowId());
        // The last window's state must be the last open's start object, or an empty object, with
        // that open's language set.
        nlohmann::ordered_json lastState = row.opens.back().value_or(nlohmann::ordered_json::object());
        lastState["lang"] = row.lastLang;
        EXPECT_TRUE(fake->callsOf(QStringLiteral("createWindow"))
                        .last()
                        .argument.toMap()
                        .value(QStringLiteral("arguments"))
                        .toString()
                        .contains(QStringLiteral(R"("state":)") + QString::fromStdString(lastState.dump())))
            << "the editor is the last open's";

        // What the user saves there reaches the last open's callback.
        deliver(QStringLiteral("editorResult"), QStringLiteral(R"({"title":"T"})"), *service->editorWindowId());
        // Only the last open's list receives the result; each earlier open's callback gets
        // nothing.
        for (std::size_t i = 0; i < received.size(); ++i)
            EXPECT_EQ(received[i].size(), i + 1 == received.size() ? 1 : 0) << "open " << i;
    }
}

TEST_F(WindowServiceEditorTest, CreationFailuresPassToTheCaller)
{
    // A failing createWindow calls the start-failed callback once and leaves no window to close. A
    // failing setTitle closes the window already made, by its id, and does not call that callback.
    // Both throw MultiWindowError to the caller and leave no editor recorded.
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
        // createFails stops the fixture's responder from handing out an id for createWindow, which
        // leaves the call to the error set below and keeps nextWindowId where it is.
        createFails = QLatin1String(row.failingMethod) == QLatin1String("createWindow");
        fake->setError(QString::fromLatin1(row.failingMethod), QStringLiteral("refused"));
        int startFailures = 0;
        service->setOnStartFailed([&] { ++startFailures; });
        // The id the window would get, which the setTitle row expects to see closed.
        const int id = nextWindowId;
        EXPECT_THROW(runClocked(service->openEditor(std::nullopt, QStringLiteral("fr"), collectInto(&results))),
            zq::mw::MultiWindowError);
        EXPECT_EQ(startFailures, createFails ? 1 : 0);
        EXPECT_FALSE(service->editorWindowId().has_value());
        EXPECT_EQ(fake->callsOf(QStringLiteral("close")).size(), row.closesWindow ? 1 : 0);
        if (row.closesWindow) {
            EXPECT_EQ(fake->callsOf(QStringLiteral("close")).first().argument, QCborValue(id));
            // A report from the window closed after the failure reaches no callback.
            deliver(QStringLiteral("editorResult"), QStringLiteral(R"({"title":"x"})"), id);
            EXPECT_TRUE(results.isEmpty());
        }
        // Undoes this row's failure before the next row.
        createFails = false;
        fake->setAnswer(QString::fromLatin1(row.failingMethod), QCborValue(nullptr));
    }
}

TEST_F(WindowServiceEditorTest, AGoneEditorIsForgotten)
{
    const int id = openFirst(&results);
    // subWindowGone with the editor's id forgets the editor, so the next open has nothing to
    // close.
    service->subWindowGone(id);
    EXPECT_FALSE(service->editorWindowId().has_value());
    fake->clearCalls();
    runClocked(service->openEditor(std::nullopt, QStringLiteral("fr"), collectInto(&results)));
    EXPECT_TRUE(fake->callsOf(QStringLiteral("close")).isEmpty());
}

} // namespace
