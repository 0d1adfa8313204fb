#pragma once

#include <QString>

#include <vector>

namespace zq::db {

class AppDatabase;
class FavoritesTable;
struct Favorite;
struct FavoritesCompanion;

/// The favourites bar ("favorites"); nothing makes (kind, refKey) unique. One statement per call;
/// worker-only; throws on database errors and opens no transaction of its own.
class FavoriteDao {
public:
    explicit FavoriteDao(AppDatabase& database)
        : m_database(database)
    {
    }

    const FavoritesTable& favorites() const;

    /// Every favourite by ascending sort order, then ascending id.
    std::vector<Favorite> getAll() const;
    /// Plain insert; answers the new row's id.
    qint64 insertFavorite(const FavoritesCompanion& companion) const;
    /// Deletes every favourite of that kind and reference key; answers how many.
    int deleteByRef(const QString& kind, const QString& refKey) const;
    int deleteFavoriteById(qint64 id) const;

private:
    AppDatabase& m_database;
};

} // namespace zq::db
