#pragma once

#include <QString>

#include <optional>

namespace zq::db {

class AppDatabase;
class StyleConfigsTable;
struct StyleConfig;
struct StyleConfigsCompanion;

/// One text style per overlay kind in "style_configs". Worker-only; throws on database errors and
/// opens no transaction of its own.
class StyleDao {
public:
    explicit StyleDao(AppDatabase& database)
        : m_database(database)
    {
    }

    const StyleConfigsTable& styleConfigs() const;

    /// The row of that overlay kind, or nothing.
    std::optional<StyleConfig> getStyleFor(const QString& target) const;
    /// One insert of the present slots; when the target already has a row, that row (and its id) stays
    /// and exactly the present slots are written to it.
    void upsertStyle(const StyleConfigsCompanion& companion) const;

private:
    AppDatabase& m_database;
};

} // namespace zq::db
