/*
 * Checks, reads and writes the piece-placement field of FEN text. looksLikeFen is a strict test
 * that refuses anything off-shape. parseFen refuses nothing and pads or blanks what it cannot
 * read, so a caller that needs a valid field tests first. boardToFen writes back the first eight
 * squares of each row, with each run of empty squares as one digit.
 */
#include "core/utils/fen_utils.h"

#include <QStringList>

namespace zq {

namespace {
    // Only these twelve letters are pieces. parseFen stores any other character as an empty
    // square.
    bool isPieceLetter(char32_t c)
    {
        switch (c) {
        case 'K':
        case 'Q':
        case 'R':
        case 'B':
        case 'N':
        case 'P':
        case 'k':
        case 'q':
        case 'r':
        case 'b':
        case 'n':
        case 'p':
            return true;
        default:
            return false;
        }
    }
}

bool looksLikeFen(const QString& text)
{
    // Read by hand rather than by regular expressions: the import dialog runs this on every pasted line at
    // every keystroke. QChar::isSpace is the same set as "\s" with Unicode properties.
    const QStringView trimmed = QStringView(text).trimmed();
    if (trimmed.isEmpty())
        return false;
    // The field ends at the first whitespace of any kind, whereas parseFen cuts only at a plain
    // space.
    qsizetype end = 0;
    while (end < trimmed.size() && !trimmed[end].isSpace())
        ++end;
    const QStringView field = trimmed.left(end);
    int ranks = 0;
    for (QStringView rank : field.split(QLatin1Char('/'))) {
        // The count rises before the checks, so a ninth rank fails at once. A rank over 8
        // characters covers at least 9 squares, so it can be refused without counting.
        if (++ranks > 8 || rank.isEmpty() || rank.size() > 8)
            return false;
        int squares = 0;
        for (const QChar c : rank) {
            const char16_t u = c.unicode();
            if (u >= u'1' && u <= u'8')
                squares += u - u'0';
            else if (QStringView(u"pnbrqkPNBRQK").contains(c))
                squares += 1;
            else
                return false;
        }
        // Digits and letters add up per rank: "4P3" gives 4 + 1 + 3 = 8. "44" also passes, because
        // adjacent digits are not refused.
        if (squares != 8)
            return false;
    }
    // A field with fewer ranks fails here: six slashes give seven ranks.
    return ranks == 8;
}

Board parseFen(const QString& text)
{
    // Only a plain space ends the field. A text with no space is read whole.
    const qsizetype space = text.indexOf(QLatin1Char(' '));
    const QString field = space < 0 ? text : text.left(space);
    Board board;
    for (const QString& part : field.split(QLatin1Char('/'))) {
        QList<QChar> row;
        // toUcs4 yields whole code points, so a character outside the BMP is one square, not two.
        for (const char32_t c : part.toUcs4()) {
            if (c >= '1' && c <= '8')
                row.append(QList<QChar>(int(c - '0'), QChar()));
            else if (isPieceLetter(c))
                row.append(QChar(c));
            else
                row.append(QChar()); // "0", "9", anything else (a surrogate pair too) is one empty square
        }
        // Only short rows are padded. A row longer than 8 squares is kept as it is.
        while (row.size() < 8)
            row.append(QChar());
        board.append(row);
    }
    while (board.size() < 8)
        board.append(QList<QChar>(8, QChar()));
    return board;
}

QString boardToFen(const Board& board)
{
    QStringList rows;
    for (const auto& row : board) {
        QString text;
        int empty = 0;
        for (int file = 0; file < 8; ++file) {
            // Missing squares count as empty, and squares past index 7 are dropped. For example, a
            // row with only 'P' at index 2 writes "2P5".
            const QChar square = file < row.size() ? row[file] : QChar();
            if (square.isNull()) {
                ++empty;
                continue;
            }
            if (empty > 0)
                text += QString::number(empty);
            empty = 0;
            text += square;
        }
        if (empty > 0)
            text += QString::number(empty);
        rows.append(text);
    }
    return rows.join(QLatin1Char('/'));
}

} // namespace zq
