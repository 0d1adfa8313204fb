#pragma once

#include "core/database/sql_row.h"
#include "core/database/sql_value.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <memory>
#include <vector>

struct sqlite3_stmt;

namespace SQLite {
class Database;
}

namespace zq::db {

/// The one SQLite connection of a database object. Lives on, and is used only from, the database worker.
/// Prepared statements are kept per SQL text and reused; errors are thrown as SQLite::Exception.
/// Besides SQLite's own functions, statements may call `unicode_lower(text)`: the full Unicode lower case
/// of QString::toLower (SQLite's lower() folds A-Z only); NULL gives NULL. `search_normalize(text)` is
/// FuzzySearchService::normalize, so the alias search can match in the space it ranks in.
class Connection {
public:
    /// How long a statement waits for another program's lock on the file (a backup tool, a database
    /// browser) before it fails with "database is locked".
    static constexpr int busyTimeoutMs = 5000;

    /// Opens (creating when missing) the file at `path`.
    explicit Connection(const QString& path);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    /// Runs one statement that returns no rows; answers the number of rows it changed.
    int execute(const QString& sql, const std::vector<SqlValue>& binds = {});
    /// Runs one statement and collects its rows.
    std::vector<SqlRow> query(const QString& sql, const std::vector<SqlValue>& binds = {});
    /// First column of the first row, or NULL when there is no row.
    SqlValue scalar(const QString& sql, const std::vector<SqlValue>& binds = {});

    /// The name under which the Unicode lower-case function is registered on every connection.
    static constexpr const char* unicodeLowerFunction = "unicode_lower";
    static constexpr const char* searchNormalizeFunction = "search_normalize";

    qint64 lastInsertRowid() const;
    /// True when SQLite could open the file for reading only.
    bool isReadOnly() const;
    /// True between BEGIN and COMMIT/ROLLBACK.
    bool inTransaction() const;

    /// The rowids this connection inserts, updates or deletes in one table, recorded while the watch lives.
    struct RowWatch {
        QByteArray table;
        QSet<qint64> rowids;
        qint64 totalChangesMark = 0;
        qint64 hookCallsMark = 0;
    };
    std::shared_ptr<RowWatch> watchRows(const QString& table);
    /// False when some change went unseen by rowid since the watch began or was last cleared (a DELETE
    /// without WHERE empties a table in one go).
    bool sawEveryChange(const RowWatch& watch) const;
    void clearWatch(RowWatch& watch) const;

    SQLite::Database& database() { return *m_db; }

private:
    struct Cached;
    class Lease;
    std::shared_ptr<Cached> compile(const QString& sql);
    std::unique_ptr<Lease> prepare(const QString& sql, const std::vector<SqlValue>& binds);
    bool step(sqlite3_stmt* statement);

    static void onUpdate(void* self, int op, const char* database, const char* table, long long rowid);

    std::unique_ptr<SQLite::Database> m_db;
    QHash<QString, std::shared_ptr<Cached>> m_cache;
    std::vector<std::weak_ptr<RowWatch>> m_watches;
    qint64 m_hookCalls = 0;
};

} // namespace zq::db
