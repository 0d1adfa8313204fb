/*
 * Tests the board editor's document, which holds the position, annotations, tools, title, undo
 * history and an optional loaded game. Board gestures are driven with points made by at() on a
 * 400-pixel board, and held modifier keys come from the HeldModifierKeys fixture's hold(). Each
 * test builds a fresh document, either default (start placement, white at the bottom) or from a
 * start map, then checks fen(), the FEN field's text, annotations and the undo and redo counts
 * after its calls. Later tests load a hand-built three-ply game and step through it.
 */
#include "overlay/editor/editor_document.h"

#include "core/l10n/tr.h"
#include "core/utils/board_interaction.h"

#include "held_modifier_keys.h"
#include "opening_game.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using nlohmann::ordered_json;
using zq::ArrowColor;
using zq::HighlightColor;
using zq::ModifierKeys;
using zq::ui::EditorDocument;

// 400 pixels give 50-pixel squares, the size that at() and outside assume.
constexpr double side = 400;

/// The centre of a square on a board of `side` with white at the bottom (or black).
QPointF at(const char* square, bool whiteAtBottom = true)
{
    const int file = square[0] - 'a';
    const int rank = square[1] - '1';
    const int column = whiteAtBottom ? file : 7 - file;
    const int row = whiteAtBottom ? 7 - rank : rank;
    return { column * 50.0 + 25, row * 50.0 + 25 };
}

// x = 450 lies beyond the 400-pixel board.
const QPointF outside(450, 20);

// Board row 0 is rank 8; a null QChar means an empty square.
QChar pieceAt(const EditorDocument& doc, const char* square)
{
    const int column = square[0] - 'a';
    const int row = '8' - square[1];
    return doc.board().value(row).value(column);
}

// parse throws on bad JSON, so only valid texts go here; bad shapes are tested through the maps
// they decode to.
EditorDocument fromJson(const char* text) { return EditorDocument::fromStartMap(ordered_json::parse(text)); }

using EditorDocumentTest = zq::test::HeldModifierKeys;

// Defaults apply when a key is missing or of the wrong kind: the start placement, white at the
// bottom, no id, an empty title and "fr". Highlights and arrows are read from lists or from JSON
// texts of lists; an undecodable text, a non-list or one bad element leaves the whole list empty,
// as the row with arrows [valid, 3] shows. An empty fen stays empty.
TEST_F(EditorDocumentTest, StartMapIsReadWithItsDefaults)
{
    struct Row {
        const char* name;
        const char* map;
        const char* fen;
        bool orientation;
        std::optional<qint64> id;
        int highlights;
        int arrows;
        const char* title;
        const char* lang;
    } rows[] = {
        { "lang only", R"({"lang":"en"})", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", true, {}, 0, 0, "", "en" },
        { "nothing", R"({})", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", true, {}, 0, 0, "", "fr" },
        { "existing diagram as JSON texts",
            R"({"lang":"ru","fen":"8/8/8/4k3/8/8/8/4K3 w - - 0 1","orientation":false,"id":42,)"
            R"("highlights":"[{\"square\":\"e4\",\"color\":\"red\"}]",)"
            R"("arrows":"[{\"from\":\"e2\",\"to\":\"e4\",\"color\":\"blue\"}]","title":"Этюд — №1","description":"x"})",
            "8/8/8/4k3/8/8/8/4K3 w - - 0 1", false, 42, 1, 1, "Этюд — №1", "ru" },
        { "lists as lists", R"({"highlights":[{"square":"a1"},{"square":"b2","color":"pink"}],"arrows":[]})",
            "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", true, {}, 2, 0, "", "fr" },
        { "undecodable highlights", R"({"highlights":"[{","arrows":[{"from":"a1","to":"a2"}]})",
            "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", true, {}, 0, 1, "", "fr" },
        { "a non-list and a bad element", R"({"highlights":"{}","arrows":[{"from":"a1","to":"a2"},3]})",
            "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", true, {}, 0, 0, "", "fr" },
        { "square missing", R"({"highlights":[{"color":"red"}],"arrows":7})",
            "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", true, {}, 0, 0, "", "fr" },
        { "wrong kinds take defaults", R"({"lang":5,"fen":null,"orientation":"false","id":"7","title":["t"]})",
            "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", true, {}, 0, 0, "", "fr" },
        { "a fractional id is no id", R"({"id":7.5})", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", true, {}, 0, 0,
            "", "fr" },
        { "empty fen", R"({"fen":""})", "", true, {}, 0, 0, "", "fr" },
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const EditorDocument doc = fromJson(r.map);
        EXPECT_EQ(doc.fen(), QString::fromUtf8(r.fen));
        EXPECT_EQ(doc.fenFieldText(), doc.fen());
        // The board must always be the parse of fen(), whatever the map held.
        EXPECT_EQ(zq::boardToFen(doc.board()), zq::boardToFen(zq::parseFen(doc.fen())));
        EXPECT_EQ(doc.orientation(), r.orientation);
        EXPECT_EQ(doc.diagramId(), r.id);
        EXPECT_EQ(doc.highlights().size(), r.highlights);
        EXPECT_EQ(doc.arrows().size(), r.arrows);
        EXPECT_EQ(doc.title(), QString::fromUtf8(r.title));
        EXPECT_EQ(doc.lang(), QString::fromUtf8(r.lang));
        EXPECT_FALSE(doc.tool());
        EXPECT_EQ(doc.undoCount(), 0);
    }
    const EditorDocument unknownColour = fromJson(R"({"highlights":[{"square":"b2","color":"pink"}]})");
    // An unknown colour such as "pink" reads as green.
    EXPECT_EQ(unknownColour.highlights().at(0).color, HighlightColor::green);
    EXPECT_EQ(fromJson(R"({"fen":""})").board(), zq::parseFen(QString()));
}

// A fixed seed makes each failing map reproducible: 3000 maps, with each key present half the time
// and holding a random value, are read and written back and must never throw.
TEST_F(EditorDocumentTest, StartMapReaderSurvivesRandomValues)
{
    std::mt19937 random(20251216);
    // Passes itself as self, since a lambda cannot name itself for the recursion.
    const auto value = [&](int depth, auto& self) -> ordered_json {
        // Up to depth 2, choices 6 and 7 build lists and objects; from depth 3 only choices 0 to 5
        // remain, so the recursion ends there.
        switch (random() % (depth > 2 ? 6 : 8)) {
        case 0:
            return nullptr;
        case 1:
            return bool(random() % 2);
        case 2:
            return int(random()) - 1000;
        case 3:
            return double(random()) / 7.0;
        case 4: {
            std::string s;
            for (unsigned n = random() % 12; n > 0; --n)
                s += "[]{}\":,ae18\\x/ "[random() % 16];
            return s;
        }
        case 5:
            // A valid list text whose elements look like a highlight and an arrow, so the decoding
            // paths run too.
            return "[{\"square\":\"e4\"},{\"from\":\"a1\",\"to\":\"h8\",\"color\":\"red\"}]";
        case 6: {
            ordered_json list = ordered_json::array();
            for (unsigned n = random() % 4; n > 0; --n)
                list.push_back(self(depth + 1, self));
            return list;
        }
        default: {
            ordered_json object = ordered_json::object();
            const char* keys[] = { "square", "from", "to", "color" };
            for (unsigned n = random() % 4; n > 0; --n)
                object[keys[random() % 4]] = self(depth + 1, self);
            return object;
        }
        }
    };
    const char* keys[] = { "lang", "fen", "orientation", "id", "highlights", "arrows", "title" };
    for (int n = 0; n < 3000; ++n) {
        ordered_json map = ordered_json::object();
        for (const char* key : keys)
            if (random() % 2)
                map[key] = value(0, value);
        ASSERT_NO_THROW({
            const EditorDocument doc = EditorDocument::fromStartMap(map);
            EditorDocument::jsonText(doc.resultObject(true));
        }) << map.dump();
    }
    // A start map that is no object must not throw either.
    EXPECT_NO_THROW(EditorDocument::fromStartMap(ordered_json::array()));
    EXPECT_NO_THROW(EditorDocument::fromStartMap(ordered_json("text")));
}

// Sixty accepted edits leave fifty undo entries: undoing all of them lands on edit 10 (60 − 50),
// and redoing 20 reaches edit 30, the two counts always summing to 50.
TEST_F(EditorDocumentTest, UndoKeepsAtMostFiftyEntriesInBothStacks)
{
    EditorDocument doc;
    // Each k gives a different eight-part text, which typeFen accepts as a new edit.
    const auto edit = [](int k) { return QStringLiteral("8/8/8/8/8/8/8/%1").arg(k); };
    for (int k = 1; k <= 60; ++k)
        ASSERT_TRUE(doc.typeFen(edit(k)));
    EXPECT_EQ(doc.undoCount(), 50);
    for (int k = 0; k < 50; ++k)
        EXPECT_TRUE(doc.undo());
    EXPECT_EQ(doc.fen(), edit(10)) << "the state right after the tenth edit";
    EXPECT_EQ(doc.fenFieldText(), edit(10));
    EXPECT_FALSE(doc.undo());
    EXPECT_EQ(doc.undoCount(), 0);
    EXPECT_EQ(doc.redoCount(), 50);
    for (int k = 0; k < 20; ++k)
        doc.redo();
    EXPECT_EQ(doc.undoCount() + doc.redoCount(), 50);
    EXPECT_EQ(doc.fen(), edit(30));

    doc.undo();
    doc.flip();
    EXPECT_EQ(doc.redoCount(), 0) << "an edit after undo empties redo";
    EXPECT_FALSE(doc.redo());

    EditorDocument start;
    start.startPosition();
    EXPECT_EQ(start.undoCount(), 1) << "an edit that changes nothing still pushes";
    start.selectPiece(QStringLiteral("K"));
    start.setTitle(QStringLiteral("t"));
    EXPECT_EQ(start.undoCount(), 1) << "tools and the title are not edits";
}

// clear and flip are two undo entries; two undos restore the whole snapshot, including the red a1
// highlight and black at the bottom.
TEST_F(EditorDocumentTest, UndoRestoresAnnotationsAndOrientation)
{
    EditorDocument doc = fromJson(R"({"highlights":[{"square":"a1","color":"red"}],"orientation":false})");
    const auto before = doc.snapshot();
    doc.clear();
    doc.flip();
    EXPECT_EQ(doc.fen(), QStringLiteral("8/8/8/8/8/8/8/8"));
    EXPECT_TRUE(doc.highlights().isEmpty());
    doc.undo();
    doc.undo();
    EXPECT_EQ(doc.snapshot(), before);
    // K on e1 shows that the default start placement came back.
    EXPECT_EQ(pieceAt(doc, "e1"), QLatin1Char('K'));
}

// A piece tool on a square holding the same letter empties it, another piece is replaced, and an
// empty square gets the piece; the trash empties a square. A press that changes nothing (trash on
// an empty square, the hand, outside the board) returns false and pushes no undo entry.
TEST_F(EditorDocumentTest, LeftPressPlacesAndRemoves)
{
    struct Row {
        const char* name;
        const char* fen;
        std::optional<const char*> tool; // none: the hand
        QPointF point;
        const char* square;
        QChar after;
        bool pushed;
    } rows[] = {
        { "same letter empties", "8/8/8/8/8/8/4P3/8", "P", at("e2"), "e2", QChar(), true },
        { "other colour replaced", "8/8/8/8/8/8/4p3/8", "P", at("e2"), "e2", QLatin1Char('P'), true },
        { "empty square gets it", "8/8/8/8/8/8/8/8", "q", at("d5"), "d5", QLatin1Char('q'), true },
        { "trash empties", "8/8/8/8/8/8/4p3/8", "#trash", at("e2"), "e2", QChar(), true },
        { "trash on empty pushes nothing", "8/8/8/8/8/8/8/8", "#trash", at("e2"), "e2", QChar(), false },
        { "hand does nothing", "8/8/8/8/8/8/4P3/8", std::nullopt, at("e2"), "e2", QLatin1Char('P'), false },
        { "outside the board", "8/8/8/8/8/8/8/8", "K", outside, "h8", QChar(), false },
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EditorDocument doc = EditorDocument::fromStartMap({ { "fen", r.fen } });
        // Rows name the trash as "#trash"; it is compared with trashTool to choose selectTrash
        // over selectPiece.
        if (r.tool && QString::fromLatin1(*r.tool) == EditorDocument::trashTool)
            doc.selectTrash();
        else if (r.tool)
            doc.selectPiece(QString::fromLatin1(*r.tool));
        const bool changed = doc.leftPress(r.point, side);
        EXPECT_EQ(changed, r.pushed);
        EXPECT_EQ(pieceAt(doc, r.square), r.after);
        EXPECT_EQ(doc.undoCount(), r.pushed ? 1 : 0);
        if (r.pushed) {
            // After a change, fen() is rewritten from the grid rather than kept as typed.
            EXPECT_EQ(doc.fen(), zq::boardToFen(doc.board())) << "rewritten from the grid";
            EXPECT_EQ(doc.fenFieldText(), doc.fen());
        } else {
            EXPECT_EQ(doc.fen(), QString::fromLatin1(r.fen));
        }
    }
    // With black at the bottom, the point at("c3", false) must still land on c3.
    EditorDocument flipped = EditorDocument::fromStartMap({ { "fen", "8/8/8/8/8/8/8/8" }, { "orientation", false } });
    flipped.selectPiece(QStringLiteral("N"));
    flipped.leftPress(at("c3", false), side);
    EXPECT_EQ(pieceAt(flipped, "c3"), QLatin1Char('N')) << "black at the bottom maps points the other way";
}

// Hand drags from the start position: a drop on another square moves the piece, capturing what is
// there (e2 to e7), a drop outside deletes it, and a drop anywhere inside its own square, here 10
// pixels off centre, changes nothing. Drags from an empty square or with a piece tool never start.
TEST_F(EditorDocumentTest, HandDragMovesDeletesOrDoesNothing)
{
    struct Row {
        const char* name;
        bool pieceTool;
        const char* from;
        QPointF drop;
        bool started;
        const char* fenAfter;
        int undo;
    } rows[] = {
        { "moves and captures", false, "e2", at("e7"), true, "rnbqkbnr/ppppPppp/8/8/8/8/PPPP1PPP/RNBQKBNR", 1 },
        { "dropped outside deletes", false, "e2", outside, true, "rnbqkbnr/pppppppp/8/8/8/8/PPPP1PPP/RNBQKBNR", 1 },
        { "dropped on its square", false, "e2", at("e2") + QPointF(10, 10), true,
            "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", 0 },
        { "an empty square starts nothing", false, "e4", at("e5"), false, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR",
            0 },
        { "a piece tool drags nothing", true, "e2", at("e4"), false, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", 0 },
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EditorDocument doc;
        if (r.pieceTool)
            doc.selectPiece(QStringLiteral("Q"));
        EXPECT_EQ(doc.dragStart(at(r.from), side), r.started);
        // Mid-drag the origin (board row 6, column 4 for e2) shows empty in displayedFen(), while
        // fen() stays unchanged until the drop.
        doc.dragUpdate(QPointF(200, 200));
        if (r.started) {
            EXPECT_TRUE(doc.isDragging());
            EXPECT_EQ(doc.dragPosition(), QPointF(200, 200));
            EXPECT_EQ(zq::parseFen(doc.displayedFen()).value(6).value(4), QChar()) << "the origin shows empty";
            EXPECT_EQ(doc.fen(), EditorDocument::startPlacement);
        }
        doc.dragUpdate(r.drop);
        doc.dragEnd(side);
        EXPECT_FALSE(doc.isDragging());
        EXPECT_EQ(doc.fen(), QString::fromLatin1(r.fenAfter));
        EXPECT_EQ(doc.undoCount(), r.undo);
    }
    // A cancelled drag ends as nothing: dragEnd returns false and no entry is pushed.
    EditorDocument cancelled;
    cancelled.dragStart(at("g1"), side);
    cancelled.cancelDrag();
    EXPECT_FALSE(cancelled.dragEnd(side));
    EXPECT_EQ(cancelled.displayedFen(), EditorDocument::startPlacement);
    EXPECT_EQ(cancelled.undoCount(), 0);
}

// Each step is a right press, pointer moves and a release with keys held. A plain click toggles a
// green highlight; the key set {false, true, false} turns green into blue, and a further such
// click removes it; with all three held the release draws red. A drag gives an arrow to the last
// square other than its start that the pointer visited, so returning to e2 keeps e2 to e4; moves
// that only leave the board give a highlight. The same arrow twice removes it, and every release
// pushes one entry.
TEST_F(EditorDocumentTest, RightButtonTogglesHighlightsAndArrows)
{
    struct Step {
        ModifierKeys keys;
        const char* from;
        std::vector<QPointF> moves;
        QPointF release;
    };
    struct Row {
        const char* name;
        std::vector<Step> steps;
        QString highlights; // JSON text
        QString arrows;
    } rows[] = {
        { "a click is green", { { {}, "e4", {}, at("e4") } }, R"([{"square":"e4","color":"green"}])", "[]" },
        { "Ctrl turns green blue", { { {}, "e4", {}, at("e4") }, { { false, true, false }, "e4", {}, at("e4") } },
            R"([{"square":"e4","color":"blue"}])", "[]" },
        { "a second Ctrl click removes",
            { { {}, "e4", {}, at("e4") }, { { false, true, false }, "e4", {}, at("e4") },
                { { false, true, false }, "e4", {}, at("e4") } },
            "[]", "[]" },
        { "drag back onto the start keeps the arrow", { { {}, "e2", { at("e3"), at("e4"), at("e2") }, at("e2") } },
            "[]", R"([{"from":"e2","to":"e4","color":"green"}])" },
        { "Alt wins over Ctrl at the release", { { { true, true, true }, "g1", { at("f3") }, at("f3") } }, "[]",
            R"([{"from":"g1","to":"f3","color":"red"}])" },
        { "moves outside only: a highlight", { { {}, "a1", { outside }, outside } },
            R"([{"square":"a1","color":"green"}])", "[]" },
        { "the same arrow twice removes it",
            { { {}, "e2", { at("e4") }, at("e4") }, { {}, "e2", { at("e4") }, at("e4") } }, "[]", "[]" },
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EditorDocument doc;
        for (const Step& step : r.steps) {
            hold(step.keys);
            doc.rightDown(at(step.from), side);
            for (const QPointF& p : step.moves)
                doc.rightMove(p, side);
            EXPECT_TRUE(doc.rightUp(step.release, side));
            EXPECT_FALSE(doc.isRightGesture());
        }
        EXPECT_EQ(zq::SquareHighlight::listToJsonText(doc.highlights()), r.highlights);
        EXPECT_EQ(zq::ArrowAnnotation::listToJsonText(doc.arrows()), r.arrows);
        EXPECT_EQ(doc.undoCount(), int(r.steps.size()));
        // Clears the held keys so they do not leak into the next row.
        hold({});
    }

    // The preview arrow takes its colour from the keys held when it is read, not at the press:
    // holding keys after the move turns it yellow, and arrows() stays empty until the release.
    EditorDocument preview;
    preview.rightDown(at("b1"), side);
    preview.rightMove(at("c3"), side);
    hold({ false, false, true });
    ASSERT_EQ(preview.displayedArrows().size(), 1);
    EXPECT_EQ(preview.displayedArrows().at(0).color, ArrowColor::yellow) << "the preview follows the keys";
    EXPECT_TRUE(preview.arrows().isEmpty());
    preview.rightCancel();
    EXPECT_FALSE(preview.rightUp(at("c3"), side)) << "a cancelled gesture releases nothing";
    EXPECT_TRUE(preview.displayedArrows().isEmpty());
    EXPECT_EQ(preview.undoCount(), 0);
    preview.rightDown(outside, side);
    EXPECT_FALSE(preview.isRightGesture()) << "a press outside the board starts nothing";
}

// The rows show a cycle: hand, K, Q, …, P, k, …, p, then back to the hand. The trash is outside
// that cycle; from it, +1 gives K and −1 gives the hand.
TEST_F(EditorDocumentTest, WheelStepsThroughTheTools)
{
    struct Row {
        std::optional<const char*> from; // none: the hand
        int step;
        std::optional<const char*> to;
    } rows[] = {
        { std::nullopt, 1, "K" },
        { std::nullopt, -1, "p" },
        { "p", 1, std::nullopt },
        { "K", -1, std::nullopt },
        { "K", 1, "Q" },
        { "P", 1, "k" },
        { "k", -1, "P" },
        { "#trash", 1, "K" },
        { "#trash", -1, std::nullopt },
    };
    for (const auto& r : rows) {
        EditorDocument doc;
        if (r.from && QString::fromLatin1(*r.from) == EditorDocument::trashTool)
            doc.selectTrash();
        else if (r.from)
            doc.selectPiece(QString::fromLatin1(*r.from));
        doc.scrollTool(r.step);
        const std::optional<QString> expected
            = r.to ? std::optional<QString>(QString::fromLatin1(*r.to)) : std::nullopt;
        EXPECT_EQ(doc.tool(), expected) << (r.from ? *r.from : "hand") << " " << r.step;
    }
    // Choosing the selected piece or the trash again returns to the hand.
    EditorDocument doc;
    doc.selectPiece(QStringLiteral("R"));
    doc.selectPiece(QStringLiteral("R"));
    EXPECT_FALSE(doc.tool()) << "a piece button twice gives the hand";
    doc.selectTrash();
    doc.selectTrash();
    EXPECT_FALSE(doc.tool());
}

// A typed text is taken when its placement, the part before the first space, splits into exactly
// eight parts at '/' and differs from the current fen; the parts need not describe pieces or a
// reachable board, and the accepted text becomes fen() verbatim. The field always shows what was
// typed.
TEST_F(EditorDocumentTest, TypedFenIsTakenWhenItHasEightRanks)
{
    struct Row {
        const char* name;
        const char* text;
        bool accepted;
    } rows[] = {
        { "full FEN kept as typed", "4k3/8/8/8/8/8/8/4K3 b - - 3 40", true },
        { "seven ranks", "8/8/8/8/8/8/8", false },
        { "nine ranks", "8/8/8/8/8/8/8/8/8", false },
        { "same as the document", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", false },
        { "eight parts without pieces", "x/y/z/-/-/-/-/-", true },
        { "a board no game can reach", "krQQQQQQ/r1Q4Q/QQ5Q/Q6Q/Q6Q/Q6Q/Q6Q/QQQQQQQK w - - 0 1", true },
        { "slashes after the first space do not count", "8/8/8 /8/8/8/8/8", false },
        { "empty", "", false },
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EditorDocument doc;
        const QString text = QString::fromLatin1(r.text);
        EXPECT_EQ(doc.typeFen(text), r.accepted);
        EXPECT_EQ(doc.fenFieldText(), text) << "the field keeps what was typed";
        EXPECT_EQ(doc.fen(), r.accepted ? text : EditorDocument::startPlacement);
        EXPECT_EQ(doc.undoCount(), r.accepted ? 1 : 0);
    }
    EditorDocument keystrokes;
    int accepted = 0;
    const QString target = QStringLiteral("8/8/8/8/8/8/8/8");
    // Typing the empty board one character at a time: the first accepted prefix is
    // "8/8/8/8/8/8/8/", because its empty last part still counts as one of eight.
    for (int n = 1; n <= target.size(); ++n)
        accepted += keystrokes.typeFen(target.left(n));
    EXPECT_EQ(accepted, 2) << "\"8/8/8/8/8/8/8/\" and \"8/8/8/8/8/8/8/8\"";
    EXPECT_EQ(keystrokes.undoCount(), 2);
}

// Only the first line counts, trimmed, and it must be accepted like a typed FEN; other lines,
// blank or empty text, seven ranks and plain words are refused. A paste never touches the
// annotations.
TEST_F(EditorDocumentTest, PasteTakesTheFirstLineWhenItIsAFen)
{
    struct Row {
        const char* name;
        const char* clipboard;
        const char* fen; // nullptr: unchanged
    } rows[] = {
        { "two lines", "  4k3/8/8/8/8/8/8/4K3 w - - 0 1 \nsecond line", "4k3/8/8/8/8/8/8/4K3 w - - 0 1" },
        { "first line no FEN", "hello\n4k3/8/8/8/8/8/8/4K3", nullptr },
        { "blank", " \n\t", nullptr },
        { "empty", "", nullptr },
        { "seven ranks", "8/8/8/8/8/8/8", nullptr },
        { "Cyrillic text", "Ферзь на е4", nullptr },
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EditorDocument doc = fromJson(R"({"highlights":[{"square":"a1"}]})");
        const bool pasted = doc.paste(QString::fromUtf8(r.clipboard));
        EXPECT_EQ(pasted, r.fen != nullptr);
        EXPECT_EQ(doc.fen(), r.fen ? QString::fromLatin1(r.fen) : EditorDocument::startPlacement);
        EXPECT_EQ(doc.fenFieldText(), doc.fen());
        EXPECT_EQ(doc.undoCount(), pasted ? 1 : 0);
        EXPECT_EQ(doc.highlights().size(), 1) << "annotations stay";
    }
}

// startPosition, flip, clearAnnotations and clear each push one entry, four in all.
TEST_F(EditorDocumentTest, Commands)
{
    EditorDocument doc = fromJson(R"({"fen":"8/8/8/8/8/8/8/8 w - - 0 1","orientation":false,)"
                                  R"("highlights":[{"square":"a1"}],"arrows":[{"from":"a1","to":"a2"}]})");
    doc.startPosition();
    EXPECT_EQ(doc.fen(), EditorDocument::startPlacement);
    EXPECT_FALSE(doc.orientation()) << "start position keeps orientation and annotations";
    EXPECT_EQ(doc.highlights().size(), 1);
    doc.flip();
    EXPECT_TRUE(doc.orientation());
    doc.clearAnnotations();
    EXPECT_TRUE(doc.highlights().isEmpty());
    EXPECT_TRUE(doc.arrows().isEmpty());
    doc.clear();
    EXPECT_EQ(doc.fen(), QStringLiteral("8/8/8/8/8/8/8/8"));
    EXPECT_EQ(doc.fenFieldText(), doc.fen());
    EXPECT_EQ(doc.undoCount(), 4);
}

// The result holds the trimmed title, fen, highlights and arrows as JSON texts, orientation and
// then the id, in this key order; with no orientation in the start map it is true. The id appears
// only when asked for with true and when the document has one.
TEST_F(EditorDocumentTest, ResultObjectIsCompact)
{
    EditorDocument edited = fromJson(R"({"id":12,"title":"  Étude  ","fen":"8/8/8/8/8/8/8/8 w - - 0 1",)"
                                     R"("highlights":[{"square":"e4","color":"yellow"}],)"
                                     R"("arrows":[{"from":"e2","to":"e4","color":"red"}]})");
    EXPECT_EQ(EditorDocument::jsonText(edited.resultObject(true)),
        QString::fromUtf8(
            R"({"title":"Étude","fen":"8/8/8/8/8/8/8/8 w - - 0 1",)"
            R"("highlights":"[{\"square\":\"e4\",\"color\":\"yellow\"}]",)"
            R"("arrows":"[{\"from\":\"e2\",\"to\":\"e4\",\"color\":\"red\"}]","orientation":true,"id":12})"));
    EXPECT_FALSE(edited.resultObject(false).contains("id")) << "save-extra never sends the id";

    EditorDocument fresh;
    fresh.setTitle(QStringLiteral("x"));
    const auto result = fresh.resultObject(true);
    EXPECT_FALSE(result.contains("id")) << "a new diagram has none";
    EXPECT_EQ(result["highlights"], "[]") << "a text, not a list";
    EXPECT_EQ(result["arrows"], "[]");
    EXPECT_FALSE(result.contains("description"));

    // A lone high surrogate, which cannot be encoded as UTF-8, must not make jsonText throw; the
    // rest of the title survives.
    fresh.setTitle(QString(QChar(0xD800)) + QStringLiteral("abc"));
    QString text;
    EXPECT_NO_THROW(text = EditorDocument::jsonText(fresh.resultObject(true))) << "a lone surrogate is replaced";
    EXPECT_TRUE(text.contains(QStringLiteral("abc")));
    // Invalid UTF-8 bytes inside a JSON value must not throw either.
    EXPECT_NO_THROW(EditorDocument::jsonText(ordered_json(std::string("\xFF\xFE bad"))));
}

// A title that trims to empty, including newlines and tabs, blocks saving; Cyrillic text is fine.
TEST_F(EditorDocumentTest, SaveNeedsATrimmedTitle)
{
    struct Row {
        const char* title;
        bool canSave;
    } rows[] = { { "", false }, { "   ", false }, { "\n\t", false }, { " a ", true }, { "Партия", true } };
    for (const auto& r : rows) {
        EditorDocument doc;
        doc.setTitle(QString::fromUtf8(r.title));
        EXPECT_EQ(doc.canSave(), r.canSave) << r.title;
    }
}

// The rows fit a board side of the height minus 60, or minus 100 with a game, kept between 200 and
// 500: 563 gives 500 (capped from 503), or 463 with a game. Piece buttons fit (side − 101) / 12
// with a floor of 14: (500 − 101) / 12 = 33.25 and (269 − 101) / 12 = 14.
TEST_F(EditorDocumentTest, BoardAndPaletteSizes)
{
    struct Row {
        double height;
        bool game;
        double side;
        double piece;
    } rows[] = {
        { 563, false, 500, 33.25 },
        { 563, true, 463, 30.1667 },
        { 260, false, 200, 14 },
        { 100, true, 200, 14 },
        { 2000, false, 500, 33.25 },
        { 329, false, 269, 14 },
    };
    for (const auto& r : rows) {
        const double s = EditorDocument::boardSide(r.height, r.game);
        EXPECT_DOUBLE_EQ(s, r.side) << r.height << (r.game ? " with a game" : "");
        EXPECT_NEAR(EditorDocument::pieceButtonSide(s), r.piece, 1e-4) << r.height;
    }
}

// ---- a loaded game, built by hand ----

using zq::test::openingGame;

// The game has three plies labelled 1.e4, 1…e5 and 2.Nf3. An empty or blank title follows the
// current ply's label, with the translated start label at ply 0; goTo clamps 99 to 3 and −4 to 0.
// An own title or one typed while stepping stays, until markSavedExtra records it; after that the
// next step goes back to the automatic label. Stepping pushes nothing.
TEST_F(EditorDocumentTest, SteppingReplacesTheDocumentAndSetsAutomaticTitles)
{
    const QString initial = zq::tr(QStringLiteral("editor_pgn_initial"), QStringLiteral("en"));
    struct Step {
        int goTo;
        const char* typed; // typed into the title before the step; nullptr: nothing typed
        bool savedExtra; // a save-extra with the title before the step
        int ply;
        QString title;
    };
    struct Row {
        const char* name;
        const char* startTitle;
        std::vector<Step> steps;
    } rows[] = {
        { "empty title follows the moves", "",
            { { 1, nullptr, false, 1, QStringLiteral("1.e4") }, { 2, nullptr, false, 2, QString::fromUtf8("1…e5") },
                { 99, nullptr, false, 3, QStringLiteral("2.Nf3") }, { -4, nullptr, false, 0, initial } } },
        { "an own title stays", "Partie Müller",
            { { 1, nullptr, false, 1, QStringLiteral("Partie Müller") },
                { 3, nullptr, false, 3, QStringLiteral("Partie Müller") } } },
        { "a title typed while stepping stays, until saved extra", "",
            { { 1, "Mon titre", false, 1, QStringLiteral("Mon titre") },
                { 2, nullptr, false, 2, QStringLiteral("Mon titre") },
                { 3, nullptr, true, 3, QStringLiteral("2.Nf3") } } },
        { "a title of spaces counts as empty", "   ", { { 1, nullptr, false, 1, QStringLiteral("1.e4") } } },
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EditorDocument doc = EditorDocument::fromStartMap({ { "lang", "en" }, { "title", r.startTitle } });
        ASSERT_TRUE(doc.importGame(openingGame()));
        EXPECT_EQ(doc.ply(), 0);
        EXPECT_EQ(doc.fen(), openingGame().fens[0]);
        const QString startTitle = QString::fromUtf8(r.startTitle);
        EXPECT_EQ(doc.title(), startTitle.trimmed().isEmpty() ? initial : startTitle);
        for (const Step& step : r.steps) {
            if (step.typed)
                doc.setTitle(QString::fromUtf8(step.typed));
            if (step.savedExtra)
                doc.markSavedExtra(doc.title().trimmed());
            doc.goTo(step.goTo);
            EXPECT_EQ(doc.ply(), step.ply);
            EXPECT_EQ(doc.fen(), openingGame().fens[step.ply]);
            EXPECT_EQ(doc.fenFieldText(), doc.fen());
            EXPECT_EQ(doc.title(), step.title) << "step to " << step.goTo;
        }
        EXPECT_EQ(doc.undoCount(), 1) << "only the import pushes";
    }
}

// The bar shows the ply label, a middle dot and ply/count. Going to the current ply again reloads
// it and drops the e4 highlight drawn there.
TEST_F(EditorDocumentTest, GameBarUndoAndExit)
{
    EditorDocument doc = fromJson(R"({"lang":"en","fen":"8/8/8/8/8/8/8/8","highlights":[{"square":"a1"}]})");
    doc.importGame(openingGame());
    EXPECT_EQ(doc.gameBarText(), QStringLiteral("Starting position  \u00B7  0/3"));
    doc.goTo(3);
    doc.rightDown(at("e4"), side);
    doc.rightUp(at("e4"), side);
    doc.goTo(3);
    EXPECT_TRUE(doc.highlights().isEmpty()) << "the current ply again drops the annotations drawn on it";
    EXPECT_EQ(doc.gameBarText(), QStringLiteral("2.Nf3  \u00B7  3/3"));

    // Undo affects only the document: the game and its ply are left as they were.
    EditorDocument undone = fromJson(R"({"fen":"8/8/8/8/8/8/8/8","highlights":[{"square":"a1"}]})");
    undone.importGame(openingGame());
    undone.goTo(2);
    ASSERT_TRUE(undone.undo());
    EXPECT_EQ(undone.fen(), QStringLiteral("8/8/8/8/8/8/8/8")) << "undo right after the import restores the document";
    EXPECT_EQ(undone.highlights().size(), 1);
    EXPECT_TRUE(undone.game()) << "the game stays loaded";
    EXPECT_EQ(undone.ply(), 2);

    undone.exitGame();
    EXPECT_FALSE(undone.game());
    EXPECT_EQ(undone.fen(), QStringLiteral("8/8/8/8/8/8/8/8")) << "closing the game keeps the document";
    undone.goTo(1);
    EXPECT_EQ(undone.fen(), QStringLiteral("8/8/8/8/8/8/8/8")) << "no game, no stepping";

    // 41 positions, one before each of 40 moves, with labels m1 to m40; ply 3 shows "m3".
    zq::ParsedPgn long40;
    for (int i = 0; i <= 40; ++i)
        long40.fens << QStringLiteral("8/8/8/8/8/8/8/8 w - - 0 1");
    for (int i = 0; i < 40; ++i)
        long40.labels << QStringLiteral("m%1").arg(i + 1);
    EditorDocument bar;
    bar.importGame(long40);
    bar.goTo(3);
    EXPECT_EQ(bar.gameBarText(), QStringLiteral("m3  \u00B7  3/40"));
    // An empty game is refused, and the loaded one keeps its ply 3.
    EXPECT_FALSE(bar.importGame(zq::ParsedPgn {})) << "a game without positions is refused";
    EXPECT_EQ(bar.ply(), 3);
}

} // namespace
