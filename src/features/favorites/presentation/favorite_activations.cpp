/*
 * Holds one activation per FavoriteKind, indexed by the enum's value, and runs the one registered
 * for an item's kind.
 */
#include "features/favorites/presentation/favorite_activations.h"

namespace zq {

std::unique_ptr<FavoriteActivations> FavoriteActivations::create(ProviderRegistry&)
{
    // The registry is not used.
    return std::make_unique<FavoriteActivations>();
}

void FavoriteActivations::setActivation(FavoriteKind kind, Activation activation)
{
    // at() throws std::out_of_range for a value past the last kind.
    m_activations.at(static_cast<size_t>(kind)) = std::move(activation);
}

QCoro::Task<> FavoriteActivations::activate(FavoriteItem item) const
{
    const Activation& activation = m_activations.at(static_cast<size_t>(item.kind));
    // A kind with no activation registered does nothing.
    if (!activation)
        co_return;
    auto run = activation(std::move(item));
    co_await std::move(run);
}

} // namespace zq
