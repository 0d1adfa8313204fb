/*
 * Describes the "diagrams" table in three forms. Diagram holds one full row, DiagramsCompanion
 * holds a partial row whose Value slots are either absent or present, and DiagramsTable carries
 * one Column object per SQL column plus the layout handed to TableInfo. The fields() lists of both
 * structs and the descriptor's layout name the twelve columns in the same order. Each column's
 * position in that layout is the bit it gets in TableInfo's statement masks. toColumns turns
 * either struct into a ColumnMap, the form that TableInfo's validate and statement helpers take.
 */
#pragma once

#include "core/database/table.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

namespace zq::db {

/// One row of "diagrams" (diagrams of the diagram library). Built by the row reader or copyWith.
struct Diagram {
    qint64 id {};
    qint64 categoryId {};
    QString title {};
    QString description {};
    QString fen {};
    QString highlights {};
    QString arrows {};
    // Stored as Boolean, with a CHECK limiting it to 0 or 1; the column defaults to 1 when an
    // insert leaves it absent.
    bool orientation {};
    // The only nullable column of this table; std::nullopt stands for SQL NULL.
    std::optional<QString> builtinId {};
    // Defaults to 0; the insert form takes no slot for it, so a row built that way starts at 0.
    bool isModified {};
    qint64 sortOrder {};
    QDateTime createdAt {};

    static constexpr const char* kName = "Diagram";
    static constexpr auto fields()
    {
        // Each entry pairs the SQL column name with the member name and member pointer, in the
        // descriptor's layout order, id first and created_at last.
        return std::make_tuple(field("id", "id", &Diagram::id),
            field("category_id", "categoryId", &Diagram::categoryId), field("title", "title", &Diagram::title),
            field("description", "description", &Diagram::description), field("fen", "fen", &Diagram::fen),
            field("highlights", "highlights", &Diagram::highlights), field("arrows", "arrows", &Diagram::arrows),
            field("orientation", "orientation", &Diagram::orientation),
            field("builtin_id", "builtinId", &Diagram::builtinId),
            field("is_modified", "isModified", &Diagram::isModified),
            field("sort_order", "sortOrder", &Diagram::sortOrder),
            field("created_at", "createdAt", &Diagram::createdAt));
    }

    /// Every field by SQL column; an empty nullable field is left out when `nullToAbsent` is set, else NULL.
    ColumnMap toColumns(bool nullToAbsent) const { return recordColumns(*this, nullToAbsent); }
    QString toString() const { return recordText(*this); }
    bool operator==(const Diagram&) const = default;

    /// Fields that `copyWith` replaces; each one left empty keeps the old value.
    struct Changes {
        std::optional<QString> title {};
        std::optional<QString> description {};
        std::optional<QString> fen {};
        std::optional<QString> highlights {};
        std::optional<QString> arrows {};
        std::optional<bool> orientation {};
        std::optional<bool> isModified {};
    };

    /// A copy with the given fields replaced; id, categoryId, builtinId, sortOrder and createdAt stay.
    Diagram copyWith(const Changes& changes) const
    {
        // Starts from a full copy, then value_or keeps each old field whose change is empty.
        // Changes{.title = "B"} on a row titled "A" gives title "B" with every other field as
        // before.
        Diagram copy = *this;
        copy.title = changes.title.value_or(title);
        copy.description = changes.description.value_or(description);
        copy.fen = changes.fen.value_or(fen);
        copy.highlights = changes.highlights.value_or(highlights);
        copy.arrows = changes.arrows.value_or(arrows);
        copy.orientation = changes.orientation.value_or(orientation);
        copy.isModified = changes.isModified.value_or(isModified);
        return copy;
    }
};

// Lets a Diagram serve as a key in QHash and QSet, which find this overload by argument lookup in
// zq::db.
inline size_t qHash(const Diagram& record, size_t seed = 0) { return recordHash(record, seed); }

/// Insert/update record of "diagrams": each slot absent or present; a nullable slot may be present with
/// std::nullopt, which writes NULL. Fill it with designated initializers; absent slots keep their
/// column default on insert and their stored value on update.
struct DiagramsCompanion {
    Value<qint64> id {};
    Value<qint64> categoryId {};
    Value<QString> title {};
    Value<QString> description {};
    Value<QString> fen {};
    Value<QString> highlights {};
    Value<QString> arrows {};
    Value<bool> orientation {};
    Value<std::optional<QString>> builtinId {};
    Value<bool> isModified {};
    Value<qint64> sortOrder {};
    Value<QDateTime> createdAt {};

    static constexpr const char* kName = "DiagramsCompanion";
    static constexpr auto fields()
    {
        return std::make_tuple(field("id", "id", &DiagramsCompanion::id),
            field("category_id", "categoryId", &DiagramsCompanion::categoryId),
            field("title", "title", &DiagramsCompanion::title),
            field("description", "description", &DiagramsCompanion::description),
            field("fen", "fen", &DiagramsCompanion::fen),
            field("highlights", "highlights", &DiagramsCompanion::highlights),
            field("arrows", "arrows", &DiagramsCompanion::arrows),
            field("orientation", "orientation", &DiagramsCompanion::orientation),
            field("builtin_id", "builtinId", &DiagramsCompanion::builtinId),
            field("is_modified", "isModified", &DiagramsCompanion::isModified),
            field("sort_order", "sortOrder", &DiagramsCompanion::sortOrder),
            field("created_at", "createdAt", &DiagramsCompanion::createdAt));
    }

    /// Insert form: the required columns as plain values, the optional ones as slots.
    static DiagramsCompanion insert(qint64 categoryId, QString title, QString fen, Value<QString> description = {},
        Value<QString> highlights = {}, Value<QString> arrows = {}, Value<bool> orientation = {},
        Value<std::optional<QString>> builtinId = {}, Value<qint64> sortOrder = {})
    {
        // Only categoryId, title and fen are plain arguments: they are non-null columns with no
        // default, while id carries PRIMARY KEY AUTOINCREMENT. isModified and createdAt have no
        // parameter, so they stay absent and take their column defaults.
        DiagramsCompanion c;
        c.categoryId = categoryId;
        c.title = std::move(title);
        c.fen = std::move(fen);
        // The optional slots keep whatever presence the caller passed, so an omitted argument
        // stays absent and its column default applies on insert.
        c.description = std::move(description);
        c.highlights = std::move(highlights);
        c.arrows = std::move(arrows);
        c.orientation = std::move(orientation);
        c.builtinId = std::move(builtinId);
        c.sortOrder = std::move(sortOrder);
        return c;
    }

    /// The present slots by SQL column.
    ColumnMap toColumns() const { return companionColumns(*this); }
    QString toString() const { return companionText(*this); }
    bool operator==(const DiagramsCompanion&) const = default;
};

/// Descriptor of "diagrams": its layout and one column object per column.
class DiagramsTable final : public Table<Diagram, DiagramsCompanion> {
public:
    // The Table base is built first, so aliasedName() already gives the alias, or "diagrams"
    // without one, when the columns are built in declaration order. Each Column gets its SQL name,
    // member name, type, nullability, default kind and text, extra constraint and a final flag
    // that only id sets.
    explicit DiagramsTable(AppDatabase* database, const QString& aliasName = {})
        : Table(database, QStringLiteral("diagrams"), aliasName)
        , id(aliasedName(),
              { "id", "id", SqlType::Integer, false, DefaultKind::None, "", "PRIMARY KEY AUTOINCREMENT", true })
        , categoryId(
              aliasedName(), { "category_id", "categoryId", SqlType::Integer, false, DefaultKind::None, "", "", false })
        , title(aliasedName(), { "title", "title", SqlType::Text, false, DefaultKind::None, "", "", false })
        , description(aliasedName(),
              { "description", "description", SqlType::Text, false, DefaultKind::Constant, "''", "", false })
        , fen(aliasedName(), { "fen", "fen", SqlType::Text, false, DefaultKind::None, "", "", false })
        , highlights(aliasedName(),
              { "highlights", "highlights", SqlType::Text, false, DefaultKind::Constant, "'[]'", "", false })
        , arrows(aliasedName(), { "arrows", "arrows", SqlType::Text, false, DefaultKind::Constant, "'[]'", "", false })
        , orientation(aliasedName(),
              { "orientation", "orientation", SqlType::Boolean, false, DefaultKind::Constant, "1",
                  "CHECK (\"orientation\" IN (0, 1))", false })
        , builtinId(aliasedName(), { "builtin_id", "builtinId", SqlType::Text, true, DefaultKind::None, "", "", false })
        , isModified(aliasedName(),
              { "is_modified", "isModified", SqlType::Boolean, false, DefaultKind::Constant, "0",
                  "CHECK (\"is_modified\" IN (0, 1))", false })
        , sortOrder(aliasedName(),
              { "sort_order", "sortOrder", SqlType::Integer, false, DefaultKind::Constant, "0", "", false })
        , createdAt(aliasedName(),
              { "created_at", "createdAt", SqlType::DateTime, false, DefaultKind::CurrentTime, "", "", false })
    {
        // This order fixes each column's index and so its bit in TableInfo's masks: id is bit 0,
        // title bit 2, createdAt bit 11. The key is id alone and there are no unique keys. The
        // stored addresses point into this object, which TableInfo forbids copying.
        setLayout({ &id, &categoryId, &title, &description, &fen, &highlights, &arrows, &orientation, &builtinId,
                      &isModified, &sortOrder, &createdAt },
            { &id }, {});
    }

    /// A descriptor of the same table whose columns are qualified by `alias` (e.g. "excluded").
    std::unique_ptr<DiagramsTable> createAlias(const QString& aliasName) const
    {
        // Builds a separate descriptor on the same database, with its own column objects and its
        // own statement cache; the caller owns it.
        return std::make_unique<DiagramsTable>(&database(), aliasName);
    }

    // Their addresses are held in the layout, so they live exactly as long as the descriptor and
    // are never reassigned.
    const Column id;
    const Column categoryId;
    const Column title;
    const Column description;
    const Column fen;
    const Column highlights;
    const Column arrows;
    const Column orientation;
    const Column builtinId;
    const Column isModified;
    const Column sortOrder;
    const Column createdAt;
};

} // namespace zq::db
