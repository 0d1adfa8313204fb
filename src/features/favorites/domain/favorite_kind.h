#pragma once

#include <QString>

#include <array>
#include <optional>

namespace zq {

/// What a favourite points to. The order is the stored order of the names and picks the chip icon.
enum class FavoriteKind { phrase, message, diagram, player, tournament };

inline constexpr std::array<FavoriteKind, 5> allFavoriteKinds { FavoriteKind::phrase, FavoriteKind::message,
    FavoriteKind::diagram, FavoriteKind::player, FavoriteKind::tournament };

/// The name stored in a favourite row's kind column: "phrase", "message", "diagram", "player", "tournament".
QString favoriteKindName(FavoriteKind kind);
/// The kind whose name equals `name` exactly; none for any other text.
std::optional<FavoriteKind> favoriteKindFromName(const QString& name);

} // namespace zq
