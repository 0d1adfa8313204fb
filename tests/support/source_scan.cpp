/*
 * Reduces C++ source to the code a rule test should match, then walks that code's braces to list
 * declaration heads. codeOnly() scans one character at a time: it drops comments, turns each
 * literal that literalEnd() finds into an empty pair of quotes, and blanks or keeps preprocessor
 * lines. Every newline is copied, so an offset into the result stays on the same line as in the
 * original. declarationHeads() expects that result, because a brace or semicolon inside a comment
 * or literal is already gone. sourcesBelow() reads the files under sourceRoot(), and lineOf()
 * turns an offset back into a line.
 */
#include "source_scan.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>

namespace zq::test {

namespace {

    // Identifier characters are letters, digits and underscore; literalEnd() uses them to find the
    // prefix glued to a quote.
    bool isIdentifierChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

    /// Where the string or character literal starting at `i` ends (one past its closing quote), or -1 when
    /// none starts there. `R"x(...)x"` is a raw string; a quote after a number is a digit separator (1'000).
    qsizetype literalEnd(const QString& text, qsizetype i)
    {
        const qsizetype n = text.size();
        const QChar c = text[i];
        // A raw string needs R directly followed by a quote; here `i` sits on the R, not on the
        // quote.
        const bool raw = c == QLatin1Char('R') && i + 1 < n && text[i + 1] == QLatin1Char('"');
        if (!raw && c != QLatin1Char('"') && c != QLatin1Char('\''))
            return -1;
        // Walks back over the run glued to the quote. For u8"x" the run is "u8", for LR"(x)" it is
        // "L", and for 1'000 it is "1", which is not an encoding.
        qsizetype runStart = i;
        while (runStart > 0 && isIdentifierChar(text[runStart - 1]))
            --runStart;
        static const QStringList encodings
            = { QString(), QStringLiteral("u8"), QStringLiteral("u"), QStringLiteral("U"), QStringLiteral("L") };
        if (!encodings.contains(text.mid(runStart, i - runStart)))
            return -1; // 1'000, or a quote glued to a name
        if (raw) {
            // The delimiter is the text between the quote and the first '('. For R"x(a)x" it is
            // "x", so the closing sequence is )x" and the end is one past its quote. With no '('
            // or no closing sequence, the rest of the text counts as the literal.
            const qsizetype open = text.indexOf(QLatin1Char('('), i + 2);
            if (open < 0)
                return n;
            const QString close = QLatin1Char(')') + text.mid(i + 2, open - i - 2) + QLatin1Char('"');
            const qsizetype end = text.indexOf(close, open);
            return end < 0 ? n : end + close.size();
        }
        // A backslash skips the character after it, so \" or \' does not close the literal. A
        // newline stops an unclosed literal, and that newline is then counted inside it.
        qsizetype j = i + 1;
        while (j < n && text[j] != c && text[j] != QLatin1Char('\n'))
            j += text[j] == QLatin1Char('\\') ? 2 : 1;
        return std::min(j + 1, n);
    }

} // namespace

QString codeOnly(const QString& text, bool keepDirectives)
{
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    bool lineStart = true; // nothing but blanks since the line began
    bool directive = false; // on a preprocessor line, its continued lines included
    for (qsizetype i = 0; i < n;) {
        const QChar c = text[i];
        const QChar next = i + 1 < n ? text[i + 1] : QChar();
        // A directive ends at a newline unless the line ends in a backslash, also before a CR. The
        // newline itself is always copied, even on a blanked directive line.
        if (c == QLatin1Char('\n')) {
            const QStringView before = QStringView(text).left(i);
            if (!before.endsWith(QLatin1Char('\\')) && !before.endsWith(QLatin1String("\\\r")))
                directive = false;
            lineStart = true;
            out += c;
            ++i;
            continue;
        }
        // Stops before the newline, so the branch above still runs and can end a directive.
        if (c == QLatin1Char('/') && next == QLatin1Char('/')) {
            while (i < n && text[i] != QLatin1Char('\n'))
                ++i;
            continue;
        }
        if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            const qsizetype end = text.indexOf(QStringLiteral("*/"), i + 2);
            const qsizetype stop = end < 0 ? n : end + 2;
            out += QLatin1Char(' ');
            for (; i < stop; ++i) {
                if (text[i] == QLatin1Char('\n'))
                    out += QLatin1Char('\n');
            }
            continue;
        }
        // A '#' that is the first non-blank character of a line starts a directive.
        if (lineStart && c == QLatin1Char('#'))
            directive = true;
        if (!c.isSpace())
            lineStart = false;
        // A literal inside a kept directive stays whole, like an include's file name. Inside a
        // blanked directive it is dropped. Anywhere else it becomes "" followed by its own
        // newlines, since a raw string can span lines.
        if (const qsizetype end = literalEnd(text, i); end >= 0) {
            if (directive && keepDirectives) {
                out += text.mid(i, end - i);
            } else if (!directive) {
                out += QStringLiteral("\"\"");
                out += QString(text.mid(i, end - i).count(QLatin1Char('\n')), QLatin1Char('\n'));
            }
            i = end;
            continue;
        }
        if (!directive || keepDirectives)
            out += c;
        ++i;
    }
    return out;
}

QList<DeclarationHead> declarationHeads(const QString& code)
{
    // codeOnly() leaves `extern "C"` as `extern ""`, which linkageHead matches. namespaceHead
    // matches a head ending in namespace, optionally inline and optionally named (a::b too), after
    // a start, blank or ';'.
    static const QRegularExpression namespaceHead(QStringLiteral("(?:^|[\\s;])(?:inline )?namespace(?: ([\\w:]+))?$"));
    static const QRegularExpression linkageHead(QStringLiteral("(?:^|\\s)extern \"\"$"));
    // One entry per open brace; `namespaces` holds a name only for Namespace entries.
    enum class Block { Namespace, Linkage, Other };
    QList<Block> blocks;
    QStringList namespaces;
    QList<DeclarationHead> out;
    qsizetype headStart = 0;
    // Namespace and linkage entries are only pushed at namespace scope, so when the last entry is
    // not Other, no entry is.
    const auto atNamespaceScope = [&] { return blocks.isEmpty() || blocks.last() != Block::Other; };
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        // An unmatched '}' with nothing open is ignored. The next head starts after the brace, so
        // the ';' in `struct S { };` gives an empty head.
        if (c == QLatin1Char('}')) {
            if (!blocks.isEmpty() && blocks.takeLast() == Block::Namespace)
                namespaces.removeLast();
            headStart = i + 1;
            continue;
        }
        if (c != QLatin1Char('{') && c != QLatin1Char(';'))
            continue;
        // simplified() turns each run of whitespace into one space, which the patterns above rely
        // on.
        const QString head = code.mid(headStart, i - headStart).simplified();
        headStart = i + 1;
        const bool opens = c == QLatin1Char('{');
        if (opens && atNamespaceScope()) {
            if (const auto m = namespaceHead.match(head); m.hasMatch()) {
                blocks.append(Block::Namespace);
                namespaces.append(m.captured(1));
                continue;
            }
            if (linkageHead.match(head).hasMatch()) {
                blocks.append(Block::Linkage);
                continue;
            }
        }
        // Scope and namespaces are recorded before this head's own block is pushed, so a
        // function's head is still at namespace scope.
        out.append({ head, i, opens, atNamespaceScope(), namespaces });
        if (opens)
            blocks.append(Block::Other);
    }
    return out;
}

int lineOf(const QString& text, qsizetype offset)
{
    return static_cast<int>(QStringView(text).left(offset).count(QLatin1Char('\n'))) + 1;
}

QList<SourceText> sourcesBelow(const QString& root, const QString& folder)
{
    QList<SourceText> out;
    // `root` and `folder` are joined as they are, so `root` must end in a slash, as sourceRoot()
    // does.
    QDirIterator it(
        root + folder, { QStringLiteral("*.h"), QStringLiteral("*.cpp") }, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        // A file that cannot be opened is skipped without a message.
        if (file.open(QIODevice::ReadOnly))
            out.append({ path.mid(root.size()), QString::fromUtf8(file.readAll()) });
    }
    // Sorted so the order does not depend on how the directory iterator walks the folders.
    std::sort(out.begin(), out.end(), [](const SourceText& a, const SourceText& b) { return a.path < b.path; });
    return out;
}

QString sourceRoot() { return QStringLiteral(ZQ_SOURCE_DIR "/src/"); }

} // namespace zq::test
