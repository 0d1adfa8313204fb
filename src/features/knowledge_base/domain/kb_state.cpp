#include "features/knowledge_base/domain/kb_state.h"

namespace zq {

KbState KbState::copyWith(const Changes& c) const
{
    KbState next = *this;
    if (c.searchQuery)
        next.searchQuery = *c.searchQuery;
    if (c.searchResults)
        next.searchResults = *c.searchResults;
    if (c.selectedPlayer)
        next.selectedPlayer = c.selectedPlayer;
    if (c.selectedTranslation)
        next.selectedTranslation = c.selectedTranslation;
    if (c.selectedTournament)
        next.selectedTournament = c.selectedTournament;
    if (c.selectedTournamentTranslation)
        next.selectedTournamentTranslation = c.selectedTournamentTranslation;
    if (c.isLoading)
        next.isLoading = *c.isLoading;
    if (c.totalPlayers)
        next.totalPlayers = *c.totalPlayers;
    if (c.totalTournaments)
        next.totalTournaments = *c.totalTournaments;
    if (c.wikipediaUrl)
        next.wikipediaUrl = c.wikipediaUrl;
    if (c.canNavigatePrev)
        next.canNavigatePrev = *c.canNavigatePrev;
    if (c.canNavigateNext)
        next.canNavigateNext = *c.canNavigateNext;
    if (c.runnerUpPlayerId)
        next.runnerUpPlayerId = c.runnerUpPlayerId;
    if (c.returnTournamentId)
        next.returnTournamentId = c.returnTournamentId;
    if (c.clearPlayerSelection) {
        next.selectedPlayer.reset();
        next.selectedTranslation.reset();
    }
    if (c.clearTournamentSelection) {
        next.selectedTournament.reset();
        next.selectedTournamentTranslation.reset();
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
    for (const QString& part : selectedPlayer->titles.split(QLatin1Char(','))) {
        const QString trimmed = part.trimmed();
        if (!trimmed.isEmpty())
            titles << trimmed;
    }
    return titles;
}

} // namespace zq
