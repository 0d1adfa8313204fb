#pragma once

#include <QString>

#include <vector>

namespace zq {

/// One position to add: a FEN text (placement and any further fields) and its title.
struct FenImportEntry {
    QString fen;
    QString title;

    friend bool operator==(const FenImportEntry&, const FenImportEntry&) = default;
};

/// What pasted import text holds: the accepted lines in input order, and how many non-empty lines were not
/// a FEN.
struct FenImportResult {
    std::vector<FenImportEntry> entries {};
    int ignoredCount = 0;

    static const FenImportResult empty;

    friend bool operator==(const FenImportResult&, const FenImportResult&) = default;
};

/// Reads import text, one position per line as "FEN" or "FEN | title" (the first "|" splits; later ones
/// stay in the title). Lines are trimmed (CR LF reads as LF); empty lines count nowhere; a line whose FEN
/// part does not begin with an 8x8 placement field, or is longer than maxStoredFenLength, is counted as
/// ignored. Never fails.
FenImportResult parseFenImport(const QString& text);

} // namespace zq
