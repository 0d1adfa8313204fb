/*
 * Tests the chess Position type and its SAN functions. The checks cover perft node counts at fixed
 * depths, SAN written by toSan and read back by parseSan for every legal move of several
 * positions, and SAN of special moves. They also cover lenient SAN input, castling-right updates,
 * FEN reading and normalising, refusal of boards no game can reach, and the fixed capacity of
 * MoveList. Positions come from Position::fromFen, moves come from legalMoves into a MoveList, and
 * play applies a move in place, which the castling and round-trip tests chain to reach later
 * positions.
 */
#include "core/chess/position.h"
#include "core/chess/san.h"

#include <gtest/gtest.h>

#include <string>

using namespace zq::chess;

namespace {

Position positionOf(const char* fen)
{
    const auto pos = Position::fromFen(fen);
    // EXPECT rather than ASSERT, so a bad FEN is reported and the calling test goes on with a
    // default Position instead of stopping.
    EXPECT_TRUE(pos.has_value()) << fen;
    return pos.value_or(Position());
}

// Published node counts of the standard test positions.
struct PerftRow {
    const char* name;
    const char* fen;
    int depth;
    uint64_t nodes;
};

// Each row pairs a position with a depth and the leaf count perft must reach there; the first two
// rows run past four million nodes.
const PerftRow kPerftRows[] = {
    { "start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 5, 4865609 },
    { "castling-rich middlegame", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 4, 4085603 },
    { "en passant and rook endgame", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 5, 674624 },
    { "promotions and checks", "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 4, 422333 },
    { "under-promotion to a check", "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 3, 62379 },
};

TEST(ChessPosition, PerftMatchesPublishedCounts)
{
    // perft counts the positions reached after exactly depth plies of legal moves, so any missed
    // or extra move at any depth changes the total.
    for (const auto& r : kPerftRows)
        EXPECT_EQ(perft(positionOf(r.fen), r.depth), r.nodes) << r.name;
}

// Every legal move of the test positions and of the positions one move on: its SAN reads back as the same move.
TEST(ChessPosition, SanRoundTripsForEveryLegalMove)
{
    // Covers each root and every position one legal move on, so castling, en passant and promotion
    // moves that only appear after a first move are checked too.
    for (const auto& r : kPerftRows) {
        const Position root = positionOf(r.fen);
        MoveList first;
        root.legalMoves(first);
        for (const Move& m1 : first) {
            Position next = root;
            next.play(m1);
            // The cast gives both pointers one type so the braced list can hold them together.
            for (const Position* pos : { &root, static_cast<const Position*>(&next) }) {
                MoveList moves;
                pos->legalMoves(moves);
                // hasLegalMove must agree with whether the full generator found any move.
                EXPECT_EQ(pos->hasLegalMove(), moves.size > 0) << pos->fen();
                for (const Move& m : moves) {
                    // The SAN toSan writes must parse back through parseSan to the identical move.
                    const std::string san = toSan(*pos, m);
                    const auto back = parseSan(*pos, san);
                    ASSERT_TRUE(back.has_value()) << r.name << ": " << pos->fen() << " " << san;
                    EXPECT_EQ(*back, m) << r.name << ": " << pos->fen() << " " << san;
                    // parseSan also accepts each move's UCI coordinate form, such as e7d8q for a
                    // promotion.
                    const auto coordinate = parseSan(*pos, m.uci());
                    ASSERT_TRUE(coordinate.has_value()) << pos->fen() << " " << m.uci();
                    EXPECT_EQ(*coordinate, m) << pos->fen() << " " << m.uci();
                }
            }
        }
    }
}

// Moves of one position by their SAN; "-" marks a move that must not be legal.
struct SanRow {
    const char* name;
    const char* fen;
    // The move is looked up by its coordinate form among the legal moves. Promotions carry their
    // piece letter, so a bare e7e8 matches no move when a pawn must promote.
    const char* uci;
    const char* san;
};

TEST(ChessPosition, SanOfSpecialMoves)
{
    // In the b-file row the king crosses only d1 and c1, so the rook's attack on b1 does not stop
    // O-O-O. In the en passant row, taking removes both pawns from the fifth rank and opens the
    // rook's line to the king on a5.
    const SanRow rows[] = {
        { "disambiguated by file", "4k3/8/8/8/8/8/8/1N2KN2 w - - 0 1", "b1d2", "Nbd2" },
        { "disambiguated by rank", "4k3/8/8/R7/8/8/8/R3K3 w - - 0 1", "a1a3", "R1a3" },
        { "disambiguated by square", "4k3/8/8/8/8/Q7/8/Q1Q1K3 w - - 0 1", "a1b2", "Qa1b2" },
        { "pinned knight needs no file", "4k3/8/8/b7/8/2N5/8/4K1N1 w - - 0 1", "g1e2", "Ne2" },
        { "pinned knight cannot move", "4k3/8/8/b7/8/2N5/8/4K1N1 w - - 0 1", "c3e2", "-" },
        { "check", "4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "a1a8", "Ra8+" },
        { "mate", "6k1/5ppp/8/8/8/8/8/R3K3 w - - 0 1", "a1a8", "Ra8#" },
        { "castle king side", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", "O-O" },
        { "castle queen side", "1k6/8/8/8/8/8/8/R3K3 w Q - 0 1", "e1c1", "O-O-O" },
        { "castle giving check", "3k4/8/8/8/8/8/8/R3K3 w Q - 0 1", "e1c1", "O-O-O+" },
        { "no castling out of check", "r3k2r/8/8/8/8/8/4q3/R3K2R w KQkq - 0 1", "e1g1", "-" },
        { "no castling through check", "r3k2r/8/8/8/8/8/5r2/R3K2R w KQkq - 0 1", "e1g1", "-" },
        { "no castling into check", "r3k2r/8/8/8/8/8/6r1/R3K2R w KQkq - 0 1", "e1g1", "-" },
        { "queen side b-file attack does not matter", "r3k2r/8/8/8/8/8/1r6/R3K2R w KQkq - 0 1", "e1c1", "O-O-O" },
        { "no castling over a piece", "r3k2r/8/8/8/8/8/8/RN2K2R w KQkq - 0 1", "e1c1", "-" },
        { "en passant", "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 2", "e5d6", "exd6" },
        { "en passant exposing the king on the rank", "8/8/8/K2pP2r/8/8/8/7k w - d6 0 2", "e5d6", "-" },
        { "promotion to a knight with check", "8/4P1k1/8/8/8/8/8/K7 w - - 0 1", "e7e8n", "e8=N+" },
        { "promotion capture", "3r3k/4P3/8/8/8/8/8/K7 w - - 0 1", "e7d8q", "exd8=Q+" },
        { "promotion is required", "8/4P2k/8/8/8/8/8/K7 w - - 0 1", "e7e8", "-" },
    };
    for (const auto& r : rows) {
        const Position pos = positionOf(r.fen);
        MoveList moves;
        pos.legalMoves(moves);
        const Move* found = nullptr;
        for (const Move& m : moves)
            if (m.uci() == r.uci)
                found = &m;
        // A "-" row passes only when no legal move has that coordinate form.
        if (std::string(r.san) == "-") {
            EXPECT_EQ(found, nullptr) << r.name;
            continue;
        }
        ASSERT_NE(found, nullptr) << r.name;
        EXPECT_EQ(toSan(pos, *found), r.san) << r.name;
    }
}

TEST(ChessPosition, LenientSanIn)
{
    const char* const start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
    const char* const castles = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";
    const char* const knights = "4k3/8/8/8/8/8/8/1N2KN2 w - - 0 1";
    const char* const promote = "3r3k/4P3/8/8/8/8/8/K7 w - - 0 1";
    // A "-" in uci means parseSan must refuse the text. Input is lenient about suffixes, capture
    // marks, the = sign, extra disambiguation, coordinates and zero castling. It is strict about
    // lower-case piece letters, ambiguity, a king as promotion piece and a promotion with no
    // piece.
    struct Row {
        const char* name;
        const char* fen;
        const char* text;
        const char* uci;
    } rows[] = {
        { "pawn push", start, "e4", "e2e4" },
        { "suffixes stripped", start, "Nf3!?", "g1f3" },
        { "check suffix on a quiet move", start, "e4+", "e2e4" },
        { "over-disambiguated", start, "Ng1f3", "g1f3" },
        { "coordinate", start, "g1f3", "g1f3" },
        { "long algebraic", start, "e2-e4", "e2e4" },
        { "lower-case piece letter", start, "nf3", "-" },
        { "no such move", start, "e5", "-" },
        { "empty", start, "", "-" },
        { "letter O castling", castles, "O-O", "e1g1" },
        { "zero castling long", castles, "0-0-0", "e1c1" },
        { "king step to g1 is not castling", castles, "Kg1", "-" },
        { "ambiguous knight", knights, "Nd2", "-" },
        { "by file", knights, "Nfd2", "f1d2" },
        { "capture mark optional", promote, "ed8=Q", "e7d8q" },
        { "promotion without =", promote, "exd8Q", "e7d8q" },
        { "promotion coordinate", promote, "e7e8r", "e7e8r" },
        { "promotion to a king", promote, "e8=K", "-" },
        { "promotion piece missing", promote, "e8", "-" },
    };
    for (const auto& r : rows) {
        // "e4+" is accepted although e4 gives no check, so a written check mark is not verified on
        // input.
        const auto move = parseSan(positionOf(r.fen), r.text);
        if (std::string(r.uci) == "-") {
            EXPECT_FALSE(move.has_value()) << r.name;
            continue;
        }
        ASSERT_TRUE(move.has_value()) << r.name;
        EXPECT_EQ(move->uci(), r.uci) << r.name;
    }
}

TEST(ChessPosition, CastlingRightsFollowKingsAndRooks)
{
    struct Row {
        const char* name;
        const char* fen;
        const char* moves;
        const char* rights;
    } rows[] = {
        { "king moves", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1e2", "kq" },
        { "rook moves", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "h1h2", "Qkq" },
        { "rook taken at home", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "a1a8", "Kk" },
        { "castling", "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8c8", "KQ" },
        { "rook leaves and returns", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "a1b1 a8b8 b1a1", "Kk" },
    };
    // Capturing on a8 with the a1 rook removes White's Q and Black's q at once, and a rook
    // returning to its corner does not win its right back.
    for (const auto& r : rows) {
        Position pos = positionOf(r.fen);
        std::string moves = r.moves;
        size_t at = 0;
        while (at < moves.size()) {
            // find returns npos after the last move, and min turns that into the end of the
            // string.
            const size_t end = std::min(moves.find(' ', at), moves.size());
            const auto m = parseSan(pos, moves.substr(at, end - at));
            ASSERT_TRUE(m.has_value()) << r.name << " " << moves.substr(at, end - at);
            pos.play(*m);
            // Steps past the space. After the last move, at passes the size and ends the loop.
            at = end + 1;
        }
        // Castling rights start three characters after the first space, past the side to move and
        // the space after it; in "... w KQkq - 0 1" the slice starts at K. Only as many characters
        // as the expected rights are compared.
        EXPECT_EQ(pos.fen().substr(pos.fen().find(' ') + 3, std::string(r.rights).size()), r.rights) << r.name;
    }
}

TEST(ChessPosition, FenInAndOut)
{
    struct Row {
        const char* name;
        const char* in;
        const char* out; // nullptr: refused
    } rows[] = {
        { "start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", nullptr },
        { "counters kept", "r3k2r/8/8/8/8/8/8/R3K2R b Kq - 37 112", nullptr },
        { "en passant kept", "4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1", nullptr },
        { "en passant kept with no capture", "4k3/8/8/8/4P3/8/8/4K3 b - e3 0 1", nullptr },
        { "missing fields filled", "4k3/8/8/8/8/8/8/4K3 w", "4k3/8/8/8/8/8/8/4K3 w - - 0 1" },
        { "extra spaces", "  4k3/8/8/8/8/8/8/4K3   b  -  -  3  9 ", "4k3/8/8/8/8/8/8/4K3 b - - 3 9" },
        { "rights without their rook dropped", "4k2r/8/8/8/8/8/8/4K3 w KQkq - 0 1", "4k2r/8/8/8/8/8/8/4K3 w k - 0 1" },
        { "impossible en passant dropped", "4k3/8/8/8/8/8/8/4K3 w - e6 0 1", "4k3/8/8/8/8/8/8/4K3 w - - 0 1" },
        { "en passant on the wrong rank dropped", "4k3/8/8/8/8/8/4p3/4K3 w - e3 0 1",
            "4k3/8/8/8/8/8/4p3/4K3 w - - 0 1" },
        { "full move zero", "4k3/8/8/8/8/8/8/4K3 w - - 0 0", "4k3/8/8/8/8/8/8/4K3 w - - 0 1" },
        { "placement only", "4k3/8/8/8/8/8/8/4K3", "" },
        { "seven ranks", "4k3/8/8/8/8/8/4K3 w - - 0 1", "" },
        { "nine ranks", "4k3/8/8/8/8/8/8/8/4K3 w - - 0 1", "" },
        { "rank of nine", "4k4/8/8/8/8/8/8/4K3 w - - 0 1", "" },
        { "short rank", "4k2/8/8/8/8/8/8/4K3 w - - 0 1", "" },
        { "unknown letter", "4k3/8/8/8/8/8/8/4X3 w - - 0 1", "" },
        { "no black king", "8/8/8/8/8/8/8/4K3 w - - 0 1", "" },
        { "two white kings", "4k3/8/8/8/8/8/8/3KK3 w - - 0 1", "" },
        { "pawn on the last rank", "3Pk3/8/8/8/8/8/8/4K3 w - - 0 1", "" },
        { "side not to move in check", "4k3/8/8/8/8/8/8/4K2r b - - 0 1", "" },
        { "bad side", "4k3/8/8/8/8/8/8/4K3 x - - 0 1", "" },
        { "bad castling", "4k3/8/8/8/8/8/8/4K3 w X - 0 1", "" },
        { "bad en passant", "4k3/8/8/8/8/8/8/4K3 w - z9 0 1", "" },
        { "bad counter", "4k3/8/8/8/8/8/8/4K3 w - - -1 1", "" },
        { "seven fields", "4k3/8/8/8/8/8/8/4K3 w - - 0 1 x", "" },
    };
    for (const auto& r : rows) {
        const auto pos = Position::fromFen(r.in);
        // An empty out string marks a FEN that must be refused. A null out means fen() must return
        // the input unchanged, as in the first four rows.
        if (r.out && !*r.out) {
            EXPECT_FALSE(pos.has_value()) << r.name;
            continue;
        }
        ASSERT_TRUE(pos.has_value()) << r.name;
        // Otherwise fen() gives the normalised text. Missing fields are filled with defaults and
        // extra spaces removed. Rights without their rook and en passant squares no just-moved
        // pawn could have left are dropped, and a full move of 0 becomes 1.
        EXPECT_EQ(pos->fen(), r.out ? r.out : r.in) << r.name;
        // Reading the output back must give the same text, so one normalisation is enough.
        EXPECT_EQ(Position::fromFen(pos->fen())->fen(), pos->fen()) << r.name;
    }
}

// 21 white queens: 265 legal moves, more than a move list holds.
const char* const kCrowdedFen = "krQQQQQQ/r1Q4Q/QQ5Q/Q6Q/Q6Q/Q6Q/Q6Q/QQQQQQQK w - - 0 1";

// Boards a diagram may show but no game can reach: refused for play, so no move generator ever sees them.
TEST(ChessPosition, RefusesBoardsNoGameCanReach)
{
    struct Row {
        const char* name;
        const char* fen;
        int legalMoves; // -1: refused
    } rows[] = {
        { "21 white queens", kCrowdedFen, -1 },
        { "17 white men", "4k3/8/8/8/8/NNNNNNNN/PPPPPPPP/4K3 w - - 0 1", -1 },
        { "17 black men", "4k3/pppppppp/nnnnnnnn/8/8/8/8/4K3 w - - 0 1", -1 },
        { "9 white pawns", "4k3/8/8/8/7P/8/PPPPPPPP/4K3 w - - 0 1", -1 },
        { "9 black pawns", "4k3/pppppppp/8/p7/8/8/8/4K3 w - - 0 1", -1 },
        { "white pawn on the first rank", "4k3/8/8/8/8/8/8/P3K3 w - - 0 1", -1 },
        { "black pawn on the first rank", "4k3/8/8/8/8/8/8/p3K3 w - - 0 1", -1 },
        { "white pawn on the last rank", "P3k3/8/8/8/8/8/8/4K3 w - - 0 1", -1 },
        { "black pawn on the last rank", "p3k3/8/8/8/8/8/8/4K3 w - - 0 1", -1 },
        { "no white king", "4k3/8/8/8/8/8/8/8 b - - 0 1", -1 },
        { "no black king", "8/8/8/8/8/8/8/4K3 w - - 0 1", -1 },
        { "two white kings", "4k3/8/8/8/8/8/8/K3K3 w - - 0 1", -1 },
        { "two black kings", "k3k3/8/8/8/8/8/8/4K3 w - - 0 1", -1 },
        { "16 men a side, 8 of them pawns", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 20 },
        { "16 white men, none a pawn", "R6R/3Q4/1Q4Q1/4Q3/2Q4Q/Q4Q2/pp1Q4/kBNN1KB1 w - - 0 1", 218 },
        { "16 black men, none a pawn", "Kbnn1kb1/PP1q4/q4q2/2q4q/4q3/1q4q1/3q4/r6r b - - 0 1", 218 },
    };
    // The two pawnless 16-man boards are accepted with 218 legal moves each. Refusal therefore
    // comes from men and pawn counts, pawns on the first or last rank, or not having exactly one
    // king a side, not from how many moves a board has.
    for (const auto& r : rows) {
        const auto pos = Position::fromFen(r.fen);
        EXPECT_EQ(pos.has_value(), r.legalMoves >= 0) << r.name;
        if (!pos)
            continue;
        MoveList moves;
        // legalMoves returns true for every accepted board here, and the move count must match
        // exactly.
        EXPECT_TRUE(pos->legalMoves(moves)) << r.name;
        EXPECT_EQ(moves.size, r.legalMoves) << r.name;
        EXPECT_TRUE(pos->hasLegalMove()) << r.name;
    }
}

// A generator that meets a full list drops the move and says so, rather than write past the list.
TEST(ChessPosition, AFullMoveListRefusesMoreMoves)
{
    MoveList list;
    // i % 64 and i / 64 keep both squares on the board while the list fills exactly to capacity.
    for (int i = 0; i < MoveList::kCapacity; ++i)
        list.push({ uint8_t(i % 64), uint8_t(i / 64), NoPiece, 0 });
    EXPECT_FALSE(list.overflowed);
    // One push past capacity sets overflowed and leaves size unchanged.
    list.push({ 1, 2, NoPiece, 0 });
    EXPECT_TRUE(list.overflowed);
    EXPECT_EQ(list.size, MoveList::kCapacity);
    // The last slot still holds the push with i equal to kCapacity - 1, whose from is that index
    // modulo 64, so the rejected move did not overwrite it.
    EXPECT_EQ(list.moves.back().from, 63);
    // A start position's 20 moves after 250 others: the list is full and the position's moves are incomplete.
    MoveList nearlyFull;
    // Setting size by hand leaves fewer free slots than the 20 moves of the default position.
    nearlyFull.size = 250;
    // pseudoLegalMoves appends after the current size rather than clearing the list, so it runs
    // out of room part way through.
    Position().pseudoLegalMoves(nearlyFull);
    EXPECT_TRUE(nearlyFull.overflowed);
    // The size stops at capacity instead of growing past the list.
    EXPECT_EQ(nearlyFull.size, MoveList::kCapacity);
}

} // namespace
