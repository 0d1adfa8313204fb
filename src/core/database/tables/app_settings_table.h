#pragma once

#include "core/database/table.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

namespace zq::db {

/// One row of "app_settings" (key/value settings). Built by the row reader.
struct AppSettingsTableData {
    qint64 id {};
    QString key {};
    QString value {};

    static constexpr const char* kName = "AppSettingsTableData";
    static constexpr auto fields()
    {
        return std::make_tuple(field("id", "id", &AppSettingsTableData::id),
            field("key", "key", &AppSettingsTableData::key), field("value", "value", &AppSettingsTableData::value));
    }

    /// Every field by SQL column; an empty nullable field is left out when `nullToAbsent` is set, else NULL.
    ColumnMap toColumns(bool nullToAbsent) const { return recordColumns(*this, nullToAbsent); }
    QString toString() const { return recordText(*this); }
    bool operator==(const AppSettingsTableData&) const = default;
};

inline size_t qHash(const AppSettingsTableData& record, size_t seed = 0) { return recordHash(record, seed); }

/// Insert/update record of "app_settings": each slot absent or present; a nullable slot may be present with
/// std::nullopt, which writes NULL. Fill it with designated initializers; absent slots keep their
/// column default on insert and their stored value on update.
struct AppSettingsTableCompanion {
    Value<qint64> id {};
    Value<QString> key {};
    Value<QString> value {};

    static constexpr const char* kName = "AppSettingsTableCompanion";
    static constexpr auto fields()
    {
        return std::make_tuple(field("id", "id", &AppSettingsTableCompanion::id),
            field("key", "key", &AppSettingsTableCompanion::key),
            field("value", "value", &AppSettingsTableCompanion::value));
    }

    /// Insert form: the required columns as plain values, the optional ones as slots.
    static AppSettingsTableCompanion insert(QString key, QString value)
    {
        AppSettingsTableCompanion c;
        c.key = std::move(key);
        c.value = std::move(value);
        return c;
    }

    /// The present slots by SQL column.
    ColumnMap toColumns() const { return companionColumns(*this); }
    QString toString() const { return companionText(*this); }
    bool operator==(const AppSettingsTableCompanion&) const = default;
};

/// Descriptor of "app_settings": its layout and one column object per column.
class AppSettingsTableTable final : public Table<AppSettingsTableData, AppSettingsTableCompanion> {
public:
    explicit AppSettingsTableTable(AppDatabase* database, const QString& aliasName = {})
        : Table(database, QStringLiteral("app_settings"), aliasName)
        , id(aliasedName(),
              { "id", "id", SqlType::Integer, false, DefaultKind::None, "", "PRIMARY KEY AUTOINCREMENT", true })
        , key(aliasedName(), { "key", "key", SqlType::Text, false, DefaultKind::None, "", "UNIQUE", false })
        , value(aliasedName(), { "value", "value", SqlType::Text, false, DefaultKind::None, "", "", false })
    {
        setLayout({ &id, &key, &value }, { &id }, {});
    }

    /// A descriptor of the same table whose columns are qualified by `alias` (e.g. "excluded").
    std::unique_ptr<AppSettingsTableTable> createAlias(const QString& aliasName) const
    {
        return std::make_unique<AppSettingsTableTable>(&database(), aliasName);
    }

    const Column id;
    const Column key;
    const Column value;
};

} // namespace zq::db
