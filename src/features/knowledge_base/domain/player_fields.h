#pragma once

#include <QString>

#include <optional>

namespace zq {

/// What the player dialog gives for a player it adds or edits: names and texts trimmed, absent texts
/// none; years and rating 0 when not given; `titles` the one chosen title or "".
struct PlayerFields {
    std::optional<QString> bio {};
    qint64 birthYear = 0;
    std::optional<QString> contributions {};
    QString country {};
    std::optional<qint64> deathYear {};
    QString firstName {};
    QString lastName {};
    qint64 peakRating = 0;
    std::optional<QString> style {};
    QString titles {};

    friend bool operator==(const PlayerFields&, const PlayerFields&) = default;
};

} // namespace zq
