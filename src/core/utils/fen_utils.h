#pragma once

#include <QChar>
#include <QList>
#include <QString>

namespace zq {

/// Rows of squares; row 0 is rank 8, square 0 of a row is file a. An empty square is a null QChar, a piece
/// is its FEN letter (KQRBNP white, kqrbnp black).
using Board = QList<QList<QChar>>;

/// The longest FEN text a diagram may store. A real FEN stays under 100 characters; the editor receives
/// the stored text on its command line, which the system bounds.
constexpr qsizetype maxStoredFenLength = 256;

/// Whether the text begins with a FEN piece-placement field: 8 ranks, each 1 to 8 piece letters or digits 1-8
/// covering exactly 8 squares. Later fields and legality are not looked at.
bool looksLikeFen(const QString& text);

/// Reads the placement field (up to the first " "). Never fails: an unknown character is one empty square,
/// short rows are padded to 8 squares, missing rows added up to 8; longer rows and extra rows are kept.
Board parseFen(const QString& text);

/// The placement field of a board: every row, squares 0 to 7 of each (missing squares count as empty).
QString boardToFen(const Board& board);

} // namespace zq
