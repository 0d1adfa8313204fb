/*
 * Implements StyleDao over style_configs, keyed by target: a lookup by target and an upsert whose
 * conflict column is target.
 */
#include "core/database/daos/style_dao.h"

#include "core/database/app_database.h"

namespace zq::db {

const StyleConfigsTable& StyleDao::styleConfigs() const { return m_database.styleConfigs; }

std::optional<StyleConfig> StyleDao::getStyleFor(const QString& target) const
{
    const auto& table = styleConfigs();
    return table.selectOne(table.target, target);
}

void StyleDao::upsertStyle(const StyleConfigsCompanion& companion) const
{
    const auto& table = styleConfigs();
    table.insertOnConflictUpdate(companion, { &table.target });
}

} // namespace zq::db
