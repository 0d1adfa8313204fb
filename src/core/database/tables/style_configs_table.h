#pragma once

#include "core/database/table.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

namespace zq::db {

/// One row of "style_configs" (one text style per overlay kind). Built by the row reader.
struct StyleConfig {
    qint64 id {};
    QString target {};
    QString fontFamily {};
    double fontSize {};
    QString color {};
    double opacity {};

    static constexpr const char* kName = "StyleConfig";
    static constexpr auto fields()
    {
        return std::make_tuple(field("id", "id", &StyleConfig::id), field("target", "target", &StyleConfig::target),
            field("font_family", "fontFamily", &StyleConfig::fontFamily),
            field("font_size", "fontSize", &StyleConfig::fontSize), field("color", "color", &StyleConfig::color),
            field("opacity", "opacity", &StyleConfig::opacity));
    }

    /// Every field by SQL column; an empty nullable field is left out when `nullToAbsent` is set, else NULL.
    ColumnMap toColumns(bool nullToAbsent) const { return recordColumns(*this, nullToAbsent); }
    QString toString() const { return recordText(*this); }
    bool operator==(const StyleConfig&) const = default;
};

inline size_t qHash(const StyleConfig& record, size_t seed = 0) { return recordHash(record, seed); }

/// Insert/update record of "style_configs": each slot absent or present; a nullable slot may be present with
/// std::nullopt, which writes NULL. Fill it with designated initializers; absent slots keep their
/// column default on insert and their stored value on update.
struct StyleConfigsCompanion {
    Value<qint64> id {};
    Value<QString> target {};
    Value<QString> fontFamily {};
    Value<double> fontSize {};
    Value<QString> color {};
    Value<double> opacity {};

    static constexpr const char* kName = "StyleConfigsCompanion";
    static constexpr auto fields()
    {
        return std::make_tuple(field("id", "id", &StyleConfigsCompanion::id),
            field("target", "target", &StyleConfigsCompanion::target),
            field("font_family", "fontFamily", &StyleConfigsCompanion::fontFamily),
            field("font_size", "fontSize", &StyleConfigsCompanion::fontSize),
            field("color", "color", &StyleConfigsCompanion::color),
            field("opacity", "opacity", &StyleConfigsCompanion::opacity));
    }

    /// Insert form: the required columns as plain values, the optional ones as slots.
    static StyleConfigsCompanion insert(QString target, Value<QString> fontFamily = {}, Value<double> fontSize = {},
        Value<QString> color = {}, Value<double> opacity = {})
    {
        StyleConfigsCompanion c;
        c.target = std::move(target);
        c.fontFamily = std::move(fontFamily);
        c.fontSize = std::move(fontSize);
        c.color = std::move(color);
        c.opacity = std::move(opacity);
        return c;
    }

    /// The present slots by SQL column.
    ColumnMap toColumns() const { return companionColumns(*this); }
    QString toString() const { return companionText(*this); }
    bool operator==(const StyleConfigsCompanion&) const = default;
};

/// Descriptor of "style_configs": its layout and one column object per column.
class StyleConfigsTable final : public Table<StyleConfig, StyleConfigsCompanion> {
public:
    explicit StyleConfigsTable(AppDatabase* database, const QString& aliasName = {})
        : Table(database, QStringLiteral("style_configs"), aliasName)
        , id(aliasedName(),
              { "id", "id", SqlType::Integer, false, DefaultKind::None, "", "PRIMARY KEY AUTOINCREMENT", true })
        , target(aliasedName(), { "target", "target", SqlType::Text, false, DefaultKind::None, "", "UNIQUE", false })
        , fontFamily(aliasedName(),
              { "font_family", "fontFamily", SqlType::Text, false, DefaultKind::Constant, "'Roboto'", "", false })
        , fontSize(aliasedName(),
              { "font_size", "fontSize", SqlType::Real, false, DefaultKind::Constant, "44.0", "", false })
        , color(
              aliasedName(), { "color", "color", SqlType::Text, false, DefaultKind::Constant, "'#E8E4DD'", "", false })
        , opacity(
              aliasedName(), { "opacity", "opacity", SqlType::Real, false, DefaultKind::Constant, "0.75", "", false })
    {
        setLayout({ &id, &target, &fontFamily, &fontSize, &color, &opacity }, { &id }, {});
    }

    /// A descriptor of the same table whose columns are qualified by `alias` (e.g. "excluded").
    std::unique_ptr<StyleConfigsTable> createAlias(const QString& aliasName) const
    {
        return std::make_unique<StyleConfigsTable>(&database(), aliasName);
    }

    const Column id;
    const Column target;
    const Column fontFamily;
    const Column fontSize;
    const Column color;
    const Column opacity;
};

} // namespace zq::db
