/*
 * Implements FavoriteDao over the favorites table of the AppDatabase; each method runs one
 * statement and returns the table helper's result.
 */
#include "core/database/daos/favorite_dao.h"

#include "core/database/app_database.h"

namespace zq::db {

const FavoritesTable& FavoriteDao::favorites() const { return m_database.favorites; }

std::vector<Favorite> FavoriteDao::getAll() const
{
    const auto& table = favorites();
    // The id as second sort key fixes the order when two favourites share a sort order.
    return table.select({}, {}, table.sortOrder.quoted() + QLatin1String(", ") + table.id.quoted());
}

qint64 FavoriteDao::insertFavorite(const FavoritesCompanion& companion) const { return favorites().insert(companion); }

int FavoriteDao::deleteByRef(const QString& kind, const QString& refKey) const
{
    const auto& table = favorites();
    // Both columns must match; every row with that pair goes, duplicates included.
    return table.deleteRows(
        table.kind.quoted() + QLatin1String(" = ? AND ") + table.refKey.quoted() + QLatin1String(" = ?"),
        { kind, refKey });
}

int FavoriteDao::deleteFavoriteById(qint64 id) const
{
    const auto& table = favorites();
    return table.deleteWhere(table.id, id);
}

} // namespace zq::db
