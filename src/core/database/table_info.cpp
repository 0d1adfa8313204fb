/*
 * Turns a table descriptor's column layout into SQL text, and runs the writes built from column
 * maps. setLayout must fill the column and key lists before any other member is used, because
 * every builder walks m_columns. Insert and upsert texts are cached in m_statements under a 64-bit
 * shape. In that shape the top two bits give the statement kind and the lower bits mark which
 * layout columns take part, so each shape's text is built once. validate checks a map against
 * nullability and insert requirements, and throws through raiseInvalid.
 */
#include "core/database/table_info.h"

#include "core/database/app_database.h"
#include "core/database/connection.h"
#include "core/database/invalid_data_error.h"

#include <QStringList>

#include <algorithm>

namespace zq::db {

namespace {
    // Joins the quoted column names with commas, in vector order; an empty vector gives an empty
    // string.
    QString quotedList(const std::vector<const Column*>& columns)
    {
        QStringList names;
        for (const Column* c : columns)
            names << c->quoted();
        return names.join(QLatin1String(", "));
    }

    // One question mark per bound value: n = 3 gives "?, ?, ?" and n = 0 gives an empty string.
    QString placeholders(size_t n)
    {
        QString text;
        for (size_t i = 0; i < n; ++i)
            text += i == 0 ? QLatin1String("?") : QLatin1String(", ?");
        return text;
    }
}

TableInfo::TableInfo(AppDatabase* database, QString sqlName, QString alias)
    : m_database(database)
    , m_sqlName(std::move(sqlName))
    , m_alias(std::move(alias))
{
}

void TableInfo::setLayout(std::vector<const Column*> columns, std::vector<const Column*> primaryKey,
    std::vector<std::vector<const Column*>> uniqueKeys)
{
    m_columns = std::move(columns);
    m_primaryKey = std::move(primaryKey);
    m_uniqueKeys = std::move(uniqueKeys);
}

const Column* TableInfo::columnNamed(const QString& sqlName) const
{
    for (const Column* c : m_columns)
        if (c->name() == sqlName)
            return c;
    return nullptr;
}

QString TableInfo::createStatement() const
{
    QStringList definitions;
    for (const Column* c : m_columns)
        definitions << c->definition();
    QString text = QLatin1String("CREATE TABLE IF NOT EXISTS ") + quoteIdentifier(m_sqlName) + QLatin1String(" (")
        + definitions.join(QLatin1String(", "));
    // When a column reports auto-increment, its own definition already carries the key, as id's
    // "PRIMARY KEY AUTOINCREMENT" constraint does in the descriptors. SQLite rejects a second
    // PRIMARY KEY clause, so the table-level one is added only otherwise.
    const bool hasAutoIncrement
        = std::any_of(m_columns.begin(), m_columns.end(), [](const Column* c) { return c->isAutoIncrement(); });
    if (!hasAutoIncrement && !m_primaryKey.empty())
        text += QLatin1String(", PRIMARY KEY (") + quotedList(m_primaryKey) + QLatin1Char(')');
    for (const auto& key : m_uniqueKeys)
        text += QLatin1String(", UNIQUE (") + quotedList(key) + QLatin1Char(')');
    return text + QLatin1String(");");
}

QString TableInfo::addColumnStatement(const Column& column) const
{
    return QLatin1String("ALTER TABLE ") + quoteIdentifier(m_sqlName) + QLatin1String(" ADD COLUMN ")
        + column.definition() + QLatin1Char(';');
}

QStringList TableInfo::failures(const ColumnMap& values, bool inserting) const
{
    QStringList failed;
    // Walks the layout rather than the map, so failures come out in column order and map entries
    // naming no layout column are never checked. A present NULL fails only for a non-nullable
    // column. An absent column fails only on insert, and only when it is required.
    for (const Column* c : m_columns) {
        const auto it
            = std::find_if(values.begin(), values.end(), [c](const ColumnValue& v) { return v.name == c->name(); });
        if (it != values.end()) {
            if (isNull(it->value) && !c->isNullable())
                failed << c->memberName() + QLatin1String(": must not be null");
        } else if (inserting && c->isRequiredOnInsert()) {
            failed << c->memberName() + QLatin1String(": is required but missing");
        }
    }
    return failed;
}

void TableInfo::raiseInvalid(const QString& recordText, const QStringList& failures)
{
    // With two failures the text is "Invalid data: <record>", followed by each failure on its own
    // line indented by two spaces.
    const QString message
        = QLatin1String("Invalid data: ") + recordText + QLatin1String("\n  ") + failures.join(QLatin1String("\n  "));
    throw InvalidDataError(message.toStdString());
}

void TableInfo::validate(const ColumnMap& values, const QString& recordText, bool inserting) const
{
    const QStringList failed = failures(values, inserting);
    if (!failed.isEmpty())
        raiseInvalid(recordText, failed);
}

quint64 TableInfo::maskOf(const ColumnMap& values) const
{
    // Bit i marks layout column i, so a map holding the columns at positions 2 and 4 gives 0b10100
    // = 20.
    quint64 mask = 0;
    for (const auto& v : values) {
        size_t index = 15; // a name outside the column list: the rowid
        for (size_t i = 0; i < m_columns.size(); ++i)
            if (m_columns[i]->name() == v.name) {
                index = i;
                break;
            }
        mask |= quint64(1) << index;
    }
    return mask;
}

Connection& TableInfo::connection() const { return m_database->connection(); }

qint64 TableInfo::insertColumns(const ColumnMap& values) const
{
    // Bit 62 keeps insert shapes apart from upsert shapes (bit 63) in the shared cache. An empty
    // map has mask 0, so its shape is 1 << 62 and its text uses DEFAULT VALUES.
    const quint64 shape = (quint64(1) << 62) | maskOf(values);
    // A new shape inserts an empty string here, which the isEmpty check then fills, so the text is
    // built once per shape.
    QString& sql = m_statements[shape];
    if (sql.isEmpty()) {
        sql = QLatin1String("INSERT INTO ") + quoteIdentifier(m_sqlName);
        if (values.empty()) {
            sql += QLatin1String(" DEFAULT VALUES");
        } else {
            QStringList names;
            for (const auto& v : values)
                names << quoteIdentifier(QString(v.name));
            sql += QLatin1String(" (") + names.join(QLatin1String(", ")) + QLatin1String(") VALUES (")
                + placeholders(values.size()) + QLatin1Char(')');
        }
    }
    // Bind values follow the map's order, the same order the names and placeholders were written
    // in.
    std::vector<SqlValue> binds;
    binds.reserve(values.size());
    for (const auto& v : values)
        binds.push_back(v.value);
    Connection& conn = connection();
    conn.execute(sql, binds);
    return conn.lastInsertRowid();
}

void TableInfo::upsertColumns(
    const ColumnMap& insert, const std::vector<const Column*>& target, const ColumnMap& update) const
{
    // Target columns are matched by pointer among this descriptor's layout, not by name, so a
    // column object from another descriptor adds no bit.
    quint64 targetMask = 0;
    for (const Column* c : target)
        for (size_t i = 0; i < m_columns.size(); ++i)
            if (m_columns[i] == c)
                targetMask |= quint64(1) << i;
    // Bit 63 holds the kind, the target mask starts at bit 32, the update mask at bit 16 and the
    // insert mask at bit 0. Inserting columns 1 and 2 with target column 1 and no update gives (2
    // << 62) | (2 << 32) | 6.
    const quint64 shape = (quint64(2) << 62) | (targetMask << 32) | (maskOf(update) << 16) | maskOf(insert);
    QString& sql = m_statements[shape];
    if (sql.isEmpty()) {
        QStringList names;
        for (const auto& v : insert)
            names << quoteIdentifier(QString(v.name));
        sql = QLatin1String("INSERT INTO ") + quoteIdentifier(m_sqlName) + QLatin1String(" (")
            + names.join(QLatin1String(", ")) + QLatin1String(") VALUES (") + placeholders(insert.size())
            + QLatin1String(") ON CONFLICT (") + quotedList(target) + QLatin1String(") DO ");
        if (update.empty()) {
            sql += QLatin1String("NOTHING");
        } else {
            QStringList sets;
            for (const auto& v : update)
                sets << quoteIdentifier(QString(v.name)) + QLatin1String(" = ?");
            sql += QLatin1String("UPDATE SET ") + sets.join(QLatin1String(", "));
        }
    }
    // Insert values come first, then update values, because the VALUES placeholders precede the
    // SET placeholders in the text.
    std::vector<SqlValue> binds;
    binds.reserve(insert.size() + update.size());
    for (const auto& v : insert)
        binds.push_back(v.value);
    for (const auto& v : update)
        binds.push_back(v.value);
    connection().execute(sql, binds);
}

int TableInfo::updateColumns(const ColumnMap& values, const QString& where, const std::vector<SqlValue>& binds) const
{
    // An empty map returns 0 without building or running any statement.
    if (values.empty())
        return 0;
    QStringList sets;
    std::vector<SqlValue> all;
    for (const auto& v : values) {
        sets << quoteIdentifier(QString(v.name)) + QLatin1String(" = ?");
        all.push_back(v.value);
    }
    // The caller's WHERE binds go after the SET values because their placeholders come later in
    // the text.
    all.insert(all.end(), binds.begin(), binds.end());
    QString sql = QLatin1String("UPDATE ") + quoteIdentifier(m_sqlName) + QLatin1String(" SET ")
        + sets.join(QLatin1String(", "));
    if (!where.isEmpty())
        sql += QLatin1String(" WHERE ") + where;
    return connection().execute(sql, all);
}

QString TableInfo::selectText(const QString& where, const QString& orderBy, int limit) const
{
    QString sql = QLatin1String("SELECT * FROM ") + quoteIdentifier(m_sqlName);
    if (!where.isEmpty())
        sql += QLatin1String(" WHERE ") + where;
    if (!orderBy.isEmpty())
        sql += QLatin1String(" ORDER BY ") + orderBy;
    // A negative limit adds no LIMIT clause; 0 is kept and yields no rows.
    if (limit >= 0)
        sql += QLatin1String(" LIMIT ") + QString::number(limit);
    return sql;
}

QString notOwnedByCustomRow(const Column& owner, const TableInfo& table, const Column& id, const Column& isCustom)
{
    // Any nonzero isCustom value counts as custom, since the subquery tests <> 0.
    return owner.quoted() + QLatin1String(" NOT IN (SELECT ") + id.quoted() + QLatin1String(" FROM ")
        + quoteIdentifier(table.sqlName()) + QLatin1String(" WHERE ") + isCustom.quoted() + QLatin1String(" <> 0)");
}

} // namespace zq::db
