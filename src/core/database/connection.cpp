/*
 * Wraps one SQLite handle and adds two text functions, a statement cache keyed by SQL text, and an
 * update hook. Each execute, query or scalar call goes through prepare. prepare leases the cached
 * statement or a fresh one, binds SqlValue parameters by position, and returns a Lease that resets
 * the statement on scope exit. The hook counts its calls and fills the rowid sets of live RowWatch
 * objects. sawEveryChange compares those counts with the change total SQLite keeps.
 */
#include "core/database/connection.h"

#include "core/services/fuzzy_search_service.h"

#include <cstring>

#include <SQLiteCpp/Database.h>
#include <sqlite3.h>

#include <optional>

namespace zq::db {

// Owns one prepared statement, and busy is true while a Lease holds it. Finalizing a null
// statement does nothing, so a failed compile leaves nothing to free.
struct Connection::Cached {
    sqlite3_stmt* statement = nullptr;
    bool busy = false;
    ~Cached() { sqlite3_finalize(statement); }
};

// A statement in use; resets it and clears its bindings when done, so the cached copy is ready again.
// A statement text already in use further up the stack gets a fresh statement of its own.
class Connection::Lease {
public:
    explicit Lease(std::shared_ptr<Cached> cached)
        : m_cached(std::move(cached))
    {
        m_cached->busy = true;
    }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    ~Lease()
    {
        // Resetting here readies the statement even when stepping stopped early, as in scalar, or
        // an exception unwound the caller.
        sqlite3_reset(m_cached->statement);
        sqlite3_clear_bindings(m_cached->statement);
        m_cached->busy = false;
    }
    sqlite3_stmt* get() const { return m_cached->statement; }

private:
    std::shared_ptr<Cached> m_cached;
};

namespace {
    // Adapts a QString transform into a one-argument SQLite function. Numbers arrive through
    // sqlite3_value_text as text, and the byte count is read afterwards so it measures that UTF-8.
    template <QString (*Transform)(const QString&)>
    void textFunction(sqlite3_context* context, int, sqlite3_value** args)
    {
        if (sqlite3_value_type(args[0]) == SQLITE_NULL) {
            sqlite3_result_null(context);
            return;
        }
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(args[0]));
        const QByteArray out = Transform(QString::fromUtf8(text, sqlite3_value_bytes(args[0]))).toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the result, since out is freed on return.
        sqlite3_result_text(context, out.constData(), static_cast<int>(out.size()), SQLITE_TRANSIENT);
    }

    QString lowerOf(const QString& text) { return text.toLower(); }
}

Connection::Connection(const QString& path)
    : m_db(std::make_unique<SQLite::Database>(
        path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE, busyTimeoutMs))
{
    const std::pair<const char*, void (*)(sqlite3_context*, int, sqlite3_value**)> functions[] = {
        { unicodeLowerFunction, &textFunction<&lowerOf> },
        { searchNormalizeFunction, &textFunction<&FuzzySearchService::normalize> },
    };
    // A failed registration throws from the constructor, and the already-built m_db then closes
    // the handle.
    for (const auto& [name, function] : functions) {
        const int rc = sqlite3_create_function_v2(m_db->getHandle(), name, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
            nullptr, function, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            throw SQLite::Exception(m_db->getHandle(), rc);
    }
    sqlite3_update_hook(m_db->getHandle(), &Connection::onUpdate, this);
}

Connection::~Connection()
{
    // Statements must be finalized before the database handle closes.
    m_cache.clear();
}

std::shared_ptr<Connection::Cached> Connection::compile(const QString& sql)
{
    auto made = std::make_shared<Cached>();
    const QByteArray utf8 = sql.toUtf8();
    const int rc = sqlite3_prepare_v2(
        m_db->getHandle(), utf8.constData(), static_cast<int>(utf8.size()), &made->statement, nullptr);
    if (rc != SQLITE_OK)
        throw SQLite::Exception(m_db->getHandle(), rc);
    return made;
}

std::unique_ptr<Connection::Lease> Connection::prepare(const QString& sql, const std::vector<SqlValue>& binds)
{
    // operator[] inserts an empty slot first. If compile throws, the slot stays empty and the next
    // call compiles again.
    std::shared_ptr<Cached>& slot = m_cache[sql];
    if (!slot)
        slot = compile(sql);
    // A statement already leased by an outer call gets a private copy. That copy is not cached and
    // is finalized when its lease ends.
    auto lease = std::make_unique<Lease>(slot->busy ? compile(sql) : slot);
    sqlite3_stmt* s = lease->get();
    for (size_t i = 0; i < binds.size(); ++i) {
        const int index = static_cast<int>(i) + 1;
        int rc = SQLITE_OK;
        const SqlValue& v = binds[i];
        if (auto n = std::get_if<qint64>(&v)) {
            rc = sqlite3_bind_int64(s, index, *n);
        } else if (auto d = std::get_if<double>(&v)) {
            rc = sqlite3_bind_double(s, index, *d);
        } else if (auto t = std::get_if<QString>(&v)) {
            const QByteArray utf8 = t->toUtf8();
            rc = sqlite3_bind_text(s, index, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
        } else {
            // Any other SqlValue alternative binds NULL.
            rc = sqlite3_bind_null(s, index);
        }
        // Too many binds fail here with SQLITE_RANGE, and the lease unwinds and resets the
        // statement.
        if (rc != SQLITE_OK)
            throw SQLite::Exception(m_db->getHandle(), rc);
    }
    return lease;
}

bool Connection::step(sqlite3_stmt* statement)
{
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // Any other code, such as SQLITE_BUSY after busyTimeoutMs, becomes an exception.
    throw SQLite::Exception(m_db->getHandle(), rc);
}

int Connection::execute(const QString& sql, const std::vector<SqlValue>& binds)
{
    auto st = prepare(sql, binds);
    while (step(st->get())) { }
    // sqlite3_changes reports the last INSERT, UPDATE or DELETE, so for other statements it
    // repeats an earlier count.
    return sqlite3_changes(m_db->getHandle());
}

namespace {
    SqlValue columnValue(sqlite3_stmt* s, int i)
    {
        switch (sqlite3_column_type(s, i)) {
        case SQLITE_INTEGER:
            return qint64(sqlite3_column_int64(s, i));
        case SQLITE_FLOAT:
            return sqlite3_column_double(s, i);
        case SQLITE_NULL:
            return {};
        // Blobs also land here and are read as text.
        default: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
            return QString::fromUtf8(text, sqlite3_column_bytes(s, i));
        }
        }
    }
}

std::vector<SqlRow> Connection::query(const QString& sql, const std::vector<SqlValue>& binds)
{
    auto st = prepare(sql, binds);
    sqlite3_stmt* s = st->get();
    const int count = sqlite3_column_count(s);
    auto keys = std::make_shared<std::vector<QString>>();
    keys->reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        keys->push_back(QString::fromUtf8(sqlite3_column_name(s, i)));
    std::vector<SqlRow> rows;
    while (step(s)) {
        std::vector<SqlValue> values;
        values.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            values.push_back(columnValue(s, i));
        rows.emplace_back(keys, std::move(values));
    }
    return rows;
}

SqlValue Connection::scalar(const QString& sql, const std::vector<SqlValue>& binds)
{
    auto st = prepare(sql, binds);
    // Only the first row is read, and the lease reset discards the rest.
    if (!step(st->get()))
        return {};
    return columnValue(st->get(), 0);
}

void Connection::onUpdate(void* self, int, const char* database, const char* table, long long rowid)
{
    auto* c = static_cast<Connection*>(self);
    // The call is counted before the database filter, so the tally keeps pace with
    // sqlite3_total_changes64, which counts attached databases too.
    ++c->m_hookCalls;
    if (std::strcmp(database, "main") != 0)
        return;
    // Expired watches are pruned here, and live ones record the rowid only when the table name
    // matches.
    std::erase_if(c->m_watches, [&](const std::weak_ptr<RowWatch>& weak) {
        const auto watch = weak.lock();
        if (!watch)
            return true;
        if (watch->table == table)
            watch->rowids.insert(rowid);
        return false;
    });
}

std::shared_ptr<Connection::RowWatch> Connection::watchRows(const QString& table)
{
    auto watch = std::make_shared<RowWatch>();
    watch->table = table.toUtf8();
    // Setting the marks now means only changes after the watch begins are compared.
    clearWatch(*watch);
    m_watches.push_back(watch);
    return watch;
}

bool Connection::sawEveryChange(const RowWatch& watch) const
{
    // Every row change SQLite counts also reaches the hook, except the rows of a table emptied at once;
    // more counted changes than hook calls means some went unseen.
    return sqlite3_total_changes64(m_db->getHandle()) - watch.totalChangesMark <= m_hookCalls - watch.hookCallsMark;
}

void Connection::clearWatch(RowWatch& watch) const
{
    watch.rowids.clear();
    watch.totalChangesMark = sqlite3_total_changes64(m_db->getHandle());
    watch.hookCallsMark = m_hookCalls;
}

qint64 Connection::lastInsertRowid() const { return sqlite3_last_insert_rowid(m_db->getHandle()); }

bool Connection::isReadOnly() const { return sqlite3_db_readonly(m_db->getHandle(), "main") == 1; }

// Autocommit is off only while an explicit transaction is open.
bool Connection::inTransaction() const { return sqlite3_get_autocommit(m_db->getHandle()) == 0; }

} // namespace zq::db
