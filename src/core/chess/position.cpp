/*
 * Holds the chess rules for one position: attack and move tables built at compile time, reading
 * and writing FEN, attack tests, move generation, playing a move, legality filtering and perft.
 * Every piece is stored twice, in the square array and in the colour and type bit sets, and put
 * and play keep both in step. Move generation is pseudo-legal; isLegal then decides each move,
 * often through a quick alignment test, otherwise by copying the position and playing the move.
 * The check flag is cached on first demand and cleared by play. The square and line lookups all
 * read kTables.
 */
#include "core/chess/position.h"

#include <bit>
#include <charconv>
#include <cstring>
#include <vector>

namespace zq::chess {

namespace {

    // Up to eight destination squares, the most a knight or king has; a ray holds at most seven
    // and a pawn's attacks at most two.
    struct Targets {
        uint8_t count = 0;
        std::array<uint8_t, 8> squares {};
    };

    // Directions 0-3 are rook-like, 4-7 bishop-like; each ray lists the squares outward to the board's edge.
    constexpr int kDirFile[8] = { 0, 0, 1, -1, 1, 1, -1, -1 };
    // Paired with kDirFile: 0 north, 1 south, 2 east, 3 west, 4 north-east, 5 south-east, 6
    // north-west, 7 south-west; the king table steps once in each of the eight.
    constexpr int kDirRank[8] = { 1, -1, 0, 0, 1, -1, 1, -1 };

    // Every table is indexed by square, and the whole set is filled once, at compile time, into
    // kTables.
    struct Tables {
        std::array<Targets, 64> knight {};
        std::array<Targets, 64> king {};
        std::array<std::array<Targets, 64>, 2> pawnAttack {};
        std::array<std::array<Targets, 8>, 64> rays {};
        // The castling rights that survive a move touching the square: all four except on the king
        // and rook home squares.
        std::array<uint8_t, 64> castleMask {};
        // Whether two squares share a rank, file or diagonal.
        std::array<std::array<bool, 64>, 64> aligned {};
        // The same targets as bit sets.
        std::array<uint64_t, 64> knightBits {};
        std::array<uint64_t, 64> kingBits {};
        std::array<std::array<uint64_t, 64>, 2> pawnAttackBits {};
        // Every square a rook (a bishop) on the square could reach on an empty board.
        std::array<uint64_t, 64> rookLines {};
        std::array<uint64_t, 64> bishopLines {};
        // The squares strictly between two squares on one line; none for squares on no common line.
        std::array<std::array<uint64_t, 64>, 64> between {};
    };

    constexpr uint64_t bitOf(int sq) { return uint64_t(1) << sq; }

    constexpr uint64_t bitsOf(const Targets& t)
    {
        uint64_t bits = 0;
        for (int i = 0; i < t.count; ++i)
            bits |= bitOf(t.squares[i]);
        return bits;
    }

    // Off-board squares are skipped, so each table keeps only real squares; no square gets more
    // than eight calls, so count stays within squares.
    constexpr void addTarget(Targets& t, int file, int rank)
    {
        if (file >= 0 && file < 8 && rank >= 0 && rank < 8)
            t.squares[t.count++] = uint8_t(squareAt(file, rank));
    }

    // Example: a knight on a1 (square 0) keeps only the jumps (1,2) to b3 (17) and (2,1) to c2
    // (10), giving a count of 2.
    constexpr Tables buildTables()
    {
        Tables t;
        constexpr int knightJumps[8][2]
            = { { 1, 2 }, { 2, 1 }, { 2, -1 }, { 1, -2 }, { -1, -2 }, { -2, -1 }, { -2, 1 }, { -1, 2 } };
        for (int sq = 0; sq < 64; ++sq) {
            const int f = fileOf(sq), r = rankOf(sq);
            for (const auto& j : knightJumps)
                addTarget(t.knight[sq], f + j[0], r + j[1]);
            for (int d = 0; d < 8; ++d) {
                addTarget(t.king[sq], f + kDirFile[d], r + kDirRank[d]);
                // A ray that leaves the board never comes back, so the squares kept stay
                // contiguous, running outward from sq.
                for (int k = 1; k < 8; ++k)
                    addTarget(t.rays[sq][d], f + kDirFile[d] * k, r + kDirRank[d] * k);
            }
            // White's pawn attacks go one rank up and Black's one rank down, each to the file on
            // either side where it exists.
            addTarget(t.pawnAttack[White][sq], f - 1, r + 1);
            addTarget(t.pawnAttack[White][sq], f + 1, r + 1);
            addTarget(t.pawnAttack[Black][sq], f - 1, r - 1);
            addTarget(t.pawnAttack[Black][sq], f + 1, r - 1);
            t.knightBits[sq] = bitsOf(t.knight[sq]);
            t.kingBits[sq] = bitsOf(t.king[sq]);
            t.pawnAttackBits[White][sq] = bitsOf(t.pawnAttack[White][sq]);
            t.pawnAttackBits[Black][sq] = bitsOf(t.pawnAttack[Black][sq]);
            for (int d = 0; d < 8; ++d) {
                const Targets& ray = t.rays[sq][d];
                (d < 4 ? t.rookLines : t.bishopLines)[sq] |= bitsOf(ray);
                // Each square on the ray gets the squares already passed on it. Example: from a1
                // going north, between[a1][a4] is {a2, a3}, and an adjacent square gets the empty
                // set.
                uint64_t passed = 0;
                for (int k = 0; k < ray.count; ++k) {
                    t.between[sq][ray.squares[k]] = passed;
                    passed |= bitOf(ray.squares[k]);
                }
            }
            t.castleMask[sq] = 0xF;
            for (int other = 0; other < 64; ++other) {
                const int df = fileOf(other) - f, dr = rankOf(other) - r;
                // df == dr and df == -dr are the two diagonals. Example: e1 and h4 give df = 3, dr
                // = 3, so they are aligned.
                t.aligned[sq][other] = other != sq && (df == 0 || dr == 0 || df == dr || df == -dr);
            }
        }
        // Any move from or onto e1 drops both white rights; a move from or onto h1 or a1 drops
        // only that rook's right, so capturing a rook at home drops it too.
        t.castleMask[squareAt(4, 0)] = uint8_t(~(WhiteKingSide | WhiteQueenSide) & 0xF);
        t.castleMask[squareAt(7, 0)] = uint8_t(~WhiteKingSide & 0xF);
        t.castleMask[squareAt(0, 0)] = uint8_t(~WhiteQueenSide & 0xF);
        t.castleMask[squareAt(4, 7)] = uint8_t(~(BlackKingSide | BlackQueenSide) & 0xF);
        t.castleMask[squareAt(7, 7)] = uint8_t(~BlackKingSide & 0xF);
        t.castleMask[squareAt(0, 7)] = uint8_t(~BlackQueenSide & 0xF);
        return t;
    }

    constexpr Tables kTables = buildTables();

    // FEN letter of each piece code (type in bits 0-2, colour in bit 3); none for an empty square.
    constexpr char kFenLetters[16] = { 0, 'P', 'N', 'B', 'R', 'Q', 'K', '?', '?', 'p', 'n', 'b', 'r', 'q', 'k', '?' };

    // How a rank is written, by which of its squares hold a piece (bit n: file n): character i is the byte i of
    // `digits`, or of `letters` shifted right by `shifts[i]` (from the rank's piece codes, one in each byte); a
    // digit's shift falls on an empty square, whose letter is none. Writing every rank the same way, whatever
    // stands on it, spares a branch per square.
    struct RankPattern {
        uint64_t digits = 0;
        std::array<uint8_t, 8> shifts {};
        uint8_t length = 0;
    };

    // Example: mask 0b00010001 (pieces on files a and e) gives length 4, shifts {0, 24, 32, 56}
    // and digit bytes '3' at positions 1 and 3. A digit's shift points at an empty file, whose
    // code 0 yields the letter 0, so OR-ing the letter onto the digit leaves it unchanged, and the
    // result reads "X3X3".
    constexpr std::array<RankPattern, 256> buildRankPatterns()
    {
        std::array<RankPattern, 256> patterns {};
        for (int mask = 0; mask < 256; ++mask) {
            RankPattern& p = patterns[mask];
            int empty = 0;
            // File runs to 8 so that a run of empty squares at the end of the rank is flushed as a
            // digit.
            for (int file = 0; file <= 8; ++file) {
                const bool piece = file < 8 && (mask >> file & 1);
                if ((piece || file == 8) && empty) {
                    p.shifts[p.length] = uint8_t((file - 1) * 8);
                    p.digits |= uint64_t('0' + empty) << (p.length++ * 8);
                    empty = 0;
                }
                if (piece)
                    p.shifts[p.length++] = uint8_t(file * 8);
                else
                    ++empty;
            }
        }
        return patterns;
    }

    constexpr std::array<RankPattern, 256> kRankPatterns = buildRankPatterns();

    // A pawn reaching the last rank must promote, to any of four pieces.
    void pushPawnMove(MoveList& out, int from, int to, uint8_t flags, bool lastRank)
    {
        if (!lastRank) {
            out.push({ uint8_t(from), uint8_t(to), NoPiece, flags });
            return;
        }
        for (const PieceType p : { Queen, Rook, Bishop, Knight })
            out.push({ uint8_t(from), uint8_t(to), p, flags });
    }

    // Splits on spaces, tabs, CR and LF, dropping empty fields. It stops after seven fields, which
    // is enough for fromFen to see that there are too many; empty input gives no fields.
    std::vector<std::string_view> splitFields(std::string_view text)
    {
        std::vector<std::string_view> fields;
        size_t i = 0;
        while (i < text.size() && fields.size() < 7) {
            while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n'))
                ++i;
            const size_t start = i;
            while (i < text.size() && !(text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n'))
                ++i;
            if (i > start)
                fields.push_back(text.substr(start, i - start));
        }
        return fields;
    }

    // The whole field has to be a decimal number from 0 to 100000. An empty field, a leading '+',
    // trailing text or a negative value gives none.
    std::optional<int> counterOf(std::string_view field)
    {
        int value = 0;
        const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
        if (ec != std::errc() || end != field.data() + field.size() || value < 0 || value > 100000)
            return std::nullopt;
        return value;
    }

} // namespace

// Example: a white pawn from e7 to e8 promoting to a queen gives "e7e8q"; the promotion letter is
// lowered by adding 'a' - 'A'.
std::string Move::uci() const
{
    std::string s { char('a' + fileOf(from)), char('1' + rankOf(from)), char('a' + fileOf(to)),
        char('1' + rankOf(to)) };
    if (promotion != NoPiece)
        s += char(kPieceLetters[promotion] + ('a' - 'A'));
    return s;
}

// The en-passant square, counters and side to move come from the member initialisers: none, 0, 1
// and White.
Position::Position()
{
    constexpr PieceType back[8] = { Rook, Knight, Bishop, Queen, King, Bishop, Knight, Rook };
    for (int f = 0; f < 8; ++f) {
        put(squareAt(f, 0), makePiece(White, back[f]));
        put(squareAt(f, 1), makePiece(White, Pawn));
        put(squareAt(f, 6), makePiece(Black, Pawn));
        put(squareAt(f, 7), makePiece(Black, back[f]));
    }
    m_kings = { uint8_t(squareAt(4, 0)), uint8_t(squareAt(4, 7)) };
    m_castling = 0xF;
}

// Only sets bits and never clears any, so it is used on squares that are empty in the array and in
// both sets, as on the freshly cleared boards of both callers.
void Position::put(int sq, uint8_t piece)
{
    m_board[sq] = piece;
    m_byColor[colorOf(piece)] |= bitOf(sq);
    m_byType[typeOf(piece)] |= bitOf(sq);
}

std::optional<Position> Position::fromFen(std::string_view fen)
{
    const auto fields = splitFields(fen);
    // Seven fields means more than six were present, because splitFields stops at seven.
    if (fields.size() < 2 || fields.size() > 6)
        return std::nullopt;
    // Starts from the start position and is then cleared; m_ep, the counters and the side keep
    // their defaults until the fields below replace them.
    Position p;
    p.m_board.fill(0);
    p.m_byColor = {};
    p.m_byType = {};
    p.m_castling = 0;

    // FEN lists the eighth rank first, so reading starts at rank index 7, file 0.
    int rank = 7, file = 0, kingCount[2] = { 0, 0 };
    for (const char c : fields[0]) {
        if (c == '/') {
            // A slash is accepted only after a full rank of eight squares, and never after the
            // first rank.
            if (file != 8 || rank == 0)
                return std::nullopt;
            --rank;
            file = 0;
        } else if (c >= '1' && c <= '8') {
            file += c - '0';
            if (file > 8)
                return std::nullopt;
        } else {
            // Lowers only ASCII letters by 32; the case then decides the colour.
            const char upper = (c >= 'a' && c <= 'z') ? char(c - 32) : c;
            int type = 1;
            // The search starts at 1, skipping the blank at index 0; an unknown letter ends with
            // type 7, which is refused.
            while (type <= King && kPieceLetters[type] != upper)
                ++type;
            if (type > King || file >= 8)
                return std::nullopt;
            const Color color = c == upper ? White : Black;
            if (type == Pawn && (rank == 0 || rank == 7))
                return std::nullopt;
            const int sq = squareAt(file, rank);
            p.put(sq, makePiece(color, PieceType(type)));
            if (type == King) {
                p.m_kings[color] = uint8_t(sq);
                ++kingCount[color];
            }
            ++file;
        }
    }
    // Reading has to end on the first rank with all eight files filled.
    if (rank != 0 || file != 8 || kingCount[White] != 1 || kingCount[Black] != 1)
        return std::nullopt;
    // A game starts with sixteen men a side, eight of them pawns, and never gains one: a fuller board is a
    // diagram, not a position to play from, and its moves may not fit a move list.
    for (const Color c : { White, Black })
        if (std::popcount(p.m_byColor[c]) > 16 || std::popcount(p.m_byColor[c] & p.m_byType[Pawn]) > 8)
            return std::nullopt;

    if (fields[1] == "w")
        p.m_side = White;
    else if (fields[1] == "b")
        p.m_side = Black;
    else
        return std::nullopt;

    // Letters may come in any order, and a repeated one only sets its bit again.
    if (fields.size() > 2 && fields[2] != "-") {
        for (const char c : fields[2]) {
            switch (c) {
            case 'K':
                p.m_castling |= WhiteKingSide;
                break;
            case 'Q':
                p.m_castling |= WhiteQueenSide;
                break;
            case 'k':
                p.m_castling |= BlackKingSide;
                break;
            case 'q':
                p.m_castling |= BlackQueenSide;
                break;
            default:
                return std::nullopt;
            }
        }
    }
    // A right needs its king and rook at home, or a castling move would conjure pieces.
    const auto home = [&p](int sq, Color c, PieceType t) { return p.m_board[sq] == makePiece(c, t); };
    if (!home(squareAt(4, 0), White, King))
        p.m_castling &= ~(WhiteKingSide | WhiteQueenSide);
    if (!home(squareAt(7, 0), White, Rook))
        p.m_castling &= ~WhiteKingSide;
    if (!home(squareAt(0, 0), White, Rook))
        p.m_castling &= ~WhiteQueenSide;
    if (!home(squareAt(4, 7), Black, King))
        p.m_castling &= ~(BlackKingSide | BlackQueenSide);
    if (!home(squareAt(7, 7), Black, Rook))
        p.m_castling &= ~BlackKingSide;
    if (!home(squareAt(0, 7), Black, Rook))
        p.m_castling &= ~BlackQueenSide;

    if (fields.size() > 3 && fields[3] != "-") {
        const auto ep = fields[3];
        if (ep.size() != 2 || ep[0] < 'a' || ep[0] > 'h' || ep[1] < '1' || ep[1] > '8')
            return std::nullopt;
        // Example: with White to move and "d6", sq is 43 on rank index 5; it is kept when d6 and
        // d7 are empty and d5 holds a black pawn.
        const int sq = squareAt(ep[0] - 'a', ep[1] - '1');
        // Kept only where the opponent's last move can have been a double push over it.
        const bool white = p.m_side == White;
        const int pawnSq = white ? sq - 8 : sq + 8;
        const int originSq = white ? sq + 8 : sq - 8;
        if (rankOf(sq) == (white ? 5 : 2) && p.m_board[sq] == 0 && p.m_board[originSq] == 0
            && p.m_board[pawnSq] == makePiece(white ? Black : White, Pawn))
            p.m_ep = int8_t(sq);
    }
    if (fields.size() > 4) {
        const auto half = counterOf(fields[4]);
        if (!half)
            return std::nullopt;
        p.m_halfmove = *half;
    }
    if (fields.size() > 5) {
        const auto full = counterOf(fields[5]);
        if (!full)
            return std::nullopt;
        // A fullmove number of 0 is raised to 1.
        p.m_fullmove = std::max(1, *full);
    }
    // The side that is not to move has its king attacked by the side to move, which cannot happen
    // in a reachable position.
    if (p.isAttacked(p.m_kings[p.m_side ^ 1], p.m_side))
        return std::nullopt;
    return p;
}

std::string Position::fen() const
{
    // writeFen never writes past kMaxFenLength characters, so a stack buffer of that size is
    // enough.
    char buf[kMaxFenLength];
    return std::string(buf, size_t(writeFen(buf)));
}

int Position::writeFen(char* buf) const
{
    int n = 0;
    const uint64_t occupied = m_byColor[White] | m_byColor[Black];
    for (int rank = 7; rank >= 0; --rank) {
        uint64_t codes;
        // The rank's eight piece codes are loaded as one word, so that shifting by a pattern's
        // shift picks one file's code.
        std::memcpy(&codes, &m_board[squareAt(0, rank)], sizeof codes);
        // The rank's occupancy byte: bit n is set when file n holds a piece.
        const RankPattern& p = kRankPatterns[occupied >> (rank * 8) & 0xFF];
        uint64_t text = p.digits;
        for (int i = 0; i < 8; ++i)
            text |= uint64_t(uint8_t(kFenLetters[codes >> p.shifts[i] & 0xF])) << (i * 8);
        // All eight bytes are stored; the next rank's overwrite those past the pattern's length.
        std::memcpy(buf + n, &text, sizeof text);
        n += p.length;
        // The slash is always stored but counted only between ranks; after the first rank the
        // space written next overwrites it.
        buf[n] = '/';
        n += rank ? 1 : 0;
    }
    buf[n++] = ' ';
    buf[n++] = m_side == White ? 'w' : 'b';
    buf[n++] = ' ';
    if (!m_castling)
        buf[n++] = '-';
    if (m_castling & WhiteKingSide)
        buf[n++] = 'K';
    if (m_castling & WhiteQueenSide)
        buf[n++] = 'Q';
    if (m_castling & BlackKingSide)
        buf[n++] = 'k';
    if (m_castling & BlackQueenSide)
        buf[n++] = 'q';
    buf[n++] = ' ';
    if (m_ep < 0) {
        buf[n++] = '-';
    } else {
        buf[n++] = char('a' + fileOf(m_ep));
        buf[n++] = char('1' + rankOf(m_ep));
    }
    for (const int counter : { m_halfmove, m_fullmove }) {
        buf[n++] = ' ';
        // to_chars answers the end of the digits, and n moves to that end.
        n = int(std::to_chars(buf + n, buf + kMaxFenLength, counter).ptr - buf);
    }
    return n;
}

// Pawn, knight and king attacks are single table lookups. For sliders, the rooks, bishops and
// queens on a line through sq are gathered, and any one with no piece between it and sq attacks.
// Example: a rook on a8 does not attack a1 when a4 is occupied.
bool Position::isAttacked(int sq, Color by) const
{
    const auto& t = kTables;
    const uint64_t theirs = m_byColor[by];
    // A pawn of `by` attacks sq from the squares a pawn of the other colour on sq would attack.
    if ((t.pawnAttackBits[by ^ 1][sq] & m_byType[Pawn] & theirs) || (t.knightBits[sq] & m_byType[Knight] & theirs)
        || (t.kingBits[sq] & m_byType[King] & theirs))
        return true;
    const uint64_t queens = m_byType[Queen];
    uint64_t sliders
        = ((t.rookLines[sq] & (m_byType[Rook] | queens)) | (t.bishopLines[sq] & (m_byType[Bishop] | queens))) & theirs;
    const uint64_t occupied = m_byColor[White] | m_byColor[Black];
    // Visits each set bit from the lowest, clearing it with sliders & (sliders - 1).
    for (; sliders; sliders &= sliders - 1)
        if (!(t.between[sq][std::countr_zero(sliders)] & occupied))
            return true;
    return false;
}

void Position::pseudoLegalMoves(MoveList& out) const
{
    // Pieces are visited from the lowest square up, with castling added last.
    for (uint64_t ours = m_byColor[m_side]; ours; ours &= ours - 1)
        pseudoLegalMovesFrom(std::countr_zero(ours), out);
    castlingMoves(out);
}

void Position::pseudoLegalMovesFrom(int from, MoveList& out) const
{
    const auto& t = kTables;
    const Color us = m_side;
    const Color them = Color(us ^ 1);
    const uint8_t piece = m_board[from];
    const PieceType type = typeOf(piece);
    if (type == Pawn) {
        const int forward = us == White ? 8 : -8;
        const int lastRank = us == White ? 7 : 0;
        const auto addPawnMove = [&out, lastRank](int from, int to, uint8_t flags) {
            pushPawnMove(out, from, to, flags, rankOf(to) == lastRank);
        };
        const int one = from + forward;
        // A pawn is never on its last rank (fromFen refuses it and reaching it always promotes),
        // so one stays on the board.
        if (!m_board[one]) {
            addPawnMove(from, one, 0);
            // A double push needs the pawn on its home rank and both squares ahead empty.
            if (rankOf(from) == (us == White ? 1 : 6) && !m_board[one + forward])
                out.push({ uint8_t(from), uint8_t(one + forward), NoPiece, Move::DoublePush });
        }
        const Targets& pa = t.pawnAttack[us][from];
        for (int i = 0; i < pa.count; ++i) {
            const int to = pa.squares[i];
            // An occupied enemy square is a normal capture; an empty square equal to m_ep is an
            // en-passant capture. Since m_ep is -1 when unset, an ordinary square never matches
            // it.
            if (m_board[to] && colorOf(m_board[to]) == them)
                addPawnMove(from, to, Move::Capture);
            else if (to == m_ep)
                out.push({ uint8_t(from), uint8_t(to), NoPiece, Move::Capture | Move::EnPassant });
        }
        return;
    }
    if (type == Knight || type == King) {
        const Targets& jumps = type == Knight ? t.knight[from] : t.king[from];
        for (int i = 0; i < jumps.count; ++i) {
            const int to = jumps.squares[i];
            if (!m_board[to])
                out.push({ uint8_t(from), uint8_t(to), NoPiece, 0 });
            else if (colorOf(m_board[to]) == them)
                out.push({ uint8_t(from), uint8_t(to), NoPiece, Move::Capture });
        }
        return;
    }
    // Bishops scan directions 4-7, rooks 0-3 and queens all eight; only sliders get this far.
    const int firstDir = type == Bishop ? 4 : 0;
    const int lastDir = type == Rook ? 4 : 8;
    for (int d = firstDir; d < lastDir; ++d) {
        const Targets& ray = t.rays[from][d];
        for (int i = 0; i < ray.count; ++i) {
            const int to = ray.squares[i];
            if (!m_board[to]) {
                out.push({ uint8_t(from), uint8_t(to), NoPiece, 0 });
                continue;
            }
            if (colorOf(m_board[to]) == them)
                out.push({ uint8_t(from), uint8_t(to), NoPiece, Move::Capture });
            // The first occupied square ends the ray, after it has been added as a capture if it
            // holds an enemy piece.
            break;
        }
    }
}

void Position::castlingMoves(MoveList& out) const
{
    // Never out of check, through an attacked square or over a piece; the landing square is left to the
    // legality test like any king move.
    if (!m_castling)
        return;
    const Color us = m_side;
    const Color them = Color(us ^ 1);
    // base is a1 or a8, so base + 4 is the king's home, base + 5 and base + 6 are f and g, and
    // base + 1 to base + 3 are b to d.
    const int base = us == White ? 0 : 56;
    const uint8_t kingSide = us == White ? WhiteKingSide : BlackKingSide;
    const uint8_t queenSide = us == White ? WhiteQueenSide : BlackQueenSide;
    if (!(m_castling & (kingSide | queenSide)) || isAttacked(base + 4, them))
        return;
    if ((m_castling & kingSide) && !m_board[base + 5] && !m_board[base + 6] && !isAttacked(base + 5, them))
        out.push({ uint8_t(base + 4), uint8_t(base + 6), NoPiece, Move::Castle });
    // On the queen side b, c and d have to be empty, but only d is tested for attack here; c is
    // the landing square and b is never crossed by the king.
    if ((m_castling & queenSide) && !m_board[base + 3] && !m_board[base + 2] && !m_board[base + 1]
        && !isAttacked(base + 3, them))
        out.push({ uint8_t(base + 4), uint8_t(base + 2), NoPiece, Move::Castle });
}

// Works backwards from the target. Knight and king tables are symmetric, so the pieces on the
// squares they list from `to` are the ones that reach `to`; sliders are found along lines with
// nothing between them, and pawns one or two squares behind or on the attacking diagonals.
void Position::pseudoLegalMovesTo(int to, PieceType type, MoveList& out) const
{
    const auto& t = kTables;
    const Color us = m_side;
    const uint8_t target = m_board[to];
    // A target holding a piece of our own cannot be moved onto, so no moves are added.
    if (target && colorOf(target) == us)
        return;
    const uint8_t flags = target ? Move::Capture : 0;
    const uint64_t ours = m_byColor[us];
    const auto any = [&](PieceType piece) { return type == NoPiece || type == piece; };
    uint64_t from = 0;
    if (any(Knight))
        from |= t.knightBits[to] & m_byType[Knight];
    if (any(King))
        from |= t.kingBits[to] & m_byType[King];
    // A slider reaches the target when nothing stands between them.
    uint64_t sliders = 0;
    if (any(Rook))
        sliders |= t.rookLines[to] & m_byType[Rook];
    if (any(Bishop))
        sliders |= t.bishopLines[to] & m_byType[Bishop];
    if (any(Queen))
        sliders |= (t.rookLines[to] | t.bishopLines[to]) & m_byType[Queen];
    const uint64_t occupied = m_byColor[White] | m_byColor[Black];
    for (sliders &= ours; sliders; sliders &= sliders - 1) {
        const int sq = std::countr_zero(sliders);
        if (!(t.between[to][sq] & occupied))
            from |= bitOf(sq);
    }
    for (from &= ours; from; from &= from - 1)
        out.push({ uint8_t(std::countr_zero(from)), uint8_t(to), NoPiece, flags });
    if (!any(Pawn))
        return;
    const int forward = us == White ? 8 : -8;
    const uint8_t pawn = makePiece(us, Pawn);
    const bool last = rankOf(to) == (us == White ? 7 : 0);
    const auto addPawnMove = [&out, to, last](int from, uint8_t f) { pushPawnMove(out, from, to, f, last); };
    if (!target) {
        // This is the square behind the target; it is off the board when the target is on the
        // mover's first rank.
        const int one = to - forward;
        if (one >= 0 && one < 64) {
            if (m_board[one] == pawn)
                addPawnMove(one, 0);
            else if (!m_board[one] && rankOf(to) == (us == White ? 3 : 4) && m_board[one - forward] == pawn)
                out.push({ uint8_t(one - forward), uint8_t(to), NoPiece, Move::DoublePush });
        }
    }
    if (target || to == m_ep) {
        // Our pawns that attack `to` stand where a pawn of the other colour on `to` would attack.
        const Targets& from = t.pawnAttack[us ^ 1][to];
        for (int i = 0; i < from.count; ++i)
            if (m_board[from.squares[i]] == pawn) {
                if (target)
                    addPawnMove(from.squares[i], Move::Capture);
                else
                    out.push({ from.squares[i], uint8_t(to), NoPiece, Move::Capture | Move::EnPassant });
            }
    }
}

// Steps depend on their order: the captured piece is read before the target is overwritten, and
// its bits are cleared before the moving piece's bits are toggled. Without that, a capture between
// two pieces of the same type would toggle the target bit off again.
void Position::play(const Move& m)
{
    const uint8_t piece = m_board[m.from];
    const uint8_t captured = m_board[m.to];
    const Color us = m_side;
    const bool capture = captured != 0 || (m.flags & Move::EnPassant);
    // The halfmove clock resets on any pawn move or capture, en passant included, and otherwise
    // counts up by one.
    m_halfmove = (typeOf(piece) == Pawn || capture) ? 0 : m_halfmove + 1;

    if (captured) {
        m_byColor[us ^ 1] ^= bitOf(m.to);
        m_byType[typeOf(captured)] ^= bitOf(m.to);
    }
    if (m.flags & Move::EnPassant) {
        // The pawn taken en passant stands one rank behind the landing square, as seen from the
        // mover.
        const int taken = us == White ? m.to - 8 : m.to + 8;
        m_board[taken] = 0;
        m_byColor[us ^ 1] ^= bitOf(taken);
        m_byType[Pawn] ^= bitOf(taken);
    }
    const uint8_t placed = m.promotion != NoPiece ? makePiece(us, m.promotion) : piece;
    m_board[m.to] = placed;
    m_board[m.from] = 0;
    m_byColor[us] ^= bitOf(m.from) | bitOf(m.to);
    m_byType[typeOf(piece)] ^= bitOf(m.from);
    m_byType[typeOf(placed)] ^= bitOf(m.to);
    if (m.flags & Move::Castle) {
        // The king side lands on g, moving the rook from h (to + 1) to f (to - 1); the queen side
        // lands on c, moving the rook from a (to - 2) to d (to + 1).
        const bool kingSide = m.to > m.from;
        const int rookFrom = kingSide ? m.to + 1 : m.to - 2;
        const int rookTo = kingSide ? m.to - 1 : m.to + 1;
        m_board[rookTo] = m_board[rookFrom];
        m_board[rookFrom] = 0;
        m_byColor[us] ^= bitOf(rookFrom) | bitOf(rookTo);
        m_byType[Rook] ^= bitOf(rookFrom) | bitOf(rookTo);
    }
    if (typeOf(piece) == King)
        m_kings[us] = m.to;
    // Example: a capture on h8 ANDs in h8's mask, so Black loses its king-side right whoever moves
    // there.
    m_castling &= kTables.castleMask[m.from] & kTables.castleMask[m.to];
    // Example: e2 (12) to e4 (28) sets m_ep to 20 (e3), whether or not any pawn can capture there.
    m_ep = (m.flags & Move::DoublePush) ? int8_t((m.from + m.to) / 2) : int8_t(-1);
    if (us == Black)
        ++m_fullmove;
    m_side = Color(us ^ 1);
    // Whose turn it is has changed, so the cached check state no longer holds.
    m_check = -1;
}

bool Position::inCheck() const
{
    // The result is worked out once per position and kept until the next play.
    if (m_check < 0)
        m_check = isAttacked(m_kings[m_side], Color(m_side ^ 1)) ? 1 : 0;
    return m_check == 1;
}

bool Position::isLegal(const Move& m) const
{
    // Out of check, a piece off every line through its king cannot uncover an attack on it by moving; the
    // king itself and an en-passant capture (two pieces leave the rank) always take the full test.
    const int king = m_kings[m_side];
    if (m.from != king && !(m.flags & Move::EnPassant) && !kTables.aligned[king][m.from] && !inCheck())
        return true;
    // The full test: play the move on a copy, then ask whether the mover's king, moved by play if
    // it went, is attacked by the new side to move.
    Position next = *this;
    next.play(m);
    return !next.isAttacked(next.m_kings[m_side], next.m_side);
}

// Pseudo-legal moves are filtered through isLegal; on overflow, out ends up empty with overflowed
// set.
bool Position::legalMoves(MoveList& out) const
{
    MoveList pseudo;
    pseudoLegalMoves(pseudo);
    out.size = 0;
    out.overflowed = pseudo.overflowed;
    if (pseudo.overflowed)
        return false;
    for (const Move& m : pseudo)
        if (isLegal(m))
            out.push(m);
    return true;
}

bool Position::hasLegalMove() const
{
    // King steps first: they are the usual way out of a check, and a mate test runs after every check.
    const int king = m_kings[m_side];
    const Targets& steps = kTables.king[king];
    for (int i = 0; i < steps.count; ++i) {
        const int to = steps.squares[i];
        if (m_board[to] && colorOf(m_board[to]) == m_side)
            continue;
        // play reads only the en-passant, castle and double-push flags, so the capture flag here
        // is for form alone.
        if (isLegal({ uint8_t(king), uint8_t(to), NoPiece, uint8_t(m_board[to] ? Move::Capture : 0) }))
            return true;
    }
    // Then piece by piece, which also stops at the first legal move: one piece's moves always fit a list.
    for (uint64_t others = m_byColor[m_side] & ~bitOf(king); others; others &= others - 1) {
        MoveList moves;
        pseudoLegalMovesFrom(std::countr_zero(others), moves);
        for (const Move& m : moves)
            if (isLegal(m))
                return true;
    }
    MoveList castles;
    castlingMoves(castles);
    for (const Move& m : castles)
        if (isLegal(m))
            return true;
    return false;
}

// At depth 1 the legal moves are counted without being played. A position that legalMoves refuses
// leaves its list empty, so it adds no leaves.
uint64_t perft(const Position& pos, int depth)
{
    if (depth <= 0)
        return 1;
    MoveList moves;
    pos.legalMoves(moves);
    if (depth == 1)
        return uint64_t(moves.size);
    uint64_t nodes = 0;
    for (const Move& m : moves) {
        Position next = pos;
        next.play(m);
        nodes += perft(next, depth - 1);
    }
    return nodes;
}

} // namespace zq::chess
