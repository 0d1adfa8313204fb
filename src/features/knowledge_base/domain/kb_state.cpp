/*
 * Builds the next KbState from a Changes record and splits the selected player's titles text into
 * a list; both only read the current state and return new values.
 */
#include "features/knowledge_base/domain/kb_state.h"

#include "core/utils/apply_change.h"

namespace zq {

KbState KbState::copyWith(const Changes& c) const
{
    KbState next = *this;
    applyChange(next.searchQuery, c.searchQuery);
    applyChange(next.searchResults, c.searchResults);
    applyChange(next.selectedPlayer, c.selectedPlayer);
    applyChange(next.selectedTranslation, c.selectedTranslation);
    applyChange(next.selectedTournament, c.selectedTournament);
    applyChange(next.selectedTournamentTranslation, c.selectedTournamentTranslation);
    applyChange(next.isLoading, c.isLoading);
    applyChange(next.totalPlayers, c.totalPlayers);
    applyChange(next.totalTournaments, c.totalTournaments);
    applyChange(next.wikipediaUrl, c.wikipediaUrl);
    applyChange(next.canNavigatePrev, c.canNavigatePrev);
    applyChange(next.canNavigateNext, c.canNavigateNext);
    applyChange(next.runnerUpPlayerId, c.runnerUpPlayerId);
    applyChange(next.returnTournamentId, c.returnTournamentId);
    // Value fields go in first and the clearing flags run after, which is how a clearing flag
    // beats a value given for the same field: a Changes with selectedPlayer set and
    // clearPlayerSelection true leaves no player.
    if (c.clearPlayerSelection) {
        next.selectedPlayer.reset();
        next.selectedTranslation.reset();
    }
    if (c.clearTournamentSelection) {
        next.selectedTournament.reset();
        next.selectedTournamentTranslation.reset();
        // Clearing the tournament also drops runnerUpPlayerId, because that id was found for the
        // selected tournament's runner-up name.
        next.runnerUpPlayerId.reset();
    }
    if (c.clearRunnerUp)
        next.runnerUpPlayerId.reset();
    if (c.clearWikipediaUrl)
        next.wikipediaUrl.reset();
    if (c.clearReturnTournament)
        next.returnTournamentId.reset();
    return next;
}

QStringList KbState::selectedPlayerTitles() const
{
    QStringList titles;
    if (!selectedPlayer)
        return titles;
    // Example: "GM, World Champion, ," gives ["GM", "World Champion"]; the trailing blank part is
    // dropped after trimming.
    for (const QString& part : selectedPlayer->titles.split(QLatin1Char(','))) {
        const QString trimmed = part.trimmed();
        if (!trimmed.isEmpty())
            titles << trimmed;
    }
    return titles;
}

} // namespace zq
