#pragma once

#include "core/database/table.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

namespace zq::db {

/// One row of "categories" (phrase library categories). Built by the row reader or copyWith.
struct Category {
    qint64 id {};
    QString name {};
    qint64 sortOrder {};
    QDateTime createdAt {};

    static constexpr const char* kName = "Category";
    static constexpr auto fields()
    {
        return std::make_tuple(field("id", "id", &Category::id), field("name", "name", &Category::name),
            field("sort_order", "sortOrder", &Category::sortOrder),
            field("created_at", "createdAt", &Category::createdAt));
    }

    /// Every field by SQL column; an empty nullable field is left out when `nullToAbsent` is set, else NULL.
    ColumnMap toColumns(bool nullToAbsent) const { return recordColumns(*this, nullToAbsent); }
    QString toString() const { return recordText(*this); }
    bool operator==(const Category&) const = default;

    /// The same row with another name.
    Category copyWith(QString newName) const
    {
        Category copy = *this;
        copy.name = std::move(newName);
        return copy;
    }
};

inline size_t qHash(const Category& record, size_t seed = 0) { return recordHash(record, seed); }

/// Insert/update record of "categories": each slot absent or present; a nullable slot may be present with
/// std::nullopt, which writes NULL. Fill it with designated initializers; absent slots keep their
/// column default on insert and their stored value on update.
struct CategoriesCompanion {
    Value<qint64> id {};
    Value<QString> name {};
    Value<qint64> sortOrder {};
    Value<QDateTime> createdAt {};

    static constexpr const char* kName = "CategoriesCompanion";
    static constexpr auto fields()
    {
        return std::make_tuple(field("id", "id", &CategoriesCompanion::id),
            field("name", "name", &CategoriesCompanion::name),
            field("sort_order", "sortOrder", &CategoriesCompanion::sortOrder),
            field("created_at", "createdAt", &CategoriesCompanion::createdAt));
    }

    /// Insert form: the required columns as plain values, the optional ones as slots.
    static CategoriesCompanion insert(QString name, Value<qint64> sortOrder = {})
    {
        CategoriesCompanion c;
        c.name = std::move(name);
        c.sortOrder = std::move(sortOrder);
        return c;
    }

    /// The present slots by SQL column.
    ColumnMap toColumns() const { return companionColumns(*this); }
    QString toString() const { return companionText(*this); }
    bool operator==(const CategoriesCompanion&) const = default;
};

/// Descriptor of "categories": its layout and one column object per column.
class CategoriesTable final : public Table<Category, CategoriesCompanion> {
public:
    explicit CategoriesTable(AppDatabase* database, const QString& aliasName = {})
        : Table(database, QStringLiteral("categories"), aliasName)
        , id(aliasedName(),
              { "id", "id", SqlType::Integer, false, DefaultKind::None, "", "PRIMARY KEY AUTOINCREMENT", true })
        , name(aliasedName(), { "name", "name", SqlType::Text, false, DefaultKind::None, "", "UNIQUE", false })
        , sortOrder(aliasedName(),
              { "sort_order", "sortOrder", SqlType::Integer, false, DefaultKind::Constant, "0", "", false })
        , createdAt(aliasedName(),
              { "created_at", "createdAt", SqlType::DateTime, false, DefaultKind::CurrentTime, "", "", false })
    {
        setLayout({ &id, &name, &sortOrder, &createdAt }, { &id }, {});
    }

    /// A descriptor of the same table whose columns are qualified by `alias` (e.g. "excluded").
    std::unique_ptr<CategoriesTable> createAlias(const QString& aliasName) const
    {
        return std::make_unique<CategoriesTable>(&database(), aliasName);
    }

    const Column id;
    const Column name;
    const Column sortOrder;
    const Column createdAt;
};

} // namespace zq::db
