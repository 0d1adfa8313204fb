/*
 * Bridges the library views to the FavoritesNotifier for pinning. FavoritePins::of binds isPinned,
 * toggle and watch to one kind, using row ids as decimal refKeys. toggleFavoritePin awaits the
 * notifier's togglePin and shows "favorites_full" when it refuses. makePinGuard and startPinToggle
 * route each press through a DeleteGuard on the registry's clock.
 */
#include "features/favorites/presentation/favorite_pins.h"

#include "core/constants/log_tags.h"
#include "core/l10n/tr.h"
#include "core/providers/provider_registry.h"
#include "features/common/tick_clock.h"
#include "features/favorites/presentation/favorites_notifier.h"
#include "shared/widgets/delete_guard.h"
#include "shared/widgets/snack_messages.h"

#include <QPointer>
#include <QWidget>

namespace zq {

namespace {

    // `from` is a QPointer because the widget may be deleted while the toggle is awaited.
    QCoro::Task<> togglePin(FavoritesNotifier* favorites, FavoriteKind kind, QString label, QString refKey,
        QPointer<QWidget> from, QString lang)
    {
        auto toggled = favorites->togglePin(kind, std::move(label), std::move(refKey));
        const bool accepted = co_await std::move(toggled);
        // Only a refusal shows the message; errors are logged by the notifier itself.
        if (!accepted && from)
            ui::SnackMessages::show(from, tr(QStringLiteral("favorites_full"), lang));
    }

} // namespace

QCoro::Task<> toggleFavoritePin(
    ProviderRegistry& registry, FavoriteKind kind, QString label, QString refKey, QWidget* from, QString lang)
{
    // The raw widget pointer becomes a QPointer here, before any await.
    return togglePin(
        &registry.get<FavoritesNotifier>(), kind, std::move(label), std::move(refKey), from, std::move(lang));
}

ui::DeleteGuard* makePinGuard(ProviderRegistry& registry, QObject* parent)
{
    // The registry's TickClock is captured by reference, so it must outlive the guard.
    return new ui::DeleteGuard([&clock = registry.get<TickClock>()] { return clock.now(); }, parent);
}

void startPinToggle(ui::DeleteGuard& guard, std::function<QCoro::Task<>()> toggle)
{
    guard.start(std::move(toggle), LogTag::favorites, QStringLiteral("togglePin"));
}

FavoritePins FavoritePins::of(ProviderRegistry& registry, FavoriteKind kind, QString lang)
{
    FavoritesNotifier* favorites = &registry.get<FavoritesNotifier>();
    FavoritePins pins;
    // The id is turned into decimal text to match refKey, e.g. 12 becomes "12".
    pins.isPinned = [favorites, kind](qint64 id) { return favorites->isPinned(kind, QString::number(id)); };
    // The registry is captured by reference and must outlive the pins.
    pins.toggle = [&registry, kind, lang](qint64 id, QString label, QWidget* from) {
        return toggleFavoritePin(registry, kind, std::move(label), QString::number(id), from, lang);
    };
    pins.watch = [favorites](QObject* context, std::function<void()> onChange) {
        // `context` is the receiver, so the connection ends when it is destroyed.
        QObject::connect(favorites, &FavoritesNotifier::stateChanged, context, [onChange] { onChange(); });
    };
    return pins;
}

} // namespace zq
