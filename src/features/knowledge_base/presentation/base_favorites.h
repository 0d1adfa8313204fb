#pragma once

#include "features/favorites/domain/favorite_item.h"

#include <qcoro/qcorotask.h>

namespace zq {

class ProviderRegistry;

/// Activating a player or tournament favourite: the base overlay hides when it shows that very row, else the
/// row is selected and the overlay shown; a gone row leaves the selection and shows nothing new. Errors pass
/// on.
QCoro::Task<> activateBaseFavorite(ProviderRegistry& registry, FavoriteItem item);

} // namespace zq
