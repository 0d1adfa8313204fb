/*
 * Maps each FavoriteKind to the name stored in a favourite row's kind column and back again.
 */
#include "features/favorites/domain/favorite_kind.h"

namespace zq {

QString favoriteKindName(FavoriteKind kind)
{
    switch (kind) {
    case FavoriteKind::phrase:
        return QStringLiteral("phrase");
    case FavoriteKind::message:
        return QStringLiteral("message");
    case FavoriteKind::diagram:
        return QStringLiteral("diagram");
    case FavoriteKind::player:
        return QStringLiteral("player");
    case FavoriteKind::tournament:
        return QStringLiteral("tournament");
    }
    // A value outside the enum yields an empty string, which no kind's name equals.
    return {};
}

std::optional<FavoriteKind> favoriteKindFromName(const QString& name)
{
    // Exact, case-sensitive match against each kind's name; anything else gives nullopt.
    for (FavoriteKind kind : allFavoriteKinds) {
        if (favoriteKindName(kind) == name)
            return kind;
    }
    return std::nullopt;
}

} // namespace zq
