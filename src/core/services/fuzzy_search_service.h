#pragma once

#include "core/models/alias_candidate.h"
#include "core/models/scored_result.h"

#include <QList>
#include <QString>

namespace zq {

/// Compares a search text with the alias texts of players and tournaments. Pure and stateless: every
/// operation may run on any thread. Lengths, prefixes and comparisons count UTF-16 units, with no locale.
class FuzzySearchService {
public:
    /// Unicode lower case, then accented Latin letters folded and Russian letters transliterated unit by
    /// unit ("Straße" -> "strasse", "ЩАРПОВА" -> "shcharpova"), then white space trimmed at both ends.
    static QString normalize(const QString& text);

    /// Scores every candidate whose normalised alias is not empty against the words of normalize(query);
    /// keeps scores of 0.5 or more, highest first (equal scores keep the candidate order). Several aliases
    /// of one owner give several results. A query that normalises to nothing gives an empty list.
    QList<ScoredResult> rankResults(const QString& query, const QList<AliasCandidate>& candidates) const;

    /// 1 - distance / longer length; 1.0 for two empty texts, 0.0 when exactly one is empty.
    static double similarity(const QString& a, const QString& b);

    /// Optimal string alignment distance (adjacent transpositions, no unit edited twice): "ca" to "abc" is 3.
    static int damerauLevenshtein(const QString& a, const QString& b);

    /// The first `units` UTF-16 units of `text` (all of it when shorter), taking the low half as well when the
    /// cut would fall inside a surrogate pair, so the result never ends in a lone high surrogate.
    static QString leadingUnits(const QString& text, qsizetype units);
};

} // namespace zq
