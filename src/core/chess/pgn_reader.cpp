/*
 * Parses one PGN game: the tag pairs first, then the main line of the movetext, played move by
 * move from the initial position or from a FEN tag. Comments, variations, NAGs, move numbers,
 * stand-alone annotations and "%" lines are skipped. Each legal move adds a label such as "12.e4"
 * or "12…Nf6" and the FEN of the position after it. Any unreadable part yields nullopt, and so
 * does a game without moves.
 */
#include "core/chess/pgn_reader.h"

#include "core/chess/position.h"
#include "core/chess/san.h"

#include <array>
#include <charconv>

namespace zq {

namespace {

    using chess::Position;

    constexpr char16_t kEllipsis = u'\u2026';

    // These are bit flags. Every space also carries Delimiter, so a move token stops at white
    // space.
    enum CharClass : uint8_t { Space = 1, Delimiter = 2 };

    constexpr std::array<uint8_t, 128> buildAsciiClasses()
    {
        std::array<uint8_t, 128> classes {};
        for (const char c : { ' ', '\t', '\n', '\r', '\f', '\v' })
            classes[size_t(c)] = Space | Delimiter;
        for (const char c : { '{', '}', '(', ')', '[', ']', ';', '$', '.' })
            classes[size_t(c)] = Delimiter;
        return classes;
    }

    constexpr std::array<uint8_t, 128> kAsciiClasses = buildAsciiClasses();

    // Beyond ASCII, only the byte-order mark and the no-break space count as space.
    bool isSpace(char16_t c) { return c < 0x80 ? kAsciiClasses[c] & Space : c == 0xFEFF || c == 0xA0; }

    // Characters that end a move token besides white space.
    bool isDelimiter(char16_t c)
    {
        return c < 0x80 ? kAsciiClasses[c] & Delimiter : c == 0xFEFF || c == 0xA0 || c == kEllipsis;
    }

    // "e.p." or "e.p", a word of its own: older texts mark an en-passant capture so.
    bool isEnPassantMark(const char16_t* s, qsizetype n)
    {
        if (n < 3 || s[0] != 'e' || s[1] != '.' || s[2] != 'p')
            return false;
        // A fourth character counts only when it is a dot: "e.p." ends at 4, "e.p" at 3. The mark
        // must then end the text or meet a delimiter, so "e.pawn" is not a mark.
        const qsizetype end = n > 3 && s[3] == '.' ? 4 : 3;
        return end == n || isDelimiter(s[end]);
    }

    class Reader {
    public:
        explicit Reader(const QString& text)
            : s_(reinterpret_cast<const char16_t*>(text.constData()))
            , n_(text.size())
        {
        }

        std::optional<ParsedPgn> read()
        {
            skipSpace();
            // Only leading tag pairs are read here; a "[" after moves ends the game inside
            // readMovetext.
            while (i_ < n_ && s_[i_] == '[') {
                if (!readTag())
                    return std::nullopt;
                skipSpace();
            }
            Position pos;
            // Every FEN tag is tried in order, so the last one wins. An unreadable FEN fails the
            // whole game.
            for (const auto& [name, value] : game_.tags) {
                if (name == QLatin1String("FEN")) {
                    const auto start = Position::fromFen(value.toStdString());
                    if (!start)
                        return std::nullopt;
                    pos = *start;
                }
            }
            // The start position comes first, so fens always holds one more entry than labels.
            appendFen(pos);
            // An empty label list means no move was played, and such a game is rejected.
            if (!readMovetext(pos) || game_.labels.isEmpty())
                return std::nullopt;
            return std::move(game_);
        }

    private:
        void skipSpace()
        {
            while (i_ < n_ && isSpace(s_[i_]))
                ++i_;
        }

        // [Name "value"], the value's \" and \\ escaped; an unquoted value runs to the "]".
        bool readTag()
        {
            ++i_;
            skipSpace();
            const qsizetype nameStart = i_;
            // A name ends at space, a quote or a bracket, so "[ ]" gives an empty name and fails.
            while (i_ < n_ && !isSpace(s_[i_]) && s_[i_] != '"' && s_[i_] != ']' && s_[i_] != '[')
                ++i_;
            if (i_ == nameStart)
                return false;
            QString name = QString::fromUtf16(s_ + nameStart, i_ - nameStart);
            skipSpace();
            QString value;
            if (i_ < n_ && s_[i_] == '"') {
                ++i_;
                for (;;) {
                    if (i_ >= n_)
                        return false;
                    const char16_t c = s_[i_++];
                    if (c == '"')
                        break;
                    if (c == '\\' && i_ < n_ && (s_[i_] == '"' || s_[i_] == '\\'))
                        value += QChar(s_[i_++]);
                    else
                        value += QChar(c);
                }
                skipSpace();
            } else {
                const qsizetype valueStart = i_;
                // An unquoted value also stops at a newline, so a missing "]" fails on that line
                // instead of swallowing the text after it.
                while (i_ < n_ && s_[i_] != ']' && s_[i_] != '[' && s_[i_] != '\n')
                    ++i_;
                value = QString::fromUtf16(s_ + valueStart, i_ - valueStart).trimmed();
            }
            if (i_ >= n_ || s_[i_] != ']')
                return false;
            ++i_;
            game_.tags.emplace_back(std::move(name), std::move(value));
            return true;
        }

        // Plays the main line into `pos`. False on a fault in it: an unreadable or illegal move, a stray "}" or ")".
        // The game ends at its result, at a tag section after the moves, or at the end of the text (an unclosed
        // comment or variation included).
        bool readMovetext(Position& pos)
        {
            int depth = 0;
            // Tracks whether the next character begins a line, because a "%" line is skipped only
            // from column one.
            bool lineStart = i_ == 0 || s_[i_ - 1] == '\n';
            while (i_ < n_) {
                const char16_t c = s_[i_];
                if (isSpace(c)) {
                    lineStart = c == '\n';
                    ++i_;
                    continue;
                }
                const bool atLineStart = lineStart;
                lineStart = false;
                if (c == '%' && atLineStart) {
                    skipLine();
                    continue;
                }
                switch (c) {
                case '{':
                    skipTo('}');
                    // Steps past the "}". With no "}" left, i_ becomes n_ + 1, which still ends
                    // the loop.
                    ++i_;
                    continue;
                case ';':
                    skipLine();
                    continue;
                case '(':
                    ++depth;
                    ++i_;
                    continue;
                case ')':
                    if (depth == 0)
                        return false;
                    --depth;
                    ++i_;
                    continue;
                case '[':
                    // A tag section after moves belongs to the next game, so this one ends there;
                    // before any move it is a failure.
                    if (sawMovetext_)
                        return true;
                    return false;
                case '}':
                case ']':
                    return false;
                case '$':
                    ++i_;
                    while (i_ < n_ && s_[i_] >= '0' && s_[i_] <= '9')
                        ++i_;
                    continue;
                case '.':
                case kEllipsis:
                    ++i_;
                    continue;
                default:
                    break;
                }
                // This is set before "e.p." and move numbers are skipped, so even a bare move
                // number counts as movetext.
                sawMovetext_ = true;
                if (c == 'e' && isEnPassantMark(s_ + i_, n_ - i_)) {
                    // Skips only "e.p"; a trailing dot is then skipped as a delimiter on the next
                    // round.
                    i_ += 3;
                    continue;
                }
                // A move number: digits followed by dots or an ellipsis.
                if (c >= '0' && c <= '9') {
                    qsizetype j = i_;
                    while (j < n_ && s_[j] >= '0' && s_[j] <= '9')
                        ++j;
                    // Digits with no following dot or ellipsis fall through and are read as a
                    // token, for example the result "1-0" or castling "0-0".
                    if (j < n_ && (s_[j] == '.' || s_[j] == kEllipsis)) {
                        i_ = j;
                        continue;
                    }
                }
                const qsizetype start = i_;
                while (i_ < n_ && !isDelimiter(s_[i_]))
                    ++i_;
                const qsizetype len = i_ - start;
                char token[24];
                // A token of 24 or more characters cannot fit the buffer. It fails the main line,
                // while inside a variation it is skipped, since i_ is already past it.
                if (len >= qsizetype(sizeof token)) {
                    if (depth == 0)
                        return false;
                    continue;
                }
                bool ascii = true;
                for (qsizetype k = 0; k < len; ++k) {
                    ascii &= s_[start + k] < 0x80;
                    // Non-ASCII characters are narrowed into the buffer, but ascii turns false, so
                    // such a token fails the main line unless it is a result.
                    token[k] = char(s_[start + k]);
                }
                const std::string_view t(token, size_t(len));
                // Only a result starts with "1", "0" or "*" (castling written with zeros aside).
                if ((c == '1' || c == '0' || c == '*') && (t == "1-0" || t == "0-1" || t == "1/2-1/2" || t == "*")) {
                    // A result inside a variation is skipped; only a result on the main line ends
                    // the game.
                    if (depth == 0)
                        return true;
                    continue;
                }
                if (depth > 0)
                    continue;
                if (!ascii)
                    return false;
                // Stand-alone annotations such as "!?" are skipped. Ones written against a move
                // stay part of that move's token.
                if ((c == '!' || c == '?') && t.find_first_not_of("!?") == std::string_view::npos)
                    continue;
                const auto move = chess::parseSan(pos, t);
                if (!move)
                    return false;
                // The move is played on a copy, so the label can be written from the positions
                // both before and after it.
                Position after = pos;
                after.play(*move);
                appendLabel(pos, *move, after);
                pos = after;
                appendFen(pos);
            }
            // Reaching the end of the text without a result still counts as a complete game.
            return true;
        }

        void appendFen(const Position& pos)
        {
            char buf[Position::kMaxFenLength];
            game_.fens.append(QString::fromLatin1(buf, pos.writeFen(buf)));
        }

        // "12." or "12…", then the move's SAN.
        void appendLabel(const Position& pos, const chess::Move& move, const Position& after)
        {
            char16_t buf[40];
            int n = 0;
            char digits[12];
            const auto end = std::to_chars(digits, digits + sizeof digits, pos.fullmoveNumber()).ptr;
            for (const char* d = digits; d != end; ++d)
                buf[n++] = char16_t(*d);
            // White's move takes a dot and Black's an ellipsis. For example, fullmove 12 with
            // Black to move gives "12…" followed by the SAN.
            buf[n++] = pos.sideToMove() == chess::White ? u'.' : kEllipsis;
            for (const char c : chess::toSan(pos, move, after))
                buf[n++] = char16_t(c);
            game_.labels.append(QString(reinterpret_cast<const QChar*>(buf), n));
        }

        // To the next `c`, or the end of the text.
        void skipTo(char16_t c)
        {
            const qsizetype at = QStringView(s_ + i_, n_ - i_).indexOf(QChar(c));
            // With no `c` left, i_ goes to the end, so the caller's loop stops.
            i_ = at < 0 ? n_ : i_ + at;
        }

        void skipLine() { skipTo('\n'); }

        const char16_t* s_;
        qsizetype n_;
        qsizetype i_ = 0;
        bool sawMovetext_ = false;
        ParsedPgn game_;
    };

} // namespace

// A fresh Reader is made for each call, since its cursor and game are used only once.
std::optional<ParsedPgn> parsePgn(const QString& text) { return Reader(text).read(); }

} // namespace zq
