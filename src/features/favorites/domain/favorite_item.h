#pragma once

#include "features/favorites/domain/favorite_kind.h"

#include <QList>
#include <QString>

namespace zq {

/// One favourite as the favourites notifier holds it. `refKey`: the phrase or diagram row id as decimal
/// text, the whole message text, or the player or tournament id. `label`: the chip text.
struct FavoriteItem {
    qint64 id {};
    FavoriteKind kind {};
    QString refKey;
    QString label;

    /// The phrase or diagram row id `refKey` names; -1 (no row) when it is no number.
    qint64 rowId() const
    {
        bool ok = false;
        const qint64 id = refKey.toLongLong(&ok);
        return ok ? id : -1;
    }

    bool operator==(const FavoriteItem&) const = default;
};

using FavoriteList = QList<FavoriteItem>;

} // namespace zq
