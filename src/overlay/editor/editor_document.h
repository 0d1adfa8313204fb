#pragma once

#include "core/chess/pgn_reader.h"
#include "core/models/arrow_annotation.h"
#include "core/models/square_highlight.h"
#include "core/utils/fen_utils.h"

#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>

namespace zq::ui {

/// One undo or redo entry. The title, the tool and the loaded game are not part of it.
struct EditorSnapshot {
    QString fen;
    QList<zq::SquareHighlight> highlights;
    QList<zq::ArrowAnnotation> arrows;
    bool orientation = true;

    friend bool operator==(const EditorSnapshot&, const EditorSnapshot&) = default;
};

/// The board editor's document and editing rules, free of widgets: the views forward pointer, wheel,
/// keyboard and field events here and draw what it holds. Points are board coordinates of a board drawn
/// with side `side`. Modifier colours come from zq::currentModifierKeys().
class EditorDocument {
public:
    static constexpr int undoLimit = 50;
    static inline const QString startPlacement = QStringLiteral("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR");
    static inline const QString trashTool = QStringLiteral("#trash");
    /// The wheel's order: white K Q R B N P, then black k q r b n p.
    static const QStringList& toolOrder();

    /// A new diagram: the start position, white at the bottom, no annotations, no title, language "fr".
    EditorDocument();
    /// Reads the start map once ("lang", "fen", "orientation", "id", "highlights", "arrows", "title"); a
    /// missing or wrongly typed value takes its default, and an unreadable annotation list is empty.
    static EditorDocument fromStartMap(const nlohmann::ordered_json& args);

    // ---- the document ----
    const QString& fen() const { return m_fen; }
    const zq::Board& board() const { return m_board; }
    bool orientation() const { return m_orientation; }
    const QList<zq::SquareHighlight>& highlights() const { return m_highlights; }
    const QList<zq::ArrowAnnotation>& arrows() const { return m_arrows; }
    std::optional<qint64> diagramId() const { return m_diagramId; }
    const QString& lang() const { return m_lang; }
    /// What the FEN field shows: the document's FEN after the editor's own writes, what was typed otherwise.
    const QString& fenFieldText() const { return m_fenField; }
    const QString& title() const { return m_title; }
    /// The title field's text as the user typed it.
    void setTitle(const QString& title) { m_title = title; }
    bool canSave() const { return !m_title.trimmed().isEmpty(); }

    // ---- undo ----
    EditorSnapshot snapshot() const;
    void pushUndo();
    bool undo();
    bool redo();
    int undoCount() const { return int(m_undo.size()); }
    int redoCount() const { return int(m_redo.size()); }

    // ---- tools ----
    /// None: the hand; a piece letter; or trashTool.
    const std::optional<QString>& tool() const { return m_tool; }
    /// A piece button: selects the letter, or the hand when it is already the tool.
    void selectPiece(const QString& letter);
    void selectHand() { m_tool.reset(); }
    /// The trash button: selects the trash, or the hand when it already is the tool.
    void selectTrash();
    /// The wheel: +1 is a turn downwards, -1 upwards.
    void scrollTool(int step);

    // ---- board gestures ----
    std::optional<QString> squareAt(QPointF point, double side) const;
    /// A left press that did not become a drag. True when the document changed.
    bool leftPress(QPointF point, double side);
    /// Starts a hand drag on a piece; false when none starts (other tool, outside, empty square).
    bool dragStart(QPointF point, double side);
    void dragUpdate(QPointF point);
    /// Drops the dragged piece on the square under the last position (outside the board deletes it).
    bool dragEnd(double side);
    void cancelDrag();
    bool isDragging() const { return m_dragPiece.has_value() && m_dragFrom.has_value() && m_dragPosition.has_value(); }
    std::optional<QString> dragPiece() const { return m_dragPiece; }
    std::optional<QPointF> dragPosition() const { return m_dragPosition; }

    void rightDown(QPointF point, double side);
    void rightMove(QPointF point, double side);
    /// Any release while a right gesture is under way: toggles a highlight or an arrow.
    bool rightUp(QPointF point, double side);
    void rightCancel();
    bool isRightGesture() const { return m_rightFrom.has_value(); }

    /// What the board draws: during a hand drag the origin square is empty; a right drag adds its preview arrow.
    QString displayedFen() const;
    QList<zq::ArrowAnnotation> displayedArrows() const;

    // ---- commands ----
    void flip();
    void clear();
    void clearAnnotations();
    void startPosition();
    /// A user's edit of the FEN field: accepted when the placement has 8 ranks and the text differs from the
    /// document's FEN. The field keeps the typed text either way.
    bool typeFen(const QString& text);
    /// Ctrl+V with the clipboard's text: its first line, when it looks like a FEN.
    bool paste(const QString& clipboardText);

    // ---- results ----
    /// {"title", "fen", "highlights", "arrows", "orientation"[, "id"]}: the annotations as compact JSON texts.
    nlohmann::ordered_json resultObject(bool withId) const;
    /// Compact JSON; text that is not valid UTF-8 is replaced, never thrown.
    static QString jsonText(const nlohmann::ordered_json& value);

    // ---- a loaded game ----
    const std::optional<zq::ParsedPgn>& game() const { return m_game; }
    int ply() const { return m_ply; }
    int plyCount() const { return m_game ? int(m_game->labels.size()) : 0; }
    const QString& lastAutoTitle() const { return m_lastAutoTitle; }
    /// Pushes undo, loads the game and shows its first position. A game without positions is refused.
    bool importGame(const zq::ParsedPgn& game);
    /// Shows the position after `ply` half-moves (clamped), dropping annotations and edits made on it.
    void goTo(int ply);
    void exitGame() { m_game.reset(); }
    /// The label of the shown position: the initial-position text at ply 0, else the last move's label.
    QString plyLabel() const;
    /// The game bar's text: label, "  ·  ", ply, "/", half-moves.
    QString gameBarText() const;
    /// After a save-extra with this title: the next step may replace it again.
    void markSavedExtra(const QString& title) { m_lastAutoTitle = title; }

    // ---- layout ----
    /// The board's side for the height H of the board area.
    static double boardSide(double areaHeight, bool withGame);
    /// The side of a piece button of the palette.
    static double pieceButtonSide(double boardSide);

private:
    void applySnapshot(const EditorSnapshot& entry);
    void setFenFromBoard();
    void applyGamePosition();

    QString m_lang = QStringLiteral("fr");
    QString m_fen = startPlacement;
    QString m_fenField = startPlacement;
    QString m_title;
    zq::Board m_board;
    bool m_orientation = true;
    QList<zq::SquareHighlight> m_highlights;
    QList<zq::ArrowAnnotation> m_arrows;
    std::optional<qint64> m_diagramId;
    std::optional<QString> m_tool;
    QList<EditorSnapshot> m_undo;
    QList<EditorSnapshot> m_redo;

    std::optional<QString> m_rightFrom;
    std::optional<QString> m_rightTo;
    bool m_rightMoved = false;
    std::optional<QString> m_dragPiece;
    std::optional<QString> m_dragFrom;
    std::optional<QPointF> m_dragPosition;

    std::optional<zq::ParsedPgn> m_game;
    int m_ply = 0;
    QString m_lastAutoTitle;
};

} // namespace zq::ui
