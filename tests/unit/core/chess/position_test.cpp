#include "core/chess/position.h"
#include "core/chess/san.h"

#include <gtest/gtest.h>

#include <string>

using namespace zq::chess;

namespace {

Position positionOf(const char* fen)
{
    const auto pos = Position::fromFen(fen);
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

const PerftRow kPerftRows[] = {
    { "start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 5, 4865609 },
    { "castling-rich middlegame", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 3,
        97862 },
    { "en passant and rook endgame", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 5, 674624 },
    { "promotions and checks", "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 4, 422333 },
    { "under-promotion to a check", "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 3, 62379 },
};

TEST(ChessPosition, PerftMatchesPublishedCounts)
{
    for (const auto& r : kPerftRows)
        EXPECT_EQ(perft(positionOf(r.fen), r.depth), r.nodes) << r.name;
}

} // namespace
