#pragma once

#include "features/favorites/domain/favorite_item.h"

#include <qcoro/qcorotask.h>

namespace zq {

class ProviderRegistry;

/// Activating a diagram favourite: the diagram overlay hides when it shows that diagram, else the stored
/// diagram is quick-selected and shown; a gone diagram does nothing. Errors pass on.
QCoro::Task<> activateDiagramFavorite(ProviderRegistry& registry, FavoriteItem item);

} // namespace zq
