#include "core/database/daos/alias_index.h"

#include "core/database/app_database.h"
#include "core/database/connection.h"
#include "core/services/fuzzy_search_service.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace zq::db {

namespace {
    // Above this many changed rows one scan of the table is cheaper than looking each one up.
    constexpr qsizetype kRefreshLimit = 500;

    // The store's side of the match: the same normalised form the candidate queries compare.
    QByteArray likeFolded(const QString& text) { return FuzzySearchService::normalize(text).toUtf8(); }

    // The first place of `needle` in the bytes, or null. mingw's C library has no memmem.
    const char* findBytes(const char* bytes, size_t size, const QByteArray& needle)
    {
#ifdef Q_OS_WIN
        const std::string_view haystack(bytes, size);
        const size_t at = haystack.find(std::string_view(needle.constData(), size_t(needle.size())));
        return at == std::string_view::npos ? nullptr : bytes + at;
#else
        return static_cast<const char*>(memmem(bytes, size, needle.constData(), size_t(needle.size())));
#endif
    }
}

AliasIndex::AliasIndex(const TableInfo& aliases, const Column& id, const Column& owner, const Column& alias)
    : m_aliases(aliases)
    , m_id(id)
    , m_owner(owner)
    , m_alias(alias)
{
}

QString AliasIndex::selectSql() const
{
    return QLatin1String("SELECT ") + m_id.quoted() + QLatin1String(", ") + m_owner.quoted() + QLatin1String(", ")
        + m_alias.quoted() + QLatin1String(" FROM ") + quoteIdentifier(m_aliases.sqlName());
}

void AliasIndex::sync()
{
    Connection& connection = m_aliases.database().connection();
    if (m_connection != &connection) {
        rebuild(connection);
        return;
    }
    if (!connection.sawEveryChange(*m_watch) || m_watch->rowids.size() > kRefreshLimit)
        rebuild(connection);
    else if (!m_watch->rowids.isEmpty())
        refresh(connection, QSet<qint64>(m_watch->rowids));
}

AliasIndex::Entry AliasIndex::entryOf(const SqlRow& row)
{
    QString alias = sql::toText(row.at(2));
    QByteArray folded = likeFolded(alias);
    return { sql::toInteger(row.at(0)), sql::toText(row.at(1)), std::move(alias), std::move(folded) };
}

void AliasIndex::rebuild(Connection& connection)
{
    // As in refresh: inside a transaction what was read may still roll back, so the changes stay recorded.
    if (m_connection != &connection)
        m_watch = connection.watchRows(m_aliases.sqlName());
    else if (!connection.inTransaction())
        connection.clearWatch(*m_watch);
    m_connection = &connection;
    m_entries.clear();
    // NULL never matches LIKE, so a NULL alias is no candidate.
    for (const SqlRow& row : connection.query(selectSql() + QLatin1String(" WHERE ") + m_alias.quoted()
             + QLatin1String(" IS NOT NULL ORDER BY ") + m_id.quoted()))
        m_entries.push_back(entryOf(row));
    layOut();
}

void AliasIndex::refresh(Connection& connection, const QSet<qint64>& rowids)
{
    std::vector<SqlValue> binds(rowids.begin(), rowids.end());
    const auto rows = connection.query(selectSql() + QLatin1String(" WHERE ") + m_id.quoted() + QLatin1String(" IN (")
            + AliasSearch::placeholders(qsizetype(binds.size())) + QLatin1String(") AND ") + m_alias.quoted()
            + QLatin1String(" IS NOT NULL"),
        binds);
    std::erase_if(m_entries, [&](const Entry& e) { return rowids.contains(e.id); });
    for (const SqlRow& row : rows) {
        Entry entry = entryOf(row);
        const auto at = std::lower_bound(
            m_entries.begin(), m_entries.end(), entry.id, [](const Entry& e, qint64 id) { return e.id < id; });
        m_entries.insert(at, std::move(entry));
    }
    // Inside a transaction the rows may still roll back without a word to the hook: they are read again
    // at every search until the changes are committed.
    if (!connection.inTransaction())
        connection.clearWatch(*m_watch);
    layOut();
}

void AliasIndex::layOut()
{
    qsizetype size = 0;
    for (const Entry& e : m_entries)
        size += e.folded.size() + 1;
    m_buffer.clear();
    m_buffer.reserve(size);
    m_starts.clear();
    m_starts.reserve(m_entries.size() + 1);
    for (const Entry& e : m_entries) {
        m_starts.push_back(m_buffer.size());
        m_buffer.append(e.folded);
        m_buffer.append('\0');
    }
    m_starts.push_back(m_buffer.size());
}

std::vector<size_t> AliasIndex::matches(const QByteArray& needle, int limit) const
{
    std::vector<size_t> out;
    const char* base = m_buffer.constData();
    const size_t total = size_t(m_buffer.size());
    size_t pos = 0;
    while (out.size() < size_t(std::max(limit, 0)) && pos < total) {
        const char* hit = findBytes(base + pos, total - pos, needle);
        if (!hit)
            break;
        const qsizetype offset = hit - base;
        const size_t k = size_t(std::upper_bound(m_starts.begin(), m_starts.end(), offset) - m_starts.begin()) - 1;
        // A hit running over the end of its entry (a needle holding a NUL) is no match; no later hit in
        // that entry can fit either.
        if (offset + needle.size() < m_starts[k + 1])
            out.push_back(k);
        pos = size_t(m_starts[k + 1]);
    }
    return out;
}

QList<AliasCandidate> AliasIndex::candidates(const QString& query, int limit)
{
    const QString s = AliasSearch::matchText(query);
    if (s.isEmpty())
        return {};
    sync();
    QList<AliasCandidate> out;
    QSet<qint64> seen;
    auto take = [&](const std::vector<size_t>& hits) {
        for (const size_t k : hits) {
            const Entry& e = m_entries[k];
            if (seen.contains(e.id))
                continue;
            seen.insert(e.id);
            out.append({ e.owner, e.alias });
        }
    };
    const std::vector<size_t> first = matches(s.toUtf8(), limit);
    take(first);
    if (first.size() < size_t(limit))
        take(matches(FuzzySearchService::leadingUnits(s, AliasSearch::prefixUnits).toUtf8(), limit));
    return out;
}

} // namespace zq::db
