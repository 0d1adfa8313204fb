#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zq::chess {

// Squares: a1 = 0, b1 = 1 … h8 = 63.
inline constexpr int fileOf(int sq) { return sq & 7; }
inline constexpr int rankOf(int sq) { return sq >> 3; }
inline constexpr int squareAt(int file, int rank) { return rank * 8 + file; }

enum Color : uint8_t { White = 0, Black = 1 };
enum PieceType : uint8_t { NoPiece = 0, Pawn, Knight, Bishop, Rook, Queen, King };

// A piece is its type in the low three bits and its colour in bit 3; 0 is an empty square.
inline constexpr uint8_t makePiece(Color c, PieceType t) { return uint8_t(t | (c << 3)); }
inline constexpr PieceType typeOf(uint8_t piece) { return PieceType(piece & 7); }
inline constexpr Color colorOf(uint8_t piece) { return Color(piece >> 3); }
/// Upper-case letter of each piece type, indexed by PieceType.
inline constexpr char kPieceLetters[] = " PNBRQK";

enum CastlingRight : uint8_t { WhiteKingSide = 1, WhiteQueenSide = 2, BlackKingSide = 4, BlackQueenSide = 8 };

// No member initialisers: a MoveList's 256 slots are then left unwritten until a move is pushed.
struct Move {
    enum Flag : uint8_t { Capture = 1, DoublePush = 2, EnPassant = 4, Castle = 8 };
    uint8_t from;
    uint8_t to;
    PieceType promotion;
    uint8_t flags;

    bool operator==(const Move& o) const { return from == o.from && to == o.to && promotion == o.promotion; }
    /// Coordinate form: "e2e4", "e7e8q".
    std::string uci() const;
};

struct MoveList {
    static constexpr int kCapacity = 256;
    std::array<Move, kCapacity> moves;
    int size = 0;
    /// Set by a push onto a full list, which drops its move: the list then lacks moves of its position.
    bool overflowed = false;
    void push(const Move& m)
    {
        if (size < kCapacity)
            moves[size++] = m;
        else
            overflowed = true;
    }
    const Move* begin() const { return moves.data(); }
    const Move* end() const { return moves.data() + size; }
};

/// One position of a game. A copy is cheap: search and replay copy and play rather than take moves back.
class Position {
public:
    /// The standard start position.
    Position();

    /// Reads a FEN text. None unless it is a playable position: 8 ranks of 8 squares, one king of each colour, at
    /// most 16 men and 8 pawns of each colour, no pawn on the first or last rank, the side not to move not in
    /// check. Castling rights without their king and rook at home, and an en-passant square no double push can
    /// have made, are dropped; missing castling, en-passant and counter fields take "-", "-", 0 and 1. (A diagram
    /// may hold any arrangement: core/utils/fen_utils.h reads those.)
    static std::optional<Position> fromFen(std::string_view fen);
    /// All six fields. The en-passant square is written after every double push.
    std::string fen() const;
    /// The same into `out`, which holds at least kMaxFenLength characters; answers the length written.
    static constexpr int kMaxFenLength = 96;
    int writeFen(char* out) const;

    uint8_t pieceAt(int sq) const { return m_board[sq]; }
    Color sideToMove() const { return m_side; }
    int fullmoveNumber() const { return m_fullmove; }
    int halfmoveClock() const { return m_halfmove; }
    int enPassantSquare() const { return m_ep; }
    uint8_t castlingRights() const { return m_castling; }

    bool inCheck() const;
    bool isAttacked(int sq, Color by) const;

    /// Moves that obey piece movement, leaving the own king possibly attacked; castling is fully checked.
    /// Appended to `out`, which says `overflowed` when they do not all fit.
    void pseudoLegalMoves(MoveList& out) const;
    /// The pseudo-legal moves of one kind of piece (NoPiece: any) to one square, castling left out.
    void pseudoLegalMovesTo(int to, PieceType type, MoveList& out) const;
    /// The castling moves of pseudoLegalMoves alone.
    void castlingMoves(MoveList& out) const;
    /// Replaces `out` with the legal moves. False, with none, when there are more than a list holds: a
    /// position too crowded for the list is refused, never answered with part of its moves.
    bool legalMoves(MoveList& out) const;
    /// Whether any legal move exists; looks at one piece's moves at a time, so it needs no complete list.
    bool hasLegalMove() const;
    /// Whether a pseudo-legal move leaves the mover's king safe.
    bool isLegal(const Move& m) const;

    /// Plays a pseudo-legal move without looking at its legality.
    void play(const Move& m);

private:
    void put(int sq, uint8_t piece);
    /// The pseudo-legal moves of the piece on `from`, castling left out.
    void pseudoLegalMovesFrom(int from, MoveList& out) const;

    std::array<uint8_t, 64> m_board {};
    // The same placement as bit sets (bit n: square n), for attack and move lookups without walking the board.
    std::array<uint64_t, 2> m_byColor {};
    std::array<uint64_t, 7> m_byType {};
    std::array<uint8_t, 2> m_kings {};
    Color m_side = White;
    uint8_t m_castling = 0;
    int8_t m_ep = -1;
    int m_halfmove = 0;
    int m_fullmove = 1;
    // Whether the side to move is in check, worked out on first demand (-1: not yet). It makes a const
    // Position unfit for reading from two threads at once.
    mutable int8_t m_check = -1;
};

/// Leaf nodes of the legal move tree to `depth`.
uint64_t perft(const Position& pos, int depth);

} // namespace zq::chess
