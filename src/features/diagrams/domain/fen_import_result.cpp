/*
 * Splits pasted text on LF and sorts each non-blank line into either an accepted FEN entry or the
 * ignored count, keeping input order.
 */
#include "features/diagrams/domain/fen_import_result.h"

#include "core/utils/fen_utils.h"

namespace zq {

const FenImportResult FenImportResult::empty {};

FenImportResult parseFenImport(const QString& text)
{
    FenImportResult result;
    for (QStringView piece : QStringView(text).split(QLatin1Char('\n'))) {
        const QStringView line = piece.trimmed();
        if (line.isEmpty())
            continue;
        const qsizetype bar = line.indexOf(QLatin1Char('|'));
        const QStringView fen = bar < 0 ? line : line.left(bar).trimmed();
        const QStringView title = bar < 0 ? QStringView() : line.mid(bar + 1).trimmed();
        const QString fenText = fen.toString();
        // The length test runs before looksLikeFen and applies to the FEN part only; the title is
        // never checked.
        if (fenText.size() <= maxStoredFenLength && looksLikeFen(fenText))
            result.entries.push_back({ fenText, title.toString() });
        else
            ++result.ignoredCount;
    }
    return result;
}

} // namespace zq
