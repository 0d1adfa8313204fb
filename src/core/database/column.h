#pragma once

#include <QString>

namespace zq::db {

/// Storage kind of a column; truth values and date-times are stored as INTEGER.
enum class SqlType { Boolean, Text, Integer, DateTime, Real };

enum class DefaultKind { None, Constant, CurrentTime };

/// The fixed layout of one column, as the table headers declare it.
struct ColumnSpec {
    const char* sqlName;
    const char* memberName;
    SqlType type;
    bool nullable;
    DefaultKind defaultKind;
    const char* defaultLiteral; ///< SQL literal of a constant default, else empty
    const char* constraint; ///< column constraint text, else empty
    bool autoIncrement;
};

/// One column of a table descriptor. Immutable; statements name columns through it.
class Column {
public:
    Column(const QString& qualifier, const ColumnSpec& spec);

    const QString& name() const { return m_name; }
    const QString& memberName() const { return m_memberName; }
    /// The owning descriptor's aliased name.
    const QString& qualifier() const { return m_qualifier; }
    bool isNullable() const { return m_nullable; }
    SqlType type() const { return m_type; }
    DefaultKind defaultKind() const { return m_defaultKind; }
    const QString& defaultLiteral() const { return m_defaultLiteral; }
    const QString& constraint() const { return m_constraint; }
    bool isAutoIncrement() const { return m_autoIncrement; }

    /// NOT NULL without a default, and not the auto-increment key.
    bool isRequiredOnInsert() const;

    /// "name" in double quotes.
    QString quoted() const;
    /// "qualifier"."name", for statements over more than one table.
    QString qualified() const;
    /// The definition text used by CREATE TABLE and ALTER TABLE ... ADD COLUMN.
    QString definition() const;

private:
    QString m_name;
    QString m_qualifier;
    bool m_nullable;
    SqlType m_type;
    DefaultKind m_defaultKind;
    QString m_defaultLiteral;
    QString m_constraint;
    bool m_autoIncrement;
    QString m_memberName;
};

/// An identifier enclosed in double quotes; no name of the schema contains one.
inline QString quoteIdentifier(const QString& name) { return QLatin1Char('"') + name + QLatin1Char('"'); }

} // namespace zq::db
