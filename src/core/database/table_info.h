#pragma once

#include "core/database/column.h"
#include "core/database/sql_value.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

namespace zq::db {

class AppDatabase;
class Connection;

/// What every table descriptor answers about its table: names, columns, keys, the creation texts and
/// the column check. None of these touches the file.
class TableInfo {
public:
    TableInfo(const TableInfo&) = delete;
    TableInfo& operator=(const TableInfo&) = delete;
    virtual ~TableInfo() = default;

    const QString& sqlName() const { return m_sqlName; }
    /// The alias when the descriptor has one, else the SQL name.
    const QString& aliasedName() const { return m_alias.isEmpty() ? m_sqlName : m_alias; }
    /// Empty for the database object's own descriptors.
    const QString& alias() const { return m_alias; }

    const std::vector<const Column*>& columns() const { return m_columns; }
    const std::vector<const Column*>& primaryKey() const { return m_primaryKey; }
    const std::vector<std::vector<const Column*>>& uniqueKeys() const { return m_uniqueKeys; }
    /// The column with that SQL name, or nullptr.
    const Column* columnNamed(const QString& sqlName) const;

    /// "CREATE TABLE IF NOT EXISTS ..." with every column of the current schema.
    QString createStatement() const;
    /// "ALTER TABLE ... ADD COLUMN ..." with the column's full definition.
    QString addColumnStatement(const Column& column) const;

    /// Checks a column map before a write: a NOT NULL column given NULL, and (when inserting) a required
    /// column that is missing. Throws InvalidDataError naming every failing column by member name.
    void validate(const ColumnMap& values, const QString& recordText, bool inserting) const;
    /// The failing columns of that check, each as "member: reason", in column order.
    QStringList failures(const ColumnMap& values, bool inserting) const;
    [[noreturn]] static void raiseInvalid(const QString& recordText, const QStringList& failures);

    AppDatabase& database() const { return *m_database; }

protected:
    TableInfo(AppDatabase* database, QString sqlName, QString alias);
    void setLayout(std::vector<const Column*> columns, std::vector<const Column*> primaryKey,
        std::vector<std::vector<const Column*>> uniqueKeys);

    /// The worker's connection; throws when called off the database worker.
    Connection& connection() const;

    // Statement helpers over column maps, shared by the typed descriptors.
    qint64 insertColumns(const ColumnMap& values) const;
    void upsertColumns(
        const ColumnMap& insert, const std::vector<const Column*>& target, const ColumnMap& update) const;
    int updateColumns(const ColumnMap& values, const QString& where, const std::vector<SqlValue>& binds) const;
    QString selectText(const QString& where, const QString& orderBy, int limit) const;

private:
    quint64 maskOf(const ColumnMap& values) const;

    AppDatabase* m_database;
    // Statement texts by shape (kind and column masks); used on the worker only.
    mutable QHash<quint64, QString> m_statements;
    QString m_sqlName;
    QString m_alias;
    std::vector<const Column*> m_columns;
    std::vector<const Column*> m_primaryKey;
    std::vector<std::vector<const Column*>> m_uniqueKeys;
};

/// A condition that holds for the rows whose `owner` is not one of `table`'s custom rows (`id` among those
/// with `isCustom` set): the rows of shipped entries. The custom ids are read inside the statement rather
/// than bound one by one, so their number meets no variable limit.
QString notOwnedByCustomRow(const Column& owner, const TableInfo& table, const Column& id, const Column& isCustom);

} // namespace zq::db
