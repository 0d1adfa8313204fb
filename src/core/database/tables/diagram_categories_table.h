#pragma once

#include "core/database/table.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

namespace zq::db {

/// One row of "diagram_categories" (diagram library categories). Built by the row reader or copyWith.
struct DiagramCategory {
    qint64 id {};
    QString name {};
    qint64 sortOrder {};
    QDateTime createdAt {};
    std::optional<QString> builtinKey {};

    static constexpr const char* kName = "DiagramCategory";
    static constexpr auto fields()
    {
        return std::make_tuple(field("id", "id", &DiagramCategory::id), field("name", "name", &DiagramCategory::name),
            field("sort_order", "sortOrder", &DiagramCategory::sortOrder),
            field("created_at", "createdAt", &DiagramCategory::createdAt),
            field("builtin_key", "builtinKey", &DiagramCategory::builtinKey));
    }

    /// Every field by SQL column; an empty nullable field is left out when `nullToAbsent` is set, else NULL.
    ColumnMap toColumns(bool nullToAbsent) const { return recordColumns(*this, nullToAbsent); }
    QString toString() const { return recordText(*this); }
    bool operator==(const DiagramCategory&) const = default;

    /// The same row with another name.
    DiagramCategory copyWith(QString newName) const
    {
        DiagramCategory copy = *this;
        copy.name = std::move(newName);
        return copy;
    }
};

inline size_t qHash(const DiagramCategory& record, size_t seed = 0) { return recordHash(record, seed); }

/// Insert/update record of "diagram_categories": each slot absent or present; a nullable slot may be present with
/// std::nullopt, which writes NULL. Fill it with designated initializers; absent slots keep their
/// column default on insert and their stored value on update.
struct DiagramCategoriesCompanion {
    Value<qint64> id {};
    Value<QString> name {};
    Value<qint64> sortOrder {};
    Value<QDateTime> createdAt {};
    Value<std::optional<QString>> builtinKey {};

    static constexpr const char* kName = "DiagramCategoriesCompanion";
    static constexpr auto fields()
    {
        return std::make_tuple(field("id", "id", &DiagramCategoriesCompanion::id),
            field("name", "name", &DiagramCategoriesCompanion::name),
            field("sort_order", "sortOrder", &DiagramCategoriesCompanion::sortOrder),
            field("created_at", "createdAt", &DiagramCategoriesCompanion::createdAt),
            field("builtin_key", "builtinKey", &DiagramCategoriesCompanion::builtinKey));
    }

    /// Insert form: the required columns as plain values, the optional ones as slots.
    static DiagramCategoriesCompanion insert(
        QString name, Value<qint64> sortOrder = {}, Value<std::optional<QString>> builtinKey = {})
    {
        DiagramCategoriesCompanion c;
        c.name = std::move(name);
        c.sortOrder = std::move(sortOrder);
        c.builtinKey = std::move(builtinKey);
        return c;
    }

    /// The present slots by SQL column.
    ColumnMap toColumns() const { return companionColumns(*this); }
    QString toString() const { return companionText(*this); }
    bool operator==(const DiagramCategoriesCompanion&) const = default;
};

/// Descriptor of "diagram_categories": its layout and one column object per column.
class DiagramCategoriesTable final : public Table<DiagramCategory, DiagramCategoriesCompanion> {
public:
    explicit DiagramCategoriesTable(AppDatabase* database, const QString& aliasName = {})
        : Table(database, QStringLiteral("diagram_categories"), aliasName)
        , id(aliasedName(),
              { "id", "id", SqlType::Integer, false, DefaultKind::None, "", "PRIMARY KEY AUTOINCREMENT", true })
        , name(aliasedName(), { "name", "name", SqlType::Text, false, DefaultKind::None, "", "", false })
        , sortOrder(aliasedName(),
              { "sort_order", "sortOrder", SqlType::Integer, false, DefaultKind::Constant, "0", "", false })
        , createdAt(aliasedName(),
              { "created_at", "createdAt", SqlType::DateTime, false, DefaultKind::CurrentTime, "", "", false })
        , builtinKey(
              aliasedName(), { "builtin_key", "builtinKey", SqlType::Text, true, DefaultKind::None, "", "", false })
    {
        setLayout({ &id, &name, &sortOrder, &createdAt, &builtinKey }, { &id }, {});
    }

    /// A descriptor of the same table whose columns are qualified by `alias` (e.g. "excluded").
    std::unique_ptr<DiagramCategoriesTable> createAlias(const QString& aliasName) const
    {
        return std::make_unique<DiagramCategoriesTable>(&database(), aliasName);
    }

    const Column id;
    const Column name;
    const Column sortOrder;
    const Column createdAt;
    const Column builtinKey;
};

} // namespace zq::db
