/*
 * Tests for reading the placement field of a FEN text into a Board of character rows, writing a
 * Board back to that field, and a quick check of whether a text looks like FEN. rowsOf turns a
 * parsed board into strings with '.' for each empty square, so failures print whole rows. parseFen
 * falls back to an empty 8x8 board on a text it rejects. boardToFen keeps the first eight squares
 * of a longer row and counts missing squares as empty.
 */
#include "core/utils/fen_utils.h"

#include "test_support.h"

#include <gtest/gtest.h>

// Readable QString values in failure messages.
namespace {

const char* const startPlacement = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR";

// Rows as texts: "." for an empty square.
QStringList rowsOf(const zq::Board& board)
{
    QStringList rows;
    for (const auto& row : board) {
        QString text;
        for (const QChar c : row)
            text += c.isNull() ? QChar(u'.') : c;
        rows.append(text);
    }
    return rows;
}

QStringList emptyRows(int count = 8) { return QStringList(count, QStringLiteral("........")); }

TEST(FenUtils, ParseFen)
{
    QStringList start = emptyRows();
    start[0] = QStringLiteral("rnbqkbnr");
    start[1] = QStringLiteral("pppppppp");
    start[6] = QStringLiteral("PPPPPPPP");
    start[7] = QStringLiteral("RNBQKBNR");
    QStringList ninePawns = emptyRows();
    ninePawns[0] = QStringLiteral("ppppppppp");
    QStringList tenRows = emptyRows(10);
    // The last row is the placement "8" followed by a tab and "w". They stay in the same field and
    // are expected as ten empty squares.
    QStringList tabbed = emptyRows();
    tabbed[7] = QStringLiteral("........"); // "8\tw" is one field: 8 squares, then 2 more filled up, see below
    tabbed[7] = QStringLiteral("..........");
    // The surrogate pair after K counts as one empty square, so K, the pair and 6 make eight
    // squares.
    QStringList surrogate = emptyRows();
    surrogate[0] = QStringLiteral("K.......");
    QStringList shortRow = emptyRows();
    shortRow[0] = QStringLiteral("k.......");
    shortRow[7] = QStringLiteral("...K....");

    // Rejected input gives the empty 8x8 board: a leading space, fewer than eight rows, an unknown
    // letter, or digit 0 or 9. Overlong rows and extra rows are kept as they are, and short rows
    // are padded with empty squares.
    struct Row {
        const char* name;
        QString fen;
        QStringList rows;
    } rows[] = {
        { "empty text", QString(), emptyRows() },
        { "leading space", QStringLiteral(" rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"), emptyRows() },
        { "start with all fields", QString::fromLatin1(startPlacement) + QStringLiteral(" w KQkq - 0 1"), start },
        { "start placement only", QString::fromLatin1(startPlacement), start },
        { "three rows", QStringLiteral("8/8/8"), emptyRows() },
        { "unknown letter", QStringLiteral("x7/8/8/8/8/8/8/8"), emptyRows() },
        { "digit nine", QStringLiteral("9/8/8/8/8/8/8/8"), emptyRows() },
        { "digit zero", QStringLiteral("07/8/8/8/8/8/8/8"), emptyRows() },
        { "nine pawns kept", QStringLiteral("ppppppppp/8/8/8/8/8/8/8"), ninePawns },
        { "extra rows kept", QStringLiteral("8/8/8/8/8/8/8/8/8/8"), tenRows },
        { "tab belongs to the field", QStringLiteral("8/8/8/8/8/8/8/8\tw"), tabbed },
        { "surrogate pair is one square",
            QString::fromUtf8("K\xF0\x9F\x98\x80"
                              "6/8/8/8/8/8/8/8"),
            surrogate },
        { "short rows padded", QStringLiteral("k/8/8/8/8/8/8/3K"), shortRow },
    };
    for (const auto& r : rows)
        EXPECT_EQ(rowsOf(zq::parseFen(r.fen)), r.rows) << r.name;
}

TEST(FenUtils, BoardToFen)
{
    // An empty text parses to the empty board, which writes as eight 8s.
    EXPECT_EQ(zq::boardToFen(zq::parseFen(QString())), QStringLiteral("8/8/8/8/8/8/8/8"));
    // The ninth pawn is dropped when the row is written.
    EXPECT_EQ(zq::boardToFen(zq::parseFen(QStringLiteral("ppppppppp/8/8/8/8/8/8/8"))),
        QStringLiteral("pppppppp/8/8/8/8/8/8/8"));
    // A hand-built short row: missing squares count as empty.
    zq::Board board(8, QList<QChar>(8, QChar()));
    // Row 3 has a single square; the seven missing squares count as empty, giving "Q7".
    board[3] = { QChar(u'Q') };
    EXPECT_EQ(zq::boardToFen(board), QStringLiteral("8/8/8/Q7/8/8/8/8"));
    // A board with no rows writes an empty string, not eight 8s.
    EXPECT_EQ(zq::boardToFen({}), QString());

    const char* const fields[] = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR",
        "r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/5N2/PPPP1PPP/RNBQ1RK1",
        "8/8/8/4k3/8/8/8/4K3",
        "7k/8/8/8/8/8/8/K7",
    };
    // Each placement field comes back unchanged after a parse and a write.
    for (const char* f : fields)
        EXPECT_EQ(zq::boardToFen(zq::parseFen(QString::fromLatin1(f))), QString::fromLatin1(f)) << f;
}

TEST(FenUtils, LooksLikeFen)
{
    struct Row {
        const char* text;
        bool fen;
    } rows[] = {
        { "8/8/8/8/8/8/8/8 w - - 0 1", true },
        { "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", true },
        { "  rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR  ", true },
        { "8/8/8/8/8/8/8/8\tbad fields", true },
        { "44/8/8/8/8/8/8/8", true },
        { "8/8/8/8/8/8/8", false },
        { "8/8/8/8/8/8/8/8/8", false },
        { "9/8/8/8/8/8/8/8", false },
        { "7/8/8/8/8/8/8/8", false },
        { "ppppppppp/8/8/8/8/8/8/8", false },
        { "x7/8/8/8/8/8/8/8", false },
        { "8//8/8/8/8/8/8", false },
        { "   ", false },
        { "", false },
        { "hello world", false },
    };
    // looksLikeFen trims the text and reads only the first field, split at any whitespace
    // including tab. It needs exactly eight rows, each summing to eight squares. Adjacent digits
    // such as "44" pass, but nine pawns, "7", "9" or an empty row do not.
    for (const auto& r : rows)
        EXPECT_EQ(zq::looksLikeFen(QString::fromLatin1(r.text)), r.fen) << r.text;
}

} // namespace
