/*
 * Builds a Column from a static ColumnSpec, converting its C strings to QString once, and renders
 * the quoted, table-qualified and DDL forms that statements use.
 */
#include "core/database/column.h"

namespace zq::db {

Column::Column(const QString& qualifier, const ColumnSpec& spec)
    : m_name(QString::fromLatin1(spec.sqlName))
    , m_qualifier(qualifier)
    , m_nullable(spec.nullable)
    , m_type(spec.type)
    , m_defaultKind(spec.defaultKind)
    , m_defaultLiteral(QString::fromUtf8(spec.defaultLiteral))
    , m_constraint(QString::fromUtf8(spec.constraint))
    , m_autoIncrement(spec.autoIncrement)
    , m_memberName(QString::fromLatin1(spec.memberName))
{
}

bool Column::isRequiredOnInsert() const
{
    // Only a NOT NULL column with neither a default nor the auto-increment key needs a value from
    // the caller.
    return !m_nullable && m_defaultKind == DefaultKind::None && !m_autoIncrement;
}

QString Column::quoted() const { return quoteIdentifier(m_name); }

QString Column::qualified() const { return quoteIdentifier(m_qualifier) + QLatin1Char('.') + quoted(); }

QString Column::definition() const
{
    // Example: a NOT NULL Text column title with a Constant default of 'x' renders as "title" TEXT
    // NOT NULL DEFAULT 'x'.
    QString text = quoted() + QLatin1Char(' ');
    switch (m_type) {
    case SqlType::Text:
        text += QLatin1String("TEXT");
        break;
    case SqlType::Real:
        text += QLatin1String("REAL");
        break;
    case SqlType::Boolean:
    case SqlType::Integer:
    case SqlType::DateTime:
        text += QLatin1String("INTEGER");
        break;
    }
    text += m_nullable ? QLatin1String(" NULL") : QLatin1String(" NOT NULL");
    // The current-time default stores whole Unix seconds, matching the INTEGER storage of
    // DateTime.
    if (m_defaultKind == DefaultKind::Constant)
        text += QLatin1String(" DEFAULT ") + m_defaultLiteral;
    else if (m_defaultKind == DefaultKind::CurrentTime)
        text += QLatin1String(" DEFAULT (CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER))");
    if (!m_constraint.isEmpty())
        text += QLatin1Char(' ') + m_constraint;
    return text;
}

} // namespace zq::db
