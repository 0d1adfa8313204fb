#pragma once

#include "features/favorites/domain/favorite_item.h"

#include <qcoro/qcorotask.h>

#include <array>
#include <functional>
#include <memory>

namespace zq {

class ProviderRegistry;

/// What activating a favourite of each kind does. The favourites know no feature: each feature that owns a
/// kind registers its activation when the program is wired; a kind nobody registered does nothing.
class FavoriteActivations {
public:
    /// Shows what the item names in its overlay, or hides that overlay when it shows that very item.
    /// Errors pass on to the caller.
    using Activation = std::function<QCoro::Task<>(FavoriteItem item)>;

    static std::unique_ptr<FavoriteActivations> create(ProviderRegistry& registry);

    void setActivation(FavoriteKind kind, Activation activation);
    QCoro::Task<> activate(FavoriteItem item) const;

private:
    std::array<Activation, allFavoriteKinds.size()> m_activations;
};

} // namespace zq
