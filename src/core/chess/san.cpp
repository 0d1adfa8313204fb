/*
 * Converts between moves and algebraic move text for one position. Writing takes the moving piece
 * from the position. It adds an origin file or rank only when another legal move of the same piece
 * type reaches the same square, and takes the check mark from the position after the move. Reading
 * reduces the text to a Pattern, gathers candidate moves from the position, and keeps those that
 * both match and are legal.
 */
#include "core/chess/san.h"

#include <cstdlib>

namespace zq::chess {

namespace {

    PieceType pieceOfLetter(char c)
    {
        switch (c) {
        case 'N':
            return Knight;
        case 'B':
            return Bishop;
        case 'R':
            return Rook;
        case 'Q':
            return Queen;
        case 'K':
            return King;
        case 'P':
            return Pawn;
        default:
            return NoPiece;
        }
    }

    bool isFile(char c) { return c >= 'a' && c <= 'h'; }
    bool isRank(char c) { return c >= '1' && c <= '8'; }

    // What a move text asks for; -1 and NoPiece mean "any".
    struct Pattern {
        bool castle = false;
        bool kingSide = false;
        PieceType piece = NoPiece;
        int fromFile = -1;
        int fromRank = -1;
        int to = -1;
        PieceType promotion = NoPiece;
    };

    std::optional<Pattern> patternOf(std::string_view text)
    {
        // Annotations are stripped first, so "Nf3+!?" reads as "Nf3".
        while (!text.empty() && (text.back() == '+' || text.back() == '#' || text.back() == '!' || text.back() == '?'))
            text.remove_suffix(1);
        if (text.empty() || text.size() > 16)
            return std::nullopt;
        Pattern p;
        if ((text[0] == 'O' || text[0] == '0')
            && (text == "O-O" || text == "0-0" || text == "O-O-O" || text == "0-0-0")) {
            p.castle = true;
            p.kingSide = text.size() == 3;
            return p;
        }

        // Keep the significant characters: "x", ":", "-" and "=" only separate.
        char buf[16];
        int n = 0;
        for (const char c : text) {
            if (c == 'x' || c == ':' || c == '-' || c == '=')
                continue;
            buf[n++] = c;
        }
        int i = 0;
        if (n > 0 && pieceOfLetter(buf[0]) != NoPiece)
            p.piece = pieceOfLetter(buf[i++]);
        // A promotion letter needs a target square before it, so it is tried only with three or
        // more characters after any piece letter: "e8=Q" keeps "e8Q", the Q becomes the promotion
        // and n drops to 2.
        if (n > i + 2) {
            const char last = buf[n - 1];
            PieceType promo = pieceOfLetter(last);
            if (promo == NoPiece && last >= 'a' && last <= 'z')
                promo = pieceOfLetter(char(last - 32));
            if (promo != NoPiece && promo != Pawn && promo != King && isRank(buf[n - 2])) {
                p.promotion = promo;
                --n;
            }
        }
        if (n - i < 2 || !isFile(buf[n - 2]) || !isRank(buf[n - 1]))
            return std::nullopt;
        p.to = squareAt(buf[n - 2] - 'a', buf[n - 1] - '1');
        n -= 2;
        // What remains between the piece letter and the target may be a file, a rank or both, in
        // that order; "Nbd7" sets only fromFile, and anything else left over rejects the text.
        if (i < n && isFile(buf[i]))
            p.fromFile = buf[i++] - 'a';
        if (i < n && isRank(buf[i]))
            p.fromRank = buf[i++] - '1';
        if (i != n)
            return std::nullopt;
        // Without a piece letter a full origin square names any piece ("g1f3"); anything less means a pawn.
        if (p.piece == NoPiece && (p.fromFile < 0 || p.fromRank < 0))
            p.piece = Pawn;
        return p;
    }

    bool matches(const Position& pos, const Move& m, const Pattern& p)
    {
        if (p.castle)
            return (m.flags & Move::Castle) && (m.to > m.from) == p.kingSide;
        // Promotion must match too, so "e8" never matches a promoting move and "e8=Q" matches only
        // the queen promotion.
        if (m.to != p.to || m.promotion != p.promotion)
            return false;
        if (p.piece != NoPiece && typeOf(pos.pieceAt(m.from)) != p.piece)
            return false;
        return (p.fromFile < 0 || fileOf(m.from) == p.fromFile) && (p.fromRank < 0 || rankOf(m.from) == p.fromRank);
    }

} // namespace

std::string toSan(const Position& pos, const Move& move)
{
    // Plays the move on a copy to learn whether it gives check or mate; the other overload takes
    // that position from a caller that already has it.
    Position after = pos;
    after.play(move);
    return toSan(pos, move, after);
}

std::string toSan(const Position& pos, const Move& move, const Position& after)
{
    // At most "Qa1xb2+" or "exd8=Q#".
    char s[8];
    int n = 0;
    const PieceType type = typeOf(pos.pieceAt(move.from));
    if (move.flags & Move::Castle) {
        for (const char c : std::string_view(move.to > move.from ? "O-O" : "O-O-O"))
            s[n++] = c;
    } else {
        // En passant lands on an empty square, so the capture flag is checked as well as the
        // target square.
        const bool capture = (move.flags & Move::Capture) || pos.pieceAt(move.to) != 0;
        if (type == Pawn) {
            if (capture)
                s[n++] = char('a' + fileOf(move.from));
        } else if (type == King) {
            s[n++] = 'K';
        } else {
            s[n++] = kPieceLetters[type];
            // Disambiguate among the other legal moves of the same kind of piece to the same square.
            MoveList others;
            pos.pseudoLegalMovesTo(move.to, type, others);
            bool rival = false, sameFile = false, sameRank = false;
            for (const Move& m : others) {
                // Rivals are filtered by legality, so a pinned piece of the same type does not
                // force disambiguation.
                if (m.from == move.from || !pos.isLegal(m))
                    continue;
                rival = true;
                sameFile |= fileOf(m.from) == fileOf(move.from);
                sameRank |= rankOf(m.from) == rankOf(move.from);
            }
            // File first, rank when the file does not separate: knights on b1 and f1 both reaching
            // d2 give "Nbd2"; rooks on a1 and a5 both reaching a3 share a file, so "R1a3"; rivals
            // on the same file and on the same rank need both.
            if (rival && (!sameFile || sameRank))
                s[n++] = char('a' + fileOf(move.from));
            if (rival && sameFile)
                s[n++] = char('1' + rankOf(move.from));
        }
        if (capture)
            s[n++] = 'x';
        s[n++] = char('a' + fileOf(move.to));
        s[n++] = char('1' + rankOf(move.to));
        if (move.promotion != NoPiece) {
            s[n++] = '=';
            s[n++] = kPieceLetters[move.promotion];
        }
    }
    if (after.inCheck())
        s[n++] = after.hasLegalMove() ? '+' : '#';
    return std::string(s, size_t(n));
}

std::optional<Move> parseSan(const Position& pos, std::string_view text)
{
    auto pattern = patternOf(text);
    if (!pattern)
        return std::nullopt;
    // A king's two-square step in coordinate form is castling.
    if (!pattern->castle && pattern->fromFile >= 0 && pattern->fromRank >= 0) {
        const int from = squareAt(pattern->fromFile, pattern->fromRank);
        if (pos.pieceAt(from) == makePiece(pos.sideToMove(), King) && pattern->promotion == NoPiece
            && rankOf(pattern->to) == rankOf(from) && std::abs(fileOf(pattern->to) - fileOf(from)) == 2) {
            pattern->castle = true;
            pattern->kingSide = pattern->to > from;
        }
    }
    MoveList candidates;
    if (pattern->castle)
        pos.castlingMoves(candidates);
    else
        pos.pseudoLegalMovesTo(pattern->to, pattern->piece, candidates);
    std::optional<Move> found;
    for (const Move& m : candidates) {
        if (!matches(pos, m, *pattern) || !pos.isLegal(m))
            continue;
        // A second match means the text is ambiguous, which reads as no move.
        if (found)
            return std::nullopt;
        found = m;
    }
    return found;
}

} // namespace zq::chess
