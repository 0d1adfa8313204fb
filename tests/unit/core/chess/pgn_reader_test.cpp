/*
 * Checks parsePgn, which reads PGN text into the first game's tags, move labels and FEN positions,
 * or returns no game at all. Labels carry the move number with a dot for White and an ellipsis for
 * Black. They are written from the parsed move rather than copied from the text, so notation is
 * normalised and check and mate marks are recomputed. The tests cover the movetext forms accepted,
 * where a game stops, which inputs are refused outright, the position after each ply, tag
 * unescaping, and very deep or very long input.
 */
#include "core/chess/pgn_reader.h"

#include "test_support.h"

#include <gtest/gtest.h>

namespace {

// Turns a space-separated expectation into the label list. Skipping empty parts makes "" give an
// empty list.
QStringList labelsOf(const char* spaced)
{
    return QString::fromUtf8(spaced).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// The position that opens fens when the text has no FEN tag.
const char* const kStartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

TEST(PgnReader, ReadsTheMainLine)
{
    // An illegal or ambiguous move anywhere in the main line refuses the whole game, as the late
    // en passant and ambiguous knight rows show. A result, an unclosed comment or variation, or a
    // second game only ends the game, keeping the moves before it.
    struct Row {
        // With the bishop on b4 pinning the c3 knight to its king, only the g1 knight can reach
        // e2. So Ne2 is unambiguous, and the needless Nge2 is accepted and relabelled Ne2.
        const char* name;
        // Written suffixes are dropped and recomputed. For example, 4.Bxc6+ gives no check in its
        // position and loses its +, while 4.Qxf7 mates and gains #.
        const char* text;
        const char* labels; // "" means no game
    } rows[] = {
        { "bare movetext", "1. e4 e5 2. Nf3", "1.e4 1…e5 2.Nf3" },
        { "number forms", "1.e4 1...e5 2. Nf3 2…Nc6 3.. Bb5 3. ... a6", "1.e4 1…e5 2.Nf3 2…Nc6 3.Bb5 3…a6" },
        { "zero and letter castling", "1.e4 d5 2.Nf3 Qd6 3.Be2 Bd7 4.0-0 Nc6 5.d3 O-O-O",
            "1.e4 1…d5 2.Nf3 2…Qd6 3.Be2 3…Bd7 4.O-O 4…Nc6 5.d3 5…O-O-O" },
        { "promotion with and without =", "[FEN \"8/P6k/8/8/8/8/6pK/8 w - - 0 1\"] 1.a8Q g1=N", "1.a8=Q 1…g1=N" },
        { "coordinate moves", "1.e2e4 e7e5 2.g1f3", "1.e4 1…e5 2.Nf3" },
        { "en passant on time", "1.e4 Nf6 2.e5 d5 3.exd6", "1.e4 1…Nf6 2.e5 2…d5 3.exd6" },
        { "en passant one move late", "1.e4 Nf6 2.e5 d5 3.a3 Nc6 4.exd6", "" },
        { "en passant marked e.p.", "1. e4 Nf6 2. e5 d5 3. exd6 e.p.", "1.e4 1…Nf6 2.e5 2…d5 3.exd6" },
        { "moves after an e.p. mark", "1.e4 Nf6 2.e5 d5 3.exd6 e.p. exd6 4.Nf3",
            "1.e4 1…Nf6 2.e5 2…d5 3.exd6 3…exd6 4.Nf3" },
        { "e.p without its last dot ends the text", "1.e4 Nf6 2.e5 d5 3.exd6 e.p", "1.e4 1…Nf6 2.e5 2…d5 3.exd6" },
        { "ambiguous knight refused", "1.Nc3 Nf6 2.Ne4 Nc6 3.Nf3 Nd5 4.Ng5", "" },
        { "over-disambiguated, x, : and -", "1.e4 d5 2.Pe4xd5 Qd8:d5 3.Nb1-c3", "1.e4 1…d5 2.exd5 2…Qxd5 3.Nc3" },
        { "disambiguated by file", "1.Nc3 Nf6 2.Ne4 Nc6 3.Nf3 Nd5 4.Nfg5",
            "1.Nc3 1…Nf6 2.Ne4 2…Nc6 3.Nf3 3…Nd5 4.Nfg5" },
        { "pinned knight leaves the other unambiguous", "1.d4 e6 2.e4 Bb4+ 3.Nc3 Nf6 4.Ne2",
            "1.d4 1…e6 2.e4 2…Bb4+ 3.Nc3 3…Nf6 4.Ne2" },
        { "needless disambiguation accepted", "1.d4 e6 2.e4 Bb4+ 3.Nc3 Nf6 4.Nge2",
            "1.d4 1…e6 2.e4 2…Bb4+ 3.Nc3 3…Nf6 4.Ne2" },
        { "check and mate marks", "1.e4 e5 2.Qh5 Nc6 3.Bc4 Nf6 4.Qxf7", "1.e4 1…e5 2.Qh5 2…Nc6 3.Bc4 3…Nf6 4.Qxf7#" },
        { "annotation suffixes", "1.e4! e5? 2.Nf3!? Nc6?! 3.Bb5!! a6?? 4.Bxc6+ dxc6",
            "1.e4 1…e5 2.Nf3 2…Nc6 3.Bb5 3…a6 4.Bxc6 4…dxc6" },
        { "move after mate", "1.f3 e5 2.g4 Qh4# 3.a3", "" },
        { "mate then result", "1.f3 e5 2.g4 Qh4# 0-1", "1.f3 1…e5 2.g4 2…Qh4#" },
        { "result ends the game", "1.e4 e5 1-0 2.Nf3", "1.e4 1…e5" },
        { "comments, variations and NAGs",
            "1.e4 {best by test} e5 ; rest of the line 2.Qh5\n2.Nf3 (2.f4 exf4 (2...d5 {a (comment)}) 3.Nf3) $1 "
            "2...Nc6 !? $14 3.Bb5",
            "1.e4 1…e5 2.Nf3 2…Nc6 3.Bb5" },
        { "escape line", "1.e4\n% 2.Qh5 left out\ne5", "1.e4 1…e5" },
        { "FEN tag with Black to move",
            "[FEN \"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 23\"]\n\n23... e5 24.Nf3 *",
            "23…e5 24.Nf3" },
        { "two games keep the first", "[Event \"A\"]\n\n1.e4 e5 1-0\n\n[Event \"B\"]\n\n1.d4 d5 0-1", "1.e4 1…e5" },
        { "second tag section without a result", "[Event \"A\"]\n1.e4 e5\n[Event \"B\"]\n1.d4 d5", "1.e4 1…e5" },
        { "EventDate before the moves",
            "[Event \"Open\"]\n[EventDate \"2024.03.01\"]\n[EventRounds \"9\"]\n\n1.d4 Nf6 1/2-1/2", "1.d4 1…Nf6" },
        { "result inside a variation does not end the game", "1.e4 (1.d4 1-0) e5", "1.e4 1…e5" },
        { "unclosed comment ends the game", "1.e4 e5 {left open", "1.e4 1…e5" },
        { "unclosed variation ends the game", "1.e4 e5 (1...c5 2.Nf3", "1.e4 1…e5" },
        { "stray closing parenthesis", "1.e4 ) e5", "" },
        { "stray closing brace", "1.e4 } e5", "" },
        { "empty text", "", "" },
        { "white space", " \n\t ", "" },
        { "tags without moves", "[Event \"x\"]\n[Result \"*\"]\n\n*", "" },
        { "tag with no end", "[Event \"x\n1.e4 e5", "" },
        { "tag without a closing bracket", "[Event \"x\"\n1.e4 e5", "" },
        { "FEN tag that is not a position", "[FEN \"8/8/8/8 w - - 0 1\"]\n1.e4", "" },
        { "FEN tag of a board no game can reach",
            "[FEN \"krQQQQQQ/r1Q4Q/QQ5Q/Q6Q/Q6Q/Q6Q/Q6Q/QQQQQQQK w - - 0 1\"]\n\n1.Kg2 *", "" },
        { "garbage", "hello world", "" },
        { "non-ASCII move", "1.е4", "" },
        { "illegal move", "1.e5", "" },
    };
    for (const auto& r : rows) {
        const auto game = zq::parsePgn(QString::fromUtf8(r.text));
        // An empty expectation means parsePgn must return no game, not a game with no moves.
        if (!*r.labels) {
            EXPECT_FALSE(game.has_value()) << r.name;
            continue;
        }
        ASSERT_TRUE(game.has_value()) << r.name;
        EXPECT_EQ(game->labels, labelsOf(r.labels)) << r.name;
        // fens holds the start position plus the position after each ply, so it is exactly one
        // longer than labels.
        EXPECT_EQ(game->fens.size(), game->labels.size() + 1) << r.name;
    }
}

TEST(PgnReader, PositionsAfterEveryPly)
{
    // The en passant capture 3.exd6 removes the d5 pawn, and 4.Ke2 costs White both castling
    // rights; both show in the positions below.
    const auto game = zq::parsePgn(QStringLiteral("1.e4 Nf6 2.e5 d5 3.exd6 exd6 4.Ke2"));
    ASSERT_TRUE(game.has_value());
    // An en passant square follows every double push, even 1.e4 where no pawn can take. The
    // halfmove count resets on pawn moves and captures and rises to 1 after 1...Nf6 and after
    // 4.Ke2.
    const QStringList expected = {
        QString::fromLatin1(kStartFen),
        QStringLiteral("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1"),
        QStringLiteral("rnbqkb1r/pppppppp/5n2/8/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 1 2"),
        QStringLiteral("rnbqkb1r/pppppppp/5n2/4P3/8/8/PPPP1PPP/RNBQKBNR b KQkq - 0 2"),
        QStringLiteral("rnbqkb1r/ppp1pppp/5n2/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 3"),
        QStringLiteral("rnbqkb1r/ppp1pppp/3P1n2/8/8/8/PPPP1PPP/RNBQKBNR b KQkq - 0 3"),
        QStringLiteral("rnbqkb1r/ppp2ppp/3p1n2/8/8/8/PPPP1PPP/RNBQKBNR w KQkq - 0 4"),
        QStringLiteral("rnbqkb1r/ppp2ppp/3p1n2/8/8/8/PPPPKPPP/RNBQ1BNR b kq - 1 4"),
    };
    EXPECT_EQ(game->fens, expected);
}

TEST(PgnReader, TagPairs)
{
    // The text opens with a UTF-8 byte-order mark, which must not stop the first tag from being
    // read. The values hold escaped quotes and a backslash, and Round has a bare unquoted value.
    const auto game = zq::parsePgn(QString::fromUtf8(
        "\xEF\xBB\xBF[Event \"Кубок \\\"Севера\\\" \\\\ финал\"]\n[White \"Müller, José\"]\n[Round -]\n\n1.e4 *"));
    ASSERT_TRUE(game.has_value());
    const std::vector<std::pair<QString, QString>> expected = {
        { QStringLiteral("Event"), QString::fromUtf8("Кубок \"Севера\" \\ финал") },
        { QStringLiteral("White"), QString::fromUtf8("Müller, José") },
        { QStringLiteral("Round"), QStringLiteral("-") },
    };
    // Tags come back in the order written, with the escapes in their values undone.
    EXPECT_EQ(game->tags, expected);
}

TEST(PgnReader, DeepNestingAndLongInputStayBounded)
{
    // Variations nested 10,000 deep, never closed: the main line before them is the game.
    QString nested = QStringLiteral("1.e4 e5 ");
    // Each "(" opens one more variation level and none is closed, so everything after 1...e5 is
    // dropped.
    for (int i = 0; i < 10000; ++i)
        nested += QStringLiteral("(1...c5 ");
    const auto game = zq::parsePgn(nested);
    ASSERT_TRUE(game.has_value());
    EXPECT_EQ(game->labels.size(), 2);

    // Ten thousand empty variations that do close leave the main line running, so e5 after them
    // still counts.
    QString closed = QStringLiteral("1.e4 ") + QString(10000, QLatin1Char('(')) + QString(10000, QLatin1Char(')'))
        + QStringLiteral(" e5");
    ASSERT_TRUE(zq::parsePgn(closed).has_value());
    EXPECT_EQ(zq::parsePgn(closed)->labels.size(), 2);

    // A hundred thousand letters after a move number form no move, and the whole text is refused.
    EXPECT_FALSE(zq::parsePgn(QStringLiteral("1.") + QString(100000, QLatin1Char('N'))).has_value());
}

} // namespace
