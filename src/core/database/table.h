#pragma once

#include "core/database/connection.h"
#include "core/database/record_support.h"
#include "core/database/table_info.h"

#include <QStringList>

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace zq::db {

/// Typed half of a table descriptor: reads rows as `R` and writes a companion `C` or a record `R`.
/// Every statement runs on the database worker's connection (inside `AppDatabase::run` or a
/// transaction) and throws on failure; writes check their record first (InvalidDataError).
template <typename R, typename C> class Table : public TableInfo {
public:
    using Record = R;
    using Companion = C;

    /// The row reader: each column under its SQL name, or under "prefix.name".
    R map(const SqlRow& row, const QString& tablePrefix = {}) const { return readRecord<R>(row, tablePrefix); }

    std::vector<R> mapAll(const std::vector<SqlRow>& rows) const
    {
        std::vector<R> out;
        out.reserve(rows.size());
        for (const auto& row : rows)
            out.push_back(map(row));
        return out;
    }

    /// SELECT * with an optional WHERE text (placeholders bound from `binds`), ORDER BY text and limit.
    std::vector<R> select(const QString& where = {}, const std::vector<SqlValue>& binds = {},
        const QString& orderBy = {}, int limit = -1) const
    {
        return mapAll(connection().query(selectText(where, orderBy, limit), binds));
    }

    /// The rows whose `column` equals `value`.
    std::vector<R> selectWhere(const Column& column, const SqlValue& value, const QString& orderBy = {}) const
    {
        return select(column.quoted() + QLatin1String(" = ?"), { value }, orderBy);
    }

    /// The one row whose `column` equals `value`, or nothing; more than one row is an error.
    std::optional<R> selectOne(const Column& column, const SqlValue& value) const
    {
        auto rows = select(column.quoted() + QLatin1String(" = ?"), { value }, {}, 2);
        if (rows.size() > 1)
            throw std::runtime_error("Expected at most one row from " + sqlName().toStdString());
        if (rows.empty())
            return std::nullopt;
        return std::move(rows.front());
    }

    /// Plain insert of the companion's present slots; absent columns take their defaults. Answers the rowid.
    qint64 insert(const C& companion) const
    {
        const ColumnMap values = companion.toColumns();
        check(values, companion, true);
        return insertColumns(values);
    }

    /// Insert; on a conflict on `target`, updates that row with exactly the present slots of `update`.
    void insertOnConflictUpdate(const C& insert, const std::vector<const Column*>& target, const C& update) const
    {
        const ColumnMap values = insert.toColumns();
        check(values, insert, true);
        const ColumnMap changes = update.toColumns();
        check(changes, update, false);
        upsertColumns(values, target, changes);
    }

    /// Insert; on a conflict on `target`, updates that row with the same record's present slots.
    void insertOnConflictUpdate(const C& companion, const std::vector<const Column*>& target) const
    {
        const ColumnMap values = companion.toColumns();
        check(values, companion, true);
        upsertColumns(values, target, values);
    }

    /// Sets the present slots on the rows matching the WHERE text; absent columns keep their values.
    /// Answers the number of rows changed (0 without any present slot).
    int update(const C& changes, const QString& where, const std::vector<SqlValue>& binds) const
    {
        const ColumnMap values = changes.toColumns();
        check(values, changes, false);
        return updateColumns(values, where, binds);
    }

    int updateWhere(const C& changes, const Column& column, const SqlValue& value) const
    {
        return update(changes, column.quoted() + QLatin1String(" = ?"), { value });
    }

    /// Rewrites the row selected by the record's primary key with every other field (an empty field
    /// writes NULL). Answers whether a row was written.
    bool replace(const R& record) const
    {
        check(record.toColumns(true), record, true);
        const ColumnMap all = record.toColumns(false);
        ColumnMap values;
        QStringList where;
        std::vector<SqlValue> keys;
        for (const auto& v : all) {
            const bool isKey = std::any_of(
                primaryKey().begin(), primaryKey().end(), [&](const Column* c) { return c->name() == v.name; });
            if (isKey) {
                where << quoteIdentifier(QString(v.name)) + QLatin1String(" = ?");
                keys.push_back(v.value);
            } else {
                values.push_back(v);
            }
        }
        return updateColumns(values, where.join(QLatin1String(" AND ")), keys) > 0;
    }

    /// Deletes the rows matching the WHERE text (every row when empty); answers how many.
    int deleteRows(const QString& where = {}, const std::vector<SqlValue>& binds = {}) const
    {
        QString sql = QLatin1String("DELETE FROM ") + quoteIdentifier(sqlName());
        if (!where.isEmpty())
            sql += QLatin1String(" WHERE ") + where;
        return connection().execute(sql, binds);
    }

    int deleteWhere(const Column& column, const SqlValue& value) const
    {
        return deleteRows(column.quoted() + QLatin1String(" = ?"), { value });
    }

    /// The largest value of `column` over the rows matching the WHERE text; nothing when no row matches.
    std::optional<qint64> maxOf(
        const Column& column, const QString& where = {}, const std::vector<SqlValue>& binds = {}) const
    {
        QString sql
            = QLatin1String("SELECT MAX(") + column.quoted() + QLatin1String(") FROM ") + quoteIdentifier(sqlName());
        if (!where.isEmpty())
            sql += QLatin1String(" WHERE ") + where;
        const SqlValue v = connection().scalar(sql, binds);
        if (isNull(v))
            return std::nullopt;
        return sql::toInteger(v);
    }

protected:
    using TableInfo::TableInfo;

private:
    // The text form is built only for the error.
    template <typename Insertable> void check(const ColumnMap& values, const Insertable& record, bool inserting) const
    {
        const QStringList failed = failures(values, inserting);
        if (!failed.isEmpty())
            raiseInvalid(record.toString(), failed);
    }
};

} // namespace zq::db
