/*
 * Checks parseFenImport, which turns pasted text into entries of a FEN and an optional title, one
 * per line, and counts the lines it cannot use. A line splits at its first bar into FEN and title,
 * both trimmed. Blank lines are skipped without being counted. A line whose FEN part is empty or
 * no valid placement is counted as ignored, and the lines after it still parse.
 */
#include "features/diagrams/domain/fen_import_result.h"

#include "test_support.h"

#include <gtest/gtest.h>

using zq::FenImportEntry;
using zq::FenImportResult;
using zq::parseFenImport;

namespace {

const QString kEmptyPlacement = QStringLiteral("8/8/8/8/8/8/8/8");
const QString kStart = QStringLiteral("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");

TEST(ParseFenImport, Lines)
{
    struct Row {
        const char* name;
        QString text;
        std::vector<FenImportEntry> entries;
        int ignored;
    };
    // The placement needs exactly eight ranks, each summing to eight squares, using only piece
    // letters. Text after it is not checked, so the 256-character FEN is accepted: a 15-character
    // placement, a space and 240 x's. The 200,000-character one is ignored, and the line after it
    // still parses. Both the binary line and the Cyrillic line count as ignored.
    const Row rows[] = {
        { "empty", QString(), {}, 0 },
        { "blank lines only", QStringLiteral("  \n\t\n\r\n"), {}, 0 },
        { "CR LF reads like LF",
            kEmptyPlacement + QStringLiteral("\r\n") + kEmptyPlacement + QStringLiteral(" | Finale\r\n"),
            { { kEmptyPlacement, QString() }, { kEmptyPlacement, QStringLiteral("Finale") } }, 0 },
        { "a full FEN, a bar and a title", QStringLiteral("  ") + kStart + QStringLiteral("  |  Début de partie  "),
            { { kStart, QStringLiteral("Début de partie") } }, 0 },
        { "a second bar stays in the title", kEmptyPlacement + QStringLiteral("|Blancs | Noirs"),
            { { kEmptyPlacement, QStringLiteral("Blancs | Noirs") } }, 0 },
        { "a leading bar leaves no FEN", QStringLiteral("| ") + kEmptyPlacement, {}, 1 },
        { "a middle line that is no FEN", kEmptyPlacement + QStringLiteral("\nbonjour\n") + kStart,
            { { kEmptyPlacement, QString() }, { kStart, QString() } }, 1 },
        { "seven ranks", QStringLiteral("8/8/8/8/8/8/8"), {}, 1 },
        { "a rank of nine squares", QStringLiteral("9/8/8/8/8/8/8/8 | trop"), {}, 1 },
        { "a rank of seven squares", QStringLiteral("7/8/8/8/8/8/8/8"), {}, 1 },
        { "a letter that is no piece", QStringLiteral("x7/8/8/8/8/8/8/8"), {}, 1 },
        { "binary and Cyrillic",
            QString::fromUtf8("\x01\x02\xff\n\xd0\xbf\xd0\xbe\xd0\xb7\xd0\xb8\xd1\x86\xd0\xb8\xd1\x8f|"), {}, 2 },
        { "a Cyrillic title", kEmptyPlacement + QStringLiteral(" | Позиция «тест»"),
            { { kEmptyPlacement, QStringLiteral("Позиция «тест»") } }, 0 },
        { "a FEN of 256 characters",
            kEmptyPlacement + QLatin1Char(' ') + QString(255 - kEmptyPlacement.size(), QLatin1Char('x'))
                + QStringLiteral(" | t"),
            { { kEmptyPlacement + QLatin1Char(' ') + QString(255 - kEmptyPlacement.size(), QLatin1Char('x')),
                QStringLiteral("t") } },
            0 },
        { "a FEN longer than a diagram may store",
            kStart + QLatin1Char(' ') + QString(200000, QLatin1Char('x')) + QStringLiteral(" | trop long\n")
                + kEmptyPlacement,
            { { kEmptyPlacement, QString() } }, 1 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const FenImportResult result = parseFenImport(row.text);
        EXPECT_EQ(result.entries, row.entries);
        EXPECT_EQ(result.ignoredCount, row.ignored);
    }
}

TEST(ParseFenImport, TenThousandLines)
{
    QString text;
    for (int i = 0; i < 10000; ++i)
        text += (i % 4 == 3 ? QStringLiteral("pas une position") : kStart + QStringLiteral(" | n° %1").arg(i))
            + QStringLiteral("\r\n");

    const FenImportResult result = parseFenImport(text);

    EXPECT_EQ(result.entries.size(), 7500u);
    EXPECT_EQ(result.ignoredCount, 2500);
    EXPECT_EQ(result.entries.back().title, QStringLiteral("n° 9998"));
    // FenImportResult::empty must equal a default-constructed result.
    EXPECT_EQ(FenImportResult::empty, FenImportResult {});
}

} // namespace
