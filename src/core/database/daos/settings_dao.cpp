/*
 * Implements SettingsDao over the app_settings table; each call is one statement keyed by the
 * exact key text.
 */
#include "core/database/daos/settings_dao.h"

#include "core/database/app_database.h"

namespace zq::db {

const AppSettingsTableTable& SettingsDao::appSettingsTable() const { return m_database.appSettingsTable; }

std::optional<QString> SettingsDao::getValue(const QString& key) const
{
    const auto& table = appSettingsTable();
    if (auto row = table.selectOne(table.key, key))
        return row->value;
    return std::nullopt;
}

void SettingsDao::setValue(const QString& key, const QString& value) const
{
    const auto& table = appSettingsTable();
    // The first companion is the row to insert; the second holds only the value, so on a key
    // conflict only that column is rewritten and the id stays.
    table.insertOnConflictUpdate(
        AppSettingsTableCompanion::insert(key, value), { &table.key }, AppSettingsTableCompanion { .value = value });
}

int SettingsDao::deleteKey(const QString& key) const
{
    const auto& table = appSettingsTable();
    return table.deleteWhere(table.key, key);
}

} // namespace zq::db
