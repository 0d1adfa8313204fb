#pragma once

#include "core/database/tables/player_translations_table.h"
#include "core/database/tables/players_table.h"
#include "core/database/tables/tournament_translations_table.h"
#include "core/database/tables/tournaments_table.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <variant>
#include <vector>

namespace zq {

/// A player found by the knowledge-base search.
struct PlayerResult {
    db::Player player;
    friend bool operator==(const PlayerResult&, const PlayerResult&) = default;
};

/// A tournament found by the knowledge-base search.
struct TournamentResult {
    db::Tournament tournament;
    friend bool operator==(const TournamentResult&, const TournamentResult&) = default;
};

/// One found entity: exactly one player or one tournament.
using KbSearchResult = std::variant<PlayerResult, TournamentResult>;

/// The knowledge base as the interface sees it; replaced whole on every change. At most one of
/// `selectedPlayer` and `selectedTournament` is set.
struct KbState {
    /// The last search text, trimmed.
    QString searchQuery {};
    /// Players first, then tournaments, each in the order the search ranked them.
    std::vector<KbSearchResult> searchResults {};
    std::optional<db::Player> selectedPlayer {};
    /// The selected player's text in the interface language.
    std::optional<db::PlayerTranslation> selectedTranslation {};
    std::optional<db::Tournament> selectedTournament {};
    /// The selected tournament's text in the interface language.
    std::optional<db::TournamentTranslation> selectedTournamentTranslation {};
    /// True while the totals are read and while a language is imported.
    bool isLoading = true;
    qint64 totalPlayers = 0;
    qint64 totalTournaments = 0;
    /// The encyclopedia article of the selected entity.
    std::optional<QString> wikipediaUrl {};
    /// An earlier (later) tournament of the selected one's type exists.
    bool canNavigatePrev = false;
    bool canNavigateNext = false;
    /// The player found for the selected tournament's runner-up name.
    std::optional<QString> runnerUpPlayerId {};
    /// The tournament from which the selected player was opened.
    std::optional<QString> returnTournamentId {};

    /// The fields to change: an absent (or none) one keeps its value. A clearing flag wins over a value
    /// given for the same field.
    struct Changes {
        std::optional<QString> searchQuery {};
        std::optional<std::vector<KbSearchResult>> searchResults {};
        std::optional<db::Player> selectedPlayer {};
        std::optional<db::PlayerTranslation> selectedTranslation {};
        std::optional<db::Tournament> selectedTournament {};
        std::optional<db::TournamentTranslation> selectedTournamentTranslation {};
        std::optional<bool> isLoading {};
        std::optional<qint64> totalPlayers {};
        std::optional<qint64> totalTournaments {};
        std::optional<QString> wikipediaUrl {};
        std::optional<bool> canNavigatePrev {};
        std::optional<bool> canNavigateNext {};
        std::optional<QString> runnerUpPlayerId {};
        std::optional<QString> returnTournamentId {};
        /// The player and its text.
        bool clearPlayerSelection = false;
        /// The tournament, its text and the runner-up.
        bool clearTournamentSelection = false;
        bool clearRunnerUp = false;
        bool clearWikipediaUrl = false;
        bool clearReturnTournament = false;
    };

    KbState copyWith(const Changes& changes) const;

    /// The selected player's titles split at ",", trimmed, empty parts dropped; empty without a player.
    QStringList selectedPlayerTitles() const;

    friend bool operator==(const KbState&, const KbState&) = default;
};

} // namespace zq
