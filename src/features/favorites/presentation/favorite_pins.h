#pragma once

#include "features/favorites/domain/favorite_kind.h"

#include <QString>

#include <functional>

class QObject;
class QWidget;

namespace zq {

class ProviderRegistry;

/// What a library view needs of the favourites to pin its items of one kind, keyed by row id. An empty
/// set (no toggle) leaves the pin actions out.
struct FavoritePins {
    std::function<bool(qint64 id)> isPinned;
    /// Pins or unpins; a refusal (the bar is full) shows "favorites_full" over `from` while it exists.
    std::function<void(qint64 id, QString label, QWidget* from)> toggle;
    /// Calls `onChange` on every change of the favourites while `context` lives.
    std::function<void(QObject* context, std::function<void()> onChange)> watch;

    static FavoritePins of(ProviderRegistry& registry, FavoriteKind kind, QString lang);
};

/// Pins or unpins the item of `kind` under `refKey` without waiting; a refusal (the bar is full) shows
/// "favorites_full" in `lang` over `from` while it exists.
void toggleFavoritePin(ProviderRegistry& registry, FavoriteKind kind, QString label, QString refKey, QWidget* from,
    QString lang);

} // namespace zq
