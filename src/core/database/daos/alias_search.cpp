#include "core/database/daos/alias_search.h"

#include "core/database/app_database.h"
#include "core/database/connection.h"
#include "core/models/scored_result_list.h"
#include "core/services/fuzzy_search_service.h"

#include <QSet>

namespace zq::db {

QString AliasSearch::sanitizeLike(const QString& text)
{
    QString out = text;
    out.remove(QLatin1Char('%'));
    out.remove(QLatin1Char('_'));
    return out;
}

QString AliasSearch::placeholders(qsizetype count)
{
    QString text;
    text.reserve(count * 3);
    for (qsizetype i = 0; i < count; ++i)
        text += i == 0 ? QLatin1String("?") : QLatin1String(", ?");
    return text;
}

QString AliasSearch::matchText(const QString& query) { return FuzzySearchService::normalize(sanitizeLike(query)); }

QList<AliasCandidate> AliasSearch::fetchCandidates(const TableInfo& aliases, const Column& id, const Column& owner,
    const Column& alias, const QString& query, int limit)
{
    // Both sides are compared normalised, as the ranking compares them: "Ушенина" finds "анна ушенина" and
    // "Jose" finds "José", which LIKE alone (A-Z folded only) and a transliterated prefix never matched.
    const QString s = matchText(query);
    if (s.isEmpty())
        return {};
    // No ESCAPE clause: after the sanitising, "\" is an ordinary character of a LIKE pattern.
    const QString sql = QLatin1String("SELECT ") + id.quoted() + QLatin1String(", ") + owner.quoted()
        + QLatin1String(", ") + alias.quoted() + QLatin1String(" FROM ") + quoteIdentifier(aliases.sqlName())
        + QLatin1String(" WHERE ") + QLatin1String(Connection::searchNormalizeFunction) + QLatin1Char('(')
        + alias.quoted() + QLatin1String(") LIKE ? LIMIT ?");
    Connection& connection = aliases.database().connection();

    QList<AliasCandidate> candidates;
    QSet<qint64> seen;
    auto take = [&](const std::vector<SqlRow>& rows) {
        for (const SqlRow& row : rows) {
            if (seen.contains(sql::toInteger(row.at(0))))
                continue;
            seen.insert(sql::toInteger(row.at(0)));
            candidates.append({ sql::toText(row.at(1)), sql::toText(row.at(2)) });
        }
    };
    const auto first = connection.query(sql, { QLatin1Char('%') + s + QLatin1Char('%'), qint64(limit) });
    take(first);
    if (first.size() < size_t(limit)) {
        // A misspelt text no alias contains still finds aliases sharing its first letters. The cut never
        // splits a surrogate pair, so the pattern stays valid UTF-16.
        const QString prefix = FuzzySearchService::leadingUnits(s, prefixUnits);
        take(connection.query(sql, { QLatin1Char('%') + prefix + QLatin1Char('%'), qint64(limit) }));
    }
    return candidates;
}

QStringList AliasSearch::rankedIds(const QString& query, const QList<AliasCandidate>& candidates)
{
    if (candidates.isEmpty())
        return {};
    static const FuzzySearchService service;
    const QList<ScoredResult> ranked = ScoredResultList::dedupByBestScore(service.rankResults(query, candidates));
    QStringList ids;
    for (qsizetype i = 0; i < ranked.size() && i < resultLimit; ++i)
        ids << ranked[i].entityId;
    return ids;
}

} // namespace zq::db
