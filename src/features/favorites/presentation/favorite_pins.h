#pragma once

#include "features/favorites/domain/favorite_kind.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

class QObject;
class QWidget;

namespace zq::ui {
class DeleteGuard;
}

namespace zq {

class ProviderRegistry;

/// What a library view needs of the favourites to pin its items of one kind, keyed by row id. An empty
/// set (no toggle) leaves the pin actions out.
struct FavoritePins {
    std::function<bool(qint64 id)> isPinned;
    /// Pins or unpins, done once the favourites are reloaded; a refusal (the bar is full) shows
    /// "favorites_full" over `from` while it exists.
    std::function<QCoro::Task<>(qint64 id, QString label, QWidget* from)> toggle;
    /// Calls `onChange` on every change of the favourites while `context` lives.
    std::function<void(QObject* context, std::function<void()> onChange)> watch;

    static FavoritePins of(ProviderRegistry& registry, FavoriteKind kind, QString lang);
};

/// Pins or unpins the item of `kind` and `refKey`, labelled from `label`, done once the favourites are
/// reloaded; a refusal (the bar is full) shows "favorites_full" in `lang` over `from` while it exists.
QCoro::Task<> toggleFavoritePin(
    ProviderRegistry& registry, FavoriteKind kind, QString label, QString refKey, QWidget* from, QString lang);

/// The guard of one view's pin buttons, on the registry's clock. The toggle ends before a double click's
/// second press comes, so the favourites' own in-flight rule cannot see it: the guard takes no press at
/// the place of the last one within the double-click interval, so a double click pins or unpins once.
/// A view guards its pin buttons with it and starts each toggle through startPinToggle().
ui::DeleteGuard* makePinGuard(ProviderRegistry& registry, QObject* parent);

/// Starts `toggle` through `guard` unless a toggle of the same guard runs.
void startPinToggle(ui::DeleteGuard& guard, std::function<QCoro::Task<>()> toggle);

} // namespace zq
