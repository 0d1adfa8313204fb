#pragma once

#include "core/database/table.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

namespace zq::db {

/// One row of "phrases" (phrases of the phrase library). Built by the row reader.
struct Phrase {
    qint64 id {};
    QString content {};
    qint64 categoryId {};
    qint64 sortOrder {};
    QDateTime createdAt {};

    static constexpr const char* kName = "Phrase";
    static constexpr auto fields()
    {
        return std::make_tuple(field("id", "id", &Phrase::id), field("content", "content", &Phrase::content),
            field("category_id", "categoryId", &Phrase::categoryId),
            field("sort_order", "sortOrder", &Phrase::sortOrder), field("created_at", "createdAt", &Phrase::createdAt));
    }

    /// Every field by SQL column; an empty nullable field is left out when `nullToAbsent` is set, else NULL.
    ColumnMap toColumns(bool nullToAbsent) const { return recordColumns(*this, nullToAbsent); }
    QString toString() const { return recordText(*this); }
    bool operator==(const Phrase&) const = default;
};

inline size_t qHash(const Phrase& record, size_t seed = 0) { return recordHash(record, seed); }

/// Insert/update record of "phrases": each slot absent or present; a nullable slot may be present with
/// std::nullopt, which writes NULL. Fill it with designated initializers; absent slots keep their
/// column default on insert and their stored value on update.
struct PhrasesCompanion {
    Value<qint64> id {};
    Value<QString> content {};
    Value<qint64> categoryId {};
    Value<qint64> sortOrder {};
    Value<QDateTime> createdAt {};

    static constexpr const char* kName = "PhrasesCompanion";
    static constexpr auto fields()
    {
        return std::make_tuple(field("id", "id", &PhrasesCompanion::id),
            field("content", "content", &PhrasesCompanion::content),
            field("category_id", "categoryId", &PhrasesCompanion::categoryId),
            field("sort_order", "sortOrder", &PhrasesCompanion::sortOrder),
            field("created_at", "createdAt", &PhrasesCompanion::createdAt));
    }

    /// Insert form: the required columns as plain values, the optional ones as slots.
    static PhrasesCompanion insert(QString content, qint64 categoryId, Value<qint64> sortOrder = {})
    {
        PhrasesCompanion c;
        c.content = std::move(content);
        c.categoryId = categoryId;
        c.sortOrder = std::move(sortOrder);
        return c;
    }

    /// The present slots by SQL column.
    ColumnMap toColumns() const { return companionColumns(*this); }
    QString toString() const { return companionText(*this); }
    bool operator==(const PhrasesCompanion&) const = default;
};

/// Descriptor of "phrases": its layout and one column object per column.
class PhrasesTable final : public Table<Phrase, PhrasesCompanion> {
public:
    explicit PhrasesTable(AppDatabase* database, const QString& aliasName = {})
        : Table(database, QStringLiteral("phrases"), aliasName)
        , id(aliasedName(),
              { "id", "id", SqlType::Integer, false, DefaultKind::None, "", "PRIMARY KEY AUTOINCREMENT", true })
        , content(aliasedName(), { "content", "content", SqlType::Text, false, DefaultKind::None, "", "", false })
        , categoryId(
              aliasedName(), { "category_id", "categoryId", SqlType::Integer, false, DefaultKind::None, "", "", false })
        , sortOrder(aliasedName(),
              { "sort_order", "sortOrder", SqlType::Integer, false, DefaultKind::Constant, "0", "", false })
        , createdAt(aliasedName(),
              { "created_at", "createdAt", SqlType::DateTime, false, DefaultKind::CurrentTime, "", "", false })
    {
        setLayout({ &id, &content, &categoryId, &sortOrder, &createdAt }, { &id }, {});
    }

    /// A descriptor of the same table whose columns are qualified by `alias` (e.g. "excluded").
    std::unique_ptr<PhrasesTable> createAlias(const QString& aliasName) const
    {
        return std::make_unique<PhrasesTable>(&database(), aliasName);
    }

    const Column id;
    const Column content;
    const Column categoryId;
    const Column sortOrder;
    const Column createdAt;
};

} // namespace zq::db
