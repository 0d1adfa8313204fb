#pragma once

#include <QColor>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace zq::ui {

struct BasePlayerCard {
    QString fullName;
    QString country;
    qint64 birthYear = 0;
    std::optional<qint64> deathYear;
    QString titles;
    qint64 peakRating = 0;
    QString bio;
    QString style;
    QString contributions;
    bool isWorldChampion = false;
};

struct BaseTournamentCard {
    QString name;
    qint64 year = 0;
    QString location;
    QString winnerName;
    QString runnerUpName;
    QString summary;
    QString notableFacts;
};

/// What a "base" payload says the card shows.
struct BaseCard {
    /// "entityType" is "tournament"; anything else is a player.
    bool tournament = false;
    QColor accent;
    QString family;
    /// "fontSize" over the default style's 44; a size that cannot lay out a card reads as the default.
    double scale = 1;
    QString lang;
    BasePlayerCard player;
    BaseTournamentCard event;

    /// Never throws: a payload comes from another process. A missing or wrongly typed member is empty or 0,
    /// the style's the default of OverlayStyle::defaultFor("base"), the language "fr".
    static BaseCard read(const nlohmann::ordered_json& payload);
};

} // namespace zq::ui
