/*
 * Keeps the diagram's FEN text and its parsed board side by side, along with highlights, arrows,
 * orientation, the selected tool and an optional loaded game. Edits push an undo snapshot before
 * changing anything, and then either rebuild the FEN from the board or reparse the board from the
 * FEN, so the two stay in step. Gestures come in call sequences: dragStart, dragUpdate and dragEnd
 * for the hand, and rightDown, rightMove and rightUp for annotations. The displayed accessors show
 * a gesture in progress without storing it. resultObject turns the document into the reply JSON,
 * with the annotation lists nested as JSON texts.
 */
#include "overlay/editor/editor_document.h"

#include "core/constants/window_messages.h"
#include "core/l10n/tr.h"
#include "core/utils/board_interaction.h"

#include <algorithm>
#include <cmath>

namespace zq::ui {

namespace {
    using nlohmann::ordered_json;

    // Returns a shared null value when the input is not an object or lacks the key, so callers can
    // test the value's type without a separate presence check.
    const ordered_json& member(const ordered_json& object, const char* key)
    {
        static const ordered_json none;
        if (!object.is_object())
            return none;
        const auto it = object.find(key);
        return it == object.end() ? none : *it;
    }

    // Accepts either a JSON text held in a string or a JSON array; any other type, including null
    // for a missing key, gives an empty list.
    template <typename T> QList<T> readList(const ordered_json& value)
    {
        try {
            if (value.is_string())
                return T::listFromJsonText(QString::fromStdString(value.get<std::string>()));
            if (value.is_array())
                return T::listFromJson(value);
        } catch (...) {
            // One unreadable element drops the whole list: a half-read list would save as a different diagram.
        }
        return {};
    }

    /// Grid cell of a square name: column = file − 'a', row = '8' − rank.
    std::optional<std::pair<int, int>> cellOf(const QString& square)
    {
        // Any other length, such as "e10" or an empty string, is not a square.
        if (square.size() != 2)
            return std::nullopt;
        // Example: "e4" gives column 'e' − 'a' = 4 and row '8' − '4' = 4; "a8" gives row 0, column
        // 0.
        const int column = square[0].unicode() - 'a';
        const int row = '8' - square[1].unicode();
        // Letters past 'h' or digits outside 1 to 8 (for example "i1" or "a9") land outside 0..7
        // and are rejected here.
        if (column < 0 || column > 7 || row < 0 || row > 7)
            return std::nullopt;
        return std::pair { row, column };
    }

    // A board with fewer rows than expected, or a short row, reads as an empty square instead of
    // indexing past the end.
    QChar pieceOn(const zq::Board& board, int row, int column)
    {
        if (row >= board.size() || column >= board[row].size())
            return QChar();
        return board[row][column];
    }

    // Grows the board with empty 8-cell rows and pads the row with null characters, so writing to
    // a cell that the parsed board lacks never goes out of range.
    void setPiece(zq::Board& board, int row, int column, QChar piece)
    {
        while (board.size() <= row)
            board.append(QList<QChar>(8));
        while (board[row].size() <= column)
            board[row].append(QChar());
        board[row][column] = piece;
    }
}

const QStringList& EditorDocument::toolOrder()
{
    // The same list validates selectPiece and drives scrollTool's stepping.
    static const QStringList order { QStringLiteral("K"), QStringLiteral("Q"), QStringLiteral("R"), QStringLiteral("B"),
        QStringLiteral("N"), QStringLiteral("P"), QStringLiteral("k"), QStringLiteral("q"), QStringLiteral("r"),
        QStringLiteral("b"), QStringLiteral("n"), QStringLiteral("p") };
    return order;
}

EditorDocument::EditorDocument()
    : m_board(zq::parseFen(startPlacement))
{
}

EditorDocument EditorDocument::fromStartMap(const ordered_json& args)
{
    EditorDocument doc;
    const auto text = [&](const char* key, const QString& fallback) {
        const ordered_json& v = member(args, key);
        return v.is_string() ? QString::fromStdString(v.get<std::string>()) : fallback;
    };
    // When "lang" is missing or is not a string, the language is "fr", matching the default
    // constructor.
    doc.m_lang = text(zq::MessageKey::lang, QStringLiteral("fr"));
    doc.m_fen = text(zq::EditorKey::fen, startPlacement);
    const ordered_json& orientation = member(args, zq::EditorKey::orientation);
    // Only a JSON boolean is read; a missing or wrongly typed value keeps white at the bottom.
    doc.m_orientation = orientation.is_boolean() ? orientation.get<bool>() : true;
    const ordered_json& id = member(args, zq::EditorKey::id);
    // Only an integer sets the id. Any other value leaves the document without one, so
    // resultObject never writes "id".
    if (id.is_number_integer())
        doc.m_diagramId = id.get<qint64>();
    doc.m_highlights = readList<zq::SquareHighlight>(member(args, zq::EditorKey::highlights));
    doc.m_arrows = readList<zq::ArrowAnnotation>(member(args, zq::EditorKey::arrows));
    doc.m_title = text(zq::EditorKey::title, QString());
    // The board is parsed from whichever FEN was chosen, the given one or the start placement.
    doc.m_board = zq::parseFen(doc.m_fen);
    doc.m_fenField = doc.m_fen;
    return doc;
}

// ---- undo ----

EditorSnapshot EditorDocument::snapshot() const { return { m_fen, m_highlights, m_arrows, m_orientation }; }

// Keeps at most undoLimit (50) entries by dropping the oldest. Any new edit empties the redo
// stack, so redo only follows undo.
void EditorDocument::pushUndo()
{
    m_undo.append(snapshot());
    while (m_undo.size() > undoLimit)
        m_undo.removeFirst();
    m_redo.clear();
}

bool EditorDocument::undo()
{
    if (m_undo.isEmpty())
        return false;
    // The current state goes onto the redo stack before the last undo entry is restored, so redo
    // can return to it.
    m_redo.append(snapshot());
    applySnapshot(m_undo.takeLast());
    return true;
}

bool EditorDocument::redo()
{
    if (m_redo.isEmpty())
        return false;
    m_undo.append(snapshot());
    applySnapshot(m_redo.takeLast());
    return true;
}

// The board is reparsed from the snapshot's FEN and the FEN field is reset to it; the title, tool
// and game are left as they are.
void EditorDocument::applySnapshot(const EditorSnapshot& entry)
{
    m_fen = entry.fen;
    m_board = zq::parseFen(entry.fen);
    m_highlights = entry.highlights;
    m_arrows = entry.arrows;
    m_orientation = entry.orientation;
    m_fenField = entry.fen;
}

void EditorDocument::setFenFromBoard()
{
    // Called after every direct board edit, so the FEN text and the FEN field follow the board.
    m_fen = zq::boardToFen(m_board);
    m_fenField = m_fen;
}

// ---- tools ----

void EditorDocument::selectPiece(const QString& letter)
{
    // An unknown letter is ignored and the current tool is kept.
    if (!toolOrder().contains(letter))
        return;
    if (m_tool == letter)
        m_tool.reset();
    else
        m_tool = letter;
}

void EditorDocument::selectTrash()
{
    if (m_tool == trashTool)
        m_tool.reset();
    else
        m_tool = trashTool;
}

// From the hand, +1 picks "K" and −1 picks "p".
void EditorDocument::scrollTool(int step)
{
    if (!m_tool) {
        m_tool = step > 0 ? toolOrder().first() : toolOrder().last();
        return;
    }
    // The trash counts as position −1, so +1 from the trash gives "K" and −1 gives −2, which is
    // the hand. Stepping past either end also returns to the hand: "p" then +1 gives 12, and "K"
    // then −1 gives −1.
    const int position = (*m_tool == trashTool ? -1 : int(toolOrder().indexOf(*m_tool))) + (step > 0 ? 1 : -1);
    if (position < 0 || position >= toolOrder().size())
        m_tool.reset();
    else
        m_tool = toolOrder().at(position);
}

// ---- board gestures ----

std::optional<QString> EditorDocument::squareAt(QPointF point, double side) const
{
    // A zero, negative or NaN side yields no square.
    if (!(side > 0))
        return std::nullopt;
    return zq::positionToSquare(m_orientation, point.x(), point.y(), side);
}

bool EditorDocument::leftPress(QPointF point, double side)
{
    if (!m_tool)
        return false;
    const auto square = squareAt(point, side);
    const auto cell = square ? cellOf(*square) : std::nullopt;
    if (!cell)
        return false;
    const auto [row, column] = *cell;
    const QChar current = pieceOn(m_board, row, column);
    if (*m_tool == trashTool) {
        // Trashing an empty square changes nothing and pushes no undo entry.
        if (current.isNull())
            return false;
        pushUndo();
        setPiece(m_board, row, column, QChar());
    } else {
        pushUndo();
        const QChar letter = m_tool->at(0);
        // Placing the selected letter on a square that already holds it removes it; any other
        // piece there is replaced.
        setPiece(m_board, row, column, current == letter ? QChar() : letter);
    }
    setFenFromBoard();
    return true;
}

bool EditorDocument::dragStart(QPointF point, double side)
{
    // Drags only start with the hand; while a piece or the trash is selected, left presses go
    // through leftPress.
    if (m_tool)
        return false;
    const auto square = squareAt(point, side);
    const auto cell = square ? cellOf(*square) : std::nullopt;
    if (!cell)
        return false;
    const QChar piece = pieceOn(m_board, cell->first, cell->second);
    if (piece.isNull())
        return false;
    m_dragPiece = QString(piece);
    m_dragFrom = square;
    m_dragPosition = point;
    return true;
}

void EditorDocument::dragUpdate(QPointF point)
{
    if (m_dragPiece)
        m_dragPosition = point;
}

bool EditorDocument::dragEnd(double side)
{
    if (!isDragging()) {
        cancelDrag();
        return false;
    }
    // The drag state is copied before cancelDrag clears it.
    const QString piece = *m_dragPiece;
    const QString from = *m_dragFrom;
    const auto target = squareAt(*m_dragPosition, side);
    cancelDrag();
    // Dropping on the origin square is no change and leaves the undo stack untouched. A drop
    // outside the board (no target) passes this test.
    if (target == from)
        return false;
    const auto origin = cellOf(from);
    if (!origin)
        return false;
    pushUndo();
    setPiece(m_board, origin->first, origin->second, QChar());
    // With no target the origin is emptied and nothing is placed, so dragging off the board
    // deletes the piece.
    if (const auto cell = target ? cellOf(*target) : std::nullopt)
        setPiece(m_board, cell->first, cell->second, piece.at(0));
    setFenFromBoard();
    return true;
}

void EditorDocument::cancelDrag()
{
    m_dragPiece.reset();
    m_dragFrom.reset();
    m_dragPosition.reset();
}

void EditorDocument::rightDown(QPointF point, double side)
{
    // A press outside the board starts no gesture, and the later move and release are ignored.
    if (const auto square = squareAt(point, side)) {
        m_rightFrom = square;
        m_rightTo.reset();
        m_rightMoved = false;
    }
}

void EditorDocument::rightMove(QPointF point, double side)
{
    if (!m_rightFrom)
        return;
    const auto square = squareAt(point, side);
    // Moving back onto the origin keeps the last other square as the target and keeps the moved
    // flag.
    if (!square || square == m_rightFrom)
        return;
    m_rightMoved = true;
    if (square != m_rightTo)
        m_rightTo = square;
}

bool EditorDocument::rightUp(QPointF point, double side)
{
    if (!m_rightFrom)
        return false;
    const QString from = *m_rightFrom;
    // The last square reached during the move takes precedence over the square under the release.
    const auto target = m_rightTo ? m_rightTo : squareAt(point, side);
    const bool moved = m_rightMoved;
    // The gesture is cleared first, so the preview arrow disappears whichever branch runs.
    rightCancel();
    pushUndo();
    // No movement, a release outside the board, or a return to the origin applies a highlight
    // click on the origin square; otherwise an arrow is applied in the colour of the keys held.
    if (!moved || !target || *target == from)
        zq::applyHighlightClick(m_highlights, from);
    else
        zq::applyArrowDrag(m_arrows, from, *target, zq::arrowColorFromModifiers());
    return true;
}

void EditorDocument::rightCancel()
{
    m_rightFrom.reset();
    m_rightTo.reset();
    m_rightMoved = false;
}

QString EditorDocument::displayedFen() const
{
    if (m_dragPiece && m_dragFrom) {
        if (const auto cell = cellOf(*m_dragFrom)) {
            // The origin is emptied on a copy only, so the dragged piece is drawn under the
            // pointer while m_board and m_fen stay unchanged until dragEnd.
            zq::Board copy = m_board;
            setPiece(copy, cell->first, cell->second, QChar());
            return zq::boardToFen(copy);
        }
    }
    return m_fen;
}

QList<zq::ArrowAnnotation> EditorDocument::displayedArrows() const
{
    QList<zq::ArrowAnnotation> arrows = m_arrows;
    // The preview arrow takes the modifier colour at the moment of drawing and is never stored.
    if (m_rightFrom && m_rightTo && *m_rightFrom != *m_rightTo)
        arrows.append({ *m_rightFrom, *m_rightTo, zq::arrowColorFromModifiers() });
    return arrows;
}

// ---- commands ----

void EditorDocument::flip()
{
    pushUndo();
    m_orientation = !m_orientation;
}

void EditorDocument::clear()
{
    pushUndo();
    // Empties the board and drops every annotation; the orientation is left as it is.
    m_board = zq::parseFen(QStringLiteral("8/8/8/8/8/8/8/8"));
    setFenFromBoard();
    m_highlights.clear();
    m_arrows.clear();
}

void EditorDocument::clearAnnotations()
{
    pushUndo();
    m_highlights.clear();
    m_arrows.clear();
}

void EditorDocument::startPosition()
{
    // Unlike clear, highlights and arrows are kept.
    pushUndo();
    m_fen = startPlacement;
    m_board = zq::parseFen(m_fen);
    m_fenField = m_fen;
}

bool EditorDocument::typeFen(const QString& text)
{
    // The field takes the typed text before any check, so rejected text stays visible.
    m_fenField = text;
    const QString placement = text.section(QLatin1Char(' '), 0, 0);
    // Only the number of ranks is checked: "8/8/8/8/8/8/8/8 w" is accepted and "8/8" is rejected.
    // Text equal to the current FEN pushes no undo entry.
    if (placement.split(QLatin1Char('/')).size() != 8 || text == m_fen)
        return false;
    pushUndo();
    // The full typed text, including any fields after the placement, becomes the document's FEN.
    m_fen = text;
    m_board = zq::parseFen(text);
    return true;
}

bool EditorDocument::paste(const QString& clipboardText)
{
    if (clipboardText.trimmed().isEmpty())
        return false;
    // Only the clipboard's first line, trimmed, is used; text that does not look like a FEN leaves
    // the document and the field unchanged.
    const QString line = clipboardText.section(QLatin1Char('\n'), 0, 0).trimmed();
    if (!zq::looksLikeFen(line))
        return false;
    pushUndo();
    m_fen = line;
    m_board = zq::parseFen(line);
    m_fenField = line;
    return true;
}

// ---- results ----

nlohmann::ordered_json EditorDocument::resultObject(bool withId) const
{
    ordered_json arrows = ordered_json::array();
    for (const auto& a : m_arrows)
        arrows.push_back(a.toJson());
    ordered_json highlights = ordered_json::array();
    for (const auto& h : m_highlights)
        highlights.push_back(h.toJson());
    ordered_json result = ordered_json::object();
    result[zq::EditorKey::title] = m_title.trimmed().toStdString();
    result[zq::EditorKey::fen] = m_fen.toStdString();
    // Highlights and arrows are written as JSON text strings, not arrays; readList accepts that
    // form when the map is read back.
    result[zq::EditorKey::highlights] = jsonText(highlights).toStdString();
    result[zq::EditorKey::arrows] = jsonText(arrows).toStdString();
    result[zq::EditorKey::orientation] = m_orientation;
    // The id is written only when it is requested and the start map supplied one.
    if (withId && m_diagramId)
        result[zq::EditorKey::id] = *m_diagramId;
    return result;
}

QString EditorDocument::jsonText(const nlohmann::ordered_json& value)
{
    // An indent of −1 gives single-line output; the replace handler substitutes invalid UTF-8
    // instead of throwing.
    return QString::fromStdString(value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

// ---- a loaded game ----

bool EditorDocument::importGame(const zq::ParsedPgn& game)
{
    if (game.fens.isEmpty())
        return false;
    pushUndo();
    m_game = game;
    // The game opens at ply 0, its first position.
    m_ply = 0;
    applyGamePosition();
    return true;
}

void EditorDocument::goTo(int ply)
{
    if (!m_game)
        return;
    // The range is 0 to plyCount, which counts labels. No undo entry is pushed for stepping.
    m_ply = std::clamp(ply, 0, plyCount());
    applyGamePosition();
}

void EditorDocument::applyGamePosition()
{
    // A hand-built game may hold fewer positions than labels; the last position stands for the missing ones.
    const int index = std::min(m_ply, int(m_game->fens.size()) - 1);
    m_fen = m_game->fens.at(index);
    m_board = zq::parseFen(m_fen);
    m_fenField = m_fen;
    // Annotations are dropped on every step, since they belonged to the position that was left.
    m_highlights.clear();
    m_arrows.clear();
    const QString typed = m_title.trimmed();
    // A title the user typed, differing from the last automatic one, is kept. An empty title, or
    // one still equal to the automatic title, is replaced by the new ply label.
    if (!typed.isEmpty() && typed != m_lastAutoTitle)
        return;
    m_title = plyLabel();
    m_lastAutoTitle = m_title;
}

QString EditorDocument::plyLabel() const
{
    if (m_ply == 0 || !m_game)
        return zq::tr(QStringLiteral("editor_pgn_initial"), m_lang);
    // Ply n shows the label of move n − 1; QList::value gives an empty string when no such label
    // exists.
    return m_game->labels.value(m_ply - 1);
}

QString EditorDocument::gameBarText() const
{
    // Gives, for example, the label, a middle dot, and "3/40" at ply 3 of 40.
    return plyLabel() + QStringLiteral("  \u00B7  ") + QString::number(m_ply) + QLatin1Char('/')
        + QString::number(plyCount());
}

// ---- layout ----

double EditorDocument::boardSide(double areaHeight, bool withGame)
{
    // Leaves 100 px for the game bar or 60 px without it, then clamps. For example, 700 px with a
    // game gives 600, clamped to 500; 250 px without a game gives 190, clamped to 200.
    return std::clamp(areaHeight - (withGame ? 100.0 : 60.0), 200.0, 500.0);
}

// Example: a board side of 500 gives 399 / 12 ≈ 33.25; a side of 200 gives 8.25, raised to 14.
double EditorDocument::pieceButtonSide(double boardSide) { return std::clamp((boardSide - 101.0) / 12.0, 14.0, 40.0); }

} // namespace zq::ui
