#pragma once

#include "core/database/connection.h"
#include "core/database/daos/alias_search.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

#include <memory>
#include <vector>

namespace zq::db {

class Column;
class SqlRow;
class TableInfo;

/// An in-memory copy of one alias table that answers AliasSearch::fetchCandidates without a table scan:
/// the same rows in the same order. The aliases are held normalised (FuzzySearchService) in UTF-8, one
/// buffer, so a candidate query is a byte search of the normalised query, as the SQL form compares.
/// Rows the connection changed since the last search are read again before the next one answers, so a
/// write is seen at once; a change not seen row by row (a table emptied at once) reads the table again.
/// Worker-only, like the data-access objects that own it. The database file gets no table of its own.
class AliasIndex {
public:
    AliasIndex(const TableInfo& aliases, const Column& id, const Column& owner, const Column& alias);

    /// What AliasSearch::fetchCandidates answers for the table as it stands.
    QList<AliasCandidate> candidates(const QString& query, int limit = AliasSearch::candidateLimit);

    /// Reads the table on first use (or on a new connection), else the rows changed since the last call.
    void sync();

private:
    struct Entry {
        qint64 id = 0;
        QString owner;
        QString alias;
        QByteArray folded;
    };

    static Entry entryOf(const SqlRow& row);
    void rebuild(Connection& connection);
    void refresh(Connection& connection, const QSet<qint64>& rowids);
    void layOut();
    // Positions (in m_entries) of the first `limit` entries containing `needle`, in id order.
    std::vector<size_t> matches(const QByteArray& needle, int limit) const;
    QString selectSql() const;

    const TableInfo& m_aliases;
    const Column& m_id;
    const Column& m_owner;
    const Column& m_alias;

    Connection* m_connection = nullptr;
    std::shared_ptr<Connection::RowWatch> m_watch;
    std::vector<Entry> m_entries; // by id, the order of a scan of the table
    QByteArray m_buffer; // every entry's folded text followed by a NUL
    std::vector<qsizetype> m_starts; // offset of each entry in m_buffer, plus the buffer size
};

} // namespace zq::db
