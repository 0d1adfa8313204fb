#include "core/services/fuzzy_search_service.h"

#include <algorithm>
#include <vector>

namespace zq {

namespace {

    constexpr double kThreshold = 0.5;
    constexpr double kLengthRatioFloor = 0.75;

    // nullptr: no entry, the unit passes through; "": the unit is dropped.
    const char* foldOf(char16_t u)
    {
        switch (u) {
        case 0x00E0: case 0x00E1: case 0x00E2: case 0x00E3: case 0x00E4: case 0x00E5:
            return "a";
        case 0x00E6:
            return "ae";
        case 0x00E7: case 0x0107: case 0x010D:
            return "c";
        case 0x00E8: case 0x00E9: case 0x00EA: case 0x00EB: case 0x011B:
            return "e";
        case 0x00EC: case 0x00ED: case 0x00EE: case 0x00EF:
            return "i";
        case 0x00F0: case 0x0111:
            return "d";
        case 0x00F1: case 0x0144: case 0x0148:
            return "n";
        case 0x00F2: case 0x00F3: case 0x00F4: case 0x00F5: case 0x00F6: case 0x00F8:
            return "o";
        case 0x00F9: case 0x00FA: case 0x00FB: case 0x00FC: case 0x016F:
            return "u";
        case 0x00FD: case 0x00FF:
            return "y";
        case 0x017E: case 0x017A: case 0x017C:
            return "z";
        case 0x00DF:
            return "ss";
        case 0x0142:
            return "l";
        case 0x0159:
            return "r";
        case 0x0161: case 0x015B:
            return "s";
        case 0x0165: case 0x0163:
            return "t";

        case 0x0430: return "a";
        case 0x0431: return "b";
        case 0x0432: return "v";
        case 0x0433: return "g";
        case 0x0434: return "d";
        case 0x0435: return "e";
        case 0x0451: return "e";
        case 0x0436: return "zh";
        case 0x0437: return "z";
        case 0x0438: return "i";
        case 0x0439: return "y";
        case 0x043A: return "k";
        case 0x043B: return "l";
        case 0x043C: return "m";
        case 0x043D: return "n";
        case 0x043E: return "o";
        case 0x043F: return "p";
        case 0x0440: return "r";
        case 0x0441: return "s";
        case 0x0442: return "t";
        case 0x0443: return "u";
        case 0x0444: return "f";
        case 0x0445: return "kh";
        case 0x0446: return "ts";
        case 0x0447: return "ch";
        case 0x0448: return "sh";
        case 0x0449: return "shch";
        case 0x044A: return "";
        case 0x044B: return "y";
        case 0x044C: return "";
        case 0x044D: return "e";
        case 0x044E: return "yu";
        case 0x044F: return "ya";
        default:
            return nullptr;
        }
    }

    QString stripDiacritics(const QString& lower)
    {
        QString out;
        out.reserve(lower.size());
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
                if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                    d = std::min(d, before[j - 2] + cost);
                current[j] = d;
            }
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
        return 1.0 - double(editDistance(a, b)) / longer;
    }

    double lengthAdjustedSimilarity(QStringView x, QStringView y)
    {
        double s = similarityOf(x, y);
        const qsizetype longer = std::max(x.size(), y.size());
        if (longer == 0)
            return s;
        const double r = double(std::min(x.size(), y.size())) / double(longer);
        if (r < kLengthRatioFloor)
            s *= r;
        return s;
    }

    double singleWordScore(QStringView word, const QString& alias)
    {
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
        return sum / double(queryWords.size());
    }

} // namespace

QString FuzzySearchService::normalize(const QString& text) { return stripDiacritics(text.toLower()).trimmed(); }

QList<ScoredResult> FuzzySearchService::rankResults(
    const QString& query, const QList<AliasCandidate>& candidates) const
{
    QList<ScoredResult> results;
    const QString normalizedQuery = normalize(query);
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
    std::stable_sort(results.begin(), results.end(),
        [](const ScoredResult& a, const ScoredResult& b) { return a.score > b.score; });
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
    if (text[cut - 1].isHighSurrogate() && text[cut].isLowSurrogate())
        ++cut;
    return text.left(cut);
}

} // namespace zq
