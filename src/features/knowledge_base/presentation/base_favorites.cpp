/*
 * Decides what activating a player or tournament favourite does to the base overlay by comparing
 * the favourite's refKey with the knowledge base's current selection, before and after selecting
 * it.
 */
#include "features/knowledge_base/presentation/base_favorites.h"

#include "core/providers/provider_registry.h"
#include "features/knowledge_base/presentation/base_overlay_notifier.h"
#include "features/knowledge_base/presentation/knowledge_base_notifier.h"

#include <QPointer>

namespace zq {

namespace {

    // The id of the selected player, or tournament, as the favourite's kind asks; none when
    // nothing of that kind is selected, so it then never equals a refKey.
    std::optional<QString> selectedBaseId(const KbState& kb, bool player)
    {
        if (player)
            return kb.selectedPlayer ? std::optional<QString>(kb.selectedPlayer->playerId) : std::nullopt;
        return kb.selectedTournament ? std::optional<QString>(kb.selectedTournament->tournamentId) : std::nullopt;
    }

} // namespace

QCoro::Task<> activateBaseFavorite(ProviderRegistry& registry, FavoriteItem item)
{
    const bool player = item.kind == FavoriteKind::player;
    // Guarded pointers, because the notifiers are checked again after the selection await.
    QPointer<BaseOverlayNotifier> base(&registry.get<BaseOverlayNotifier>());
    QPointer<KnowledgeBaseNotifier> kb(&registry.get<KnowledgeBaseNotifier>());
    if (base->isOverlayVisible() && selectedBaseId(kb->state(), player) == item.refKey) {
        auto hide = base->toggleOverlay();
        co_await std::move(hide);
        co_return;
    }
    auto select = player ? kb->selectPlayer(item.refKey) : kb->selectTournament(item.refKey);
    co_await std::move(select);
    if (!base || !kb)
        co_return;
    // A gone row leaves the previous selection in place: showing the overlay then would show that one.
    if (selectedBaseId(kb->state(), player) != item.refKey || base->isOverlayVisible())
        co_return;
    auto show = base->toggleOverlay();
    co_await std::move(show);
}

} // namespace zq
