#pragma once

#include "core/database/table.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

namespace zq::db {

/// One row of "favorites" (pinned favourites). Built by the row reader.
struct Favorite {
    qint64 id {};
    QString kind {};
    QString refKey {};
    QString label {};
    qint64 sortOrder {};
    QDateTime createdAt {};

    static constexpr const char* kName = "Favorite";
    static constexpr auto fields()
    {
        return std::make_tuple(field("id", "id", &Favorite::id), field("kind", "kind", &Favorite::kind),
            field("ref_key", "refKey", &Favorite::refKey), field("label", "label", &Favorite::label),
            field("sort_order", "sortOrder", &Favorite::sortOrder),
            field("created_at", "createdAt", &Favorite::createdAt));
    }

    /// Every field by SQL column; an empty nullable field is left out when `nullToAbsent` is set, else NULL.
    ColumnMap toColumns(bool nullToAbsent) const { return recordColumns(*this, nullToAbsent); }
    QString toString() const { return recordText(*this); }
    bool operator==(const Favorite&) const = default;
};

inline size_t qHash(const Favorite& record, size_t seed = 0) { return recordHash(record, seed); }

/// Insert/update record of "favorites": each slot absent or present; a nullable slot may be present with
/// std::nullopt, which writes NULL. Fill it with designated initializers; absent slots keep their
/// column default on insert and their stored value on update.
struct FavoritesCompanion {
    Value<qint64> id {};
    Value<QString> kind {};
    Value<QString> refKey {};
    Value<QString> label {};
    Value<qint64> sortOrder {};
    Value<QDateTime> createdAt {};

    static constexpr const char* kName = "FavoritesCompanion";
    static constexpr auto fields()
    {
        return std::make_tuple(field("id", "id", &FavoritesCompanion::id),
            field("kind", "kind", &FavoritesCompanion::kind), field("ref_key", "refKey", &FavoritesCompanion::refKey),
            field("label", "label", &FavoritesCompanion::label),
            field("sort_order", "sortOrder", &FavoritesCompanion::sortOrder),
            field("created_at", "createdAt", &FavoritesCompanion::createdAt));
    }

    /// Insert form: the required columns as plain values, the optional ones as slots.
    static FavoritesCompanion insert(QString kind, QString refKey, QString label, Value<qint64> sortOrder = {})
    {
        FavoritesCompanion c;
        c.kind = std::move(kind);
        c.refKey = std::move(refKey);
        c.label = std::move(label);
        c.sortOrder = std::move(sortOrder);
        return c;
    }

    /// The present slots by SQL column.
    ColumnMap toColumns() const { return companionColumns(*this); }
    QString toString() const { return companionText(*this); }
    bool operator==(const FavoritesCompanion&) const = default;
};

/// Descriptor of "favorites": its layout and one column object per column.
class FavoritesTable final : public Table<Favorite, FavoritesCompanion> {
public:
    explicit FavoritesTable(AppDatabase* database, const QString& aliasName = {})
        : Table(database, QStringLiteral("favorites"), aliasName)
        , id(aliasedName(),
              { "id", "id", SqlType::Integer, false, DefaultKind::None, "", "PRIMARY KEY AUTOINCREMENT", true })
        , kind(aliasedName(), { "kind", "kind", SqlType::Text, false, DefaultKind::None, "", "", false })
        , refKey(aliasedName(), { "ref_key", "refKey", SqlType::Text, false, DefaultKind::None, "", "", false })
        , label(aliasedName(), { "label", "label", SqlType::Text, false, DefaultKind::None, "", "", false })
        , sortOrder(aliasedName(),
              { "sort_order", "sortOrder", SqlType::Integer, false, DefaultKind::Constant, "0", "", false })
        , createdAt(aliasedName(),
              { "created_at", "createdAt", SqlType::DateTime, false, DefaultKind::CurrentTime, "", "", false })
    {
        setLayout({ &id, &kind, &refKey, &label, &sortOrder, &createdAt }, { &id }, {});
    }

    /// A descriptor of the same table whose columns are qualified by `alias` (e.g. "excluded").
    std::unique_ptr<FavoritesTable> createAlias(const QString& aliasName) const
    {
        return std::make_unique<FavoritesTable>(&database(), aliasName);
    }

    const Column id;
    const Column kind;
    const Column refKey;
    const Column label;
    const Column sortOrder;
    const Column createdAt;
};

} // namespace zq::db
