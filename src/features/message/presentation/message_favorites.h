#pragma once

#include "features/favorites/domain/favorite_item.h"

#include <qcoro/qcorotask.h>

namespace zq {

class ProviderRegistry;

/// Activating a message favourite: the message overlay shows its text (the refKey as typed), or hides when it
/// shows that very text. Errors pass on.
QCoro::Task<> activateMessageFavorite(ProviderRegistry& registry, FavoriteItem item);
/// Activating a phrase favourite: the same with the phrase's current content, or with the favourite's label
/// when the phrase is gone.
QCoro::Task<> activatePhraseFavorite(ProviderRegistry& registry, FavoriteItem item);

} // namespace zq
