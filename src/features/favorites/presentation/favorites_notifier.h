#pragma once

#include "features/favorites/domain/favorite_item.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

namespace zq {

class ProviderRegistry;

namespace db {
    class AppDatabase;
}

/// The favourites: at most 8 pinned items, in stored order (sort order, then row id), each a one-click
/// toggle of its overlay. The hub the pin buttons of the other screens call. Reads and writes the
/// favourites table and reads the pinned targets through the registry's database. Every operation catches
/// its own errors and logs "[Favorites] <operation> error: <error>". Main thread only.
class FavoritesNotifier final : public QObject {
    Q_OBJECT
public:
    static constexpr int limit = 8;

    /// Starts with an empty list and loads it on the next turn of the event loop.
    explicit FavoritesNotifier(ProviderRegistry& registry, QObject* parent = nullptr);
    ~FavoritesNotifier() override;

    static std::unique_ptr<FavoritesNotifier> create(ProviderRegistry& registry);

    const FavoriteList& state() const { return m_state; }

    /// Unpins every row of that kind and refKey when one is held, else pins a new one labelled with the
    /// excerpt of `labelSource`, then reloads. False only when refused because `limit` items are held; a
    /// second call for the same item while the first runs, and a call that met a store error, answer true.
    QCoro::Task<bool> togglePin(FavoriteKind kind, QString labelSource, QString refKey);
    bool isPinned(FavoriteKind kind, const QString& refKey) const;
    /// Deletes that row and reloads.
    QCoro::Task<> unpin(FavoriteItem item);
    /// Shows the item in its overlay, or hides that overlay when it shows that very item, as the feature of
    /// its kind registered in FavoriteActivations.
    QCoro::Task<> activate(FavoriteItem item);
    /// Deletes rows of no known kind and player or tournament favourites whose target is gone; reloads
    /// when it deleted any.
    QCoro::Task<> pruneDanglingAfterImport();

    /// The label rule: the first line, trimmed, whole up to 40 UTF-16 units, else cut with "…" to 40 units
    /// (to 39 when the cut would split a surrogate pair).
    static QString excerpt(const QString& text);
    /// "kind:refKey".
    static QString pinKey(FavoriteKind kind, const QString& refKey);

Q_SIGNALS:
    void stateChanged(const zq::FavoriteList& favorites);

private:
    db::AppDatabase& database();
    void setState(FavoriteList next);
    QCoro::Task<> load();
    QCoro::Task<> activateItem(FavoriteItem item);

    ProviderRegistry& m_registry;
    FavoriteList m_state;
    QSet<QString> m_inFlight;
};

} // namespace zq
