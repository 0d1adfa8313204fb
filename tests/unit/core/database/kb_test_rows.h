/*
 * Seeds players and tournaments with their required columns and aliases. It also reads one query
 * column as a set and counts the statements a connection starts through a SQLite trace hook. Every
 * helper touches the DAOs or the connection directly, so each must be called inside a worker job.
 */
#pragma once

#include "core/database/app_database.h"

#include <SQLiteCpp/Database.h>
#include <sqlite3.h>

#include <QStringList>

#include <set>

namespace zq::test {

/// A shipped (or custom) player with the required columns and its aliases.
inline void addPlayer(zq::db::AppDatabase& d, const QString& id, const QString& fullName,
    const QStringList& aliases = {}, bool custom = false)
{
    // The first and last space-separated words become the names. "Anna Maria Ushenina" gives
    // firstName "Anna" and lastName "Ushenina", and a one-word name fills both with that word.
    d.playerDao.upsertPlayer(zq::db::PlayersCompanion { .playerId = id,
        .lastName = fullName.section(' ', -1),
        .firstName = fullName.section(' ', 0, 0),
        .fullName = fullName,
        .isCustom = custom });
    for (const QString& alias : aliases)
        d.playerDao.insertAlias(zq::db::PlayerAliasesCompanion { .playerId = id, .alias = alias });
}

inline void addTournament(zq::db::AppDatabase& d, const QString& id, const QString& type, qint64 year,
    const QStringList& aliases = {}, bool custom = false)
{
    // The id doubles as the name, and fixed texts fill the other required columns.
    d.tournamentDao.upsertTournament(zq::db::TournamentsCompanion { .tournamentId = id,
        .name = id,
        .type = type,
        .year = year,
        .location = QStringLiteral("Somewhere"),
        .winnerName = QStringLiteral("Someone"),
        .isCustom = custom });
    for (const QString& alias : aliases)
        d.tournamentDao.insertAlias(zq::db::TournamentAliasesCompanion { .tournamentId = id, .alias = alias });
}

/// One column of every row of a query, as a set (the store's order carries no meaning).
inline std::set<QString> columnSet(zq::db::AppDatabase& d, const QString& sql)
{
    std::set<QString> out;
    for (const auto& row : d.connection().query(sql))
        out.insert(zq::db::sql::toText(row.at(0)));
    return out;
}

/// Counts the statements the connection starts while it lives (worker only).
class StatementCounter {
public:
    explicit StatementCounter(zq::db::AppDatabase& d)
        : m_handle(d.connection().database().getHandle())
    {
        // SQLITE_TRACE_STMT calls onTrace as each statement starts, with the address of m_count as
        // its context.
        sqlite3_trace_v2(m_handle, SQLITE_TRACE_STMT, &StatementCounter::onTrace, &m_count);
    }
    // Removing the hook keeps SQLite from writing to m_count after this object is gone. That is
    // also why copying is deleted.
    ~StatementCounter() { sqlite3_trace_v2(m_handle, 0, nullptr, nullptr); }
    StatementCounter(const StatementCounter&) = delete;
    StatementCounter& operator=(const StatementCounter&) = delete;
    int count() const { return m_count; }

private:
    static int onTrace(unsigned, void* context, void*, void*)
    {
        ++*static_cast<int*>(context);
        return 0;
    }
    sqlite3* m_handle;
    int m_count = 0;
};

} // namespace zq::test
