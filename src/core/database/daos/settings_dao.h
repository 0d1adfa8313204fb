#pragma once

#include <QString>

#include <optional>

namespace zq::db {

class AppDatabase;
class AppSettingsTableTable;

/// Key/value settings in "app_settings". Keys compare exactly (case and blanks count); values are texts.
/// Worker-only, like every statement: call it inside AppDatabase::run or a transaction. Throws on
/// database errors and opens no transaction of its own.
class SettingsDao {
public:
    explicit SettingsDao(AppDatabase& database)
        : m_database(database)
    {
    }

    const AppSettingsTableTable& appSettingsTable() const;

    /// The stored value, or nothing when the key has no row (an empty stored value is an empty text).
    std::optional<QString> getValue(const QString& key) const;
    /// Inserts the row, or replaces only the value of the existing row of that key (its id stays).
    void setValue(const QString& key, const QString& value) const;
    /// Deletes the row of that key; answers the number of rows deleted (0 or 1).
    int deleteKey(const QString& key) const;

private:
    AppDatabase& m_database;
};

} // namespace zq::db
