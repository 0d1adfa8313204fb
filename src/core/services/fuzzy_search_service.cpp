/*
 * Scores how well a search text matches alias texts. normalize() lower-cases, folds accented and
 * Russian letters through a lookup table, and trims. rankResults() normalises both sides, splits
 * them into words, and picks a one-word or a many-word scorer by the query's word count. Both
 * scorers rest on an optimal string alignment distance turned into a similarity from 0 to 1, which
 * is lowered when one word is much shorter than the other. Scores below the threshold are dropped
 * and the rest are sorted.
 */
#include "core/services/fuzzy_search_service.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

namespace zq {

namespace {

    constexpr double kThreshold = 0.5;
    // When the shorter text is under three quarters of the longer one's length, its similarity is
    // scaled by that ratio.
    constexpr double kLengthRatioFloor = 0.75;

    struct FoldRow {
        const char* replacement;
        std::u16string_view characters;
    };

    // One lower-case UTF-16 unit per character; an empty replacement drops the unit.
    constexpr FoldRow kFoldTable[] = {
        { "a", u"àáâãäå" },
        { "ae", u"æ" },
        { "c", u"çćč" },
        { "e", u"èéêëě" },
        { "i", u"ìíîï" },
        { "d", u"ðđ" },
        { "n", u"ñńň" },
        { "o", u"òóôõöø" },
        { "u", u"ùúûüů" },
        { "y", u"ýÿ" },
        { "z", u"žźż" },
        { "ss", u"ß" },
        { "l", u"ł" },
        { "r", u"ř" },
        { "s", u"šś" },
        { "t", u"ťţ" },
        { "a", u"а" },
        { "b", u"б" },
        { "v", u"в" },
        { "g", u"г" },
        { "d", u"д" },
        { "e", u"её" },
        { "zh", u"ж" },
        { "z", u"з" },
        { "i", u"и" },
        { "y", u"йы" },
        { "k", u"к" },
        { "l", u"л" },
        { "m", u"м" },
        { "n", u"н" },
        { "o", u"о" },
        { "p", u"п" },
        { "r", u"р" },
        { "s", u"с" },
        { "t", u"т" },
        { "u", u"у" },
        { "f", u"ф" },
        { "kh", u"х" },
        { "ts", u"ц" },
        { "ch", u"ч" },
        { "sh", u"ш" },
        { "shch", u"щ" },
        { "", u"ъь" },
        { "e", u"э" },
        { "yu", u"ю" },
        { "ya", u"я" },
    };

    // Every table entry lies below U+0500.
    constexpr char16_t kFoldIndexSize = 0x0500;

    // nullptr: no entry, the unit passes through.
    const char* foldOf(char16_t u)
    {
        // Built once, on first use, into a flat array indexed by UTF-16 unit, so each lookup is
        // one bounds test and one read; initialising a function-local static is thread-safe in
        // C++.
        static const auto index = [] {
            std::array<const char*, kFoldIndexSize> a {};
            for (const FoldRow& row : kFoldTable) {
                for (const char16_t c : row.characters)
                    a[c] = row.replacement;
            }
            return a;
        }();
        return u < kFoldIndexSize ? index[u] : nullptr;
    }

    QString stripDiacritics(const QString& lower)
    {
        QString out;
        out.reserve(lower.size());
        // Expects lower-case input because the table holds only lower-case letters, which is why
        // normalize lower-cases before calling this.
        for (const QChar c : lower) {
            if (const char* repl = foldOf(c.unicode()))
                out.append(QLatin1String(repl));
            else
                out.append(c);
        }
        return out;
    }

    // Splits at runs of QChar::isSpace, the same set QString::trimmed removes, so a normalised text has no
    // empty word.
    QList<QStringView> words(const QString& text)
    {
        QList<QStringView> out;
        qsizetype start = -1;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i].isSpace()) {
                if (start >= 0)
                    out.append(QStringView(text).sliced(start, i - start));
                start = -1;
            } else if (start < 0) {
                start = i;
            }
        }
        if (start >= 0)
            out.append(QStringView(text).sliced(start));
        return out;
    }

    int editDistance(QStringView a, QStringView b)
    {
        const qsizetype n = a.size();
        const qsizetype m = b.size();
        if (n == 0)
            return int(m);
        if (m == 0)
            return int(n);
        // Three rolling rows: the transposition step looks two rows back.
        std::vector<int> before(m + 1), previous(m + 1), current(m + 1);
        for (qsizetype j = 0; j <= m; ++j)
            previous[j] = int(j);
        for (qsizetype i = 1; i <= n; ++i) {
            current[0] = int(i);
            for (qsizetype j = 1; j <= m; ++j) {
                const int cost = a[i - 1] == b[j - 1] ? 0 : 1;
                int d = std::min({ previous[j] + 1, current[j - 1] + 1, previous[j - 1] + cost });
                // A swap of two adjacent units: "ab" to "ba" reaches distance 1 here from
                // before[0] = 0 plus cost 1, where plain edits would need 2.
                if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                    d = std::min(d, before[j - 2] + cost);
                current[j] = d;
            }
            // After both swaps, `before` holds row i-1 and `previous` holds row i, ready for the
            // next row; `current` takes the oldest row's storage, which is overwritten next.
            std::swap(before, previous);
            std::swap(previous, current);
        }
        return previous[m];
    }

    double similarityOf(QStringView a, QStringView b)
    {
        if (a.isEmpty() && b.isEmpty())
            return 1.0;
        if (a.isEmpty() || b.isEmpty())
            return 0.0;
        const double longer = double(std::max(a.size(), b.size()));
        // "kitten" and "sitting" are 3 edits apart and the longer has 7 units, which gives 1 - 3/7
        // ≈ 0.571.
        return 1.0 - double(editDistance(a, b)) / longer;
    }

    double lengthAdjustedSimilarity(QStringView x, QStringView y)
    {
        double s = similarityOf(x, y);
        const qsizetype longer = std::max(x.size(), y.size());
        if (longer == 0)
            return s;
        const double r = double(std::min(x.size(), y.size())) / double(longer);
        // "abc" against "abcdef" has similarity 1 - 3/6 = 0.5 and ratio 0.5, which is below 0.75,
        // so the result is 0.25; a ratio of exactly 0.75 leaves the score unchanged.
        if (r < kLengthRatioFloor)
            s *= r;
        return s;
    }

    double singleWordScore(QStringView word, const QString& alias)
    {
        // Prefix and substring tests run on the whole normalised alias: "mag" scores 0.95 against
        // "magpie club" and "pie" scores 0.85; only then are single words compared.
        if (alias == word)
            return 1.0;
        if (alias.startsWith(word))
            return 0.95;
        if (alias.contains(word))
            return 0.85;
        double best = 0.0;
        for (const QStringView aliasWord : words(alias))
            best = std::max(best, lengthAdjustedSimilarity(word, aliasWord));
        return best;
    }

    double multiWordScore(const QList<QStringView>& queryWords, const QString& alias)
    {
        const QList<QStringView> aliasWords = words(alias);
        double sum = 0.0;
        for (const QStringView w : queryWords) {
            // A query word found anywhere in the whole alias, even across a word boundary, is
            // worth at least 0.85; a word prefix counts 0.9 here, against 0.95 for a one-word
            // query.
            double best = alias.contains(w) ? 0.85 : 0.0;
            for (const QStringView a : aliasWords) {
                double value;
                if (a == w)
                    value = 1.0;
                else if (a.startsWith(w))
                    value = 0.9;
                else
                    value = lengthAdjustedSimilarity(w, a);
                best = std::max(best, value);
            }
            sum += best;
        }
        // The mean of each query word's best score: "jon smith" against "john smith" gives (0.75 +
        // 1.0) / 2 = 0.875, since "jon" is one edit from "john" over four units, with a length
        // ratio of exactly 0.75.
        return sum / double(queryWords.size());
    }

} // namespace

QString FuzzySearchService::normalize(const QString& text) { return stripDiacritics(text.toLower()).trimmed(); }

QList<ScoredResult> FuzzySearchService::rankResults(const QString& query, const QList<AliasCandidate>& candidates) const
{
    QList<ScoredResult> results;
    const QString normalizedQuery = normalize(query);
    // A query made only of white space normalises to empty and returns before any candidate is
    // scored.
    if (normalizedQuery.isEmpty())
        return results;
    const QList<QStringView> queryWords = words(normalizedQuery);
    for (const AliasCandidate& candidate : candidates) {
        const QString alias = normalize(candidate.alias);
        if (alias.isEmpty())
            continue;
        const double score
            = queryWords.size() == 1 ? singleWordScore(queryWords.first(), alias) : multiWordScore(queryWords, alias);
        if (score >= kThreshold)
            results.append({ candidate.entityId, score });
    }
    std::stable_sort(
        results.begin(), results.end(), [](const ScoredResult& a, const ScoredResult& b) { return a.score > b.score; });
    return results;
}

double FuzzySearchService::similarity(const QString& a, const QString& b) { return similarityOf(a, b); }

int FuzzySearchService::damerauLevenshtein(const QString& a, const QString& b) { return editDistance(a, b); }

QString FuzzySearchService::leadingUnits(const QString& text, qsizetype units)
{
    if (units <= 0)
        return {};
    if (text.size() <= units)
        return text;
    qsizetype cut = units;
    // With a surrogate pair at units 2 and 3 and units = 3, the cut would split the pair, so it
    // moves to 4 and the result has four units.
    if (text[cut - 1].isHighSurrogate() && text[cut].isLowSurrogate())
        ++cut;
    return text.left(cut);
}

} // namespace zq
