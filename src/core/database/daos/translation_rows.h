#pragma once

#include "core/database/column.h"
#include "core/database/connection.h"
#include "core/database/table_info.h"
#include "core/database/value.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>
#include <string>

namespace zq::db {

/// The translation rows shared by the player and tournament data-access objects: at most one row per owner
/// and language in a table with a `lang` column, whose `owner` column names a row of the owners' table.
class TranslationRows {
public:
    /// The row of `ownerId` in `lang`, or nothing; throws std::runtime_error when the table holds two.
    template <typename T>
    static std::optional<typename T::Record> find(
        const T& table, const Column& owner, const QString& ownerId, const QString& lang)
    {
        auto rows
            = table.select(owner.quoted() + QLatin1String(" = ? AND ") + table.lang.quoted() + QLatin1String(" = ?"),
                { ownerId, lang }, {}, 2);
        if (rows.size() > 1)
            throw std::runtime_error("Expected at most one row from " + table.sqlName().toStdString());
        if (rows.empty())
            return std::nullopt;
        return std::move(rows.front());
    }

    /// Updates the stored row of the companion's owner and language with its present fields, or inserts it.
    /// The owner (the slot `ownerSlot`, stored in `owner`) and the language must be present: without them it
    /// throws InvalidDataError and writes nothing.
    template <typename T, typename C>
    static void upsert(const T& table, const Column& owner, Value<QString> C::*ownerSlot, const C& companion)
    {
        QStringList missing;
        if (!(companion.*ownerSlot).present())
            missing << owner.memberName() + QStringLiteral(": is required but missing");
        if (!companion.lang.present())
            missing << QStringLiteral("lang: is required but missing");
        if (!missing.isEmpty())
            TableInfo::raiseInvalid(companion.toString(), missing);

        if (const auto stored = find(table, owner, (companion.*ownerSlot).value(), companion.lang.value()))
            table.updateWhere(companion, table.id, stored->id);
        else
            table.insert(companion);
    }

    /// Whether some row in `lang` belongs to an owner that is not the user's own (`isCustom` false).
    /// `ownerKey` is the owners' key column, `owner` the translations' column that refers to it.
    template <typename T>
    static bool hasBundled(Connection& connection, const T& table, const Column& owner, const TableInfo& owners,
        const Column& ownerKey, const Column& isCustom, const QString& lang)
    {
        const QString sql = QLatin1String("SELECT 1 FROM ") + quoteIdentifier(table.sqlName())
            + QLatin1String(" INNER JOIN ") + quoteIdentifier(owners.sqlName()) + QLatin1String(" ON ")
            + ownerKey.qualified() + QLatin1String(" = ") + owner.qualified() + QLatin1String(" WHERE ")
            + table.lang.qualified() + QLatin1String(" = ? AND ") + isCustom.qualified()
            + QLatin1String(" = 0 LIMIT 1");
        return !connection.query(sql, { lang }).empty();
    }
};

} // namespace zq::db
