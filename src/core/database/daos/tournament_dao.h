#pragma once

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace zq::db {

class AliasIndex;
class AppDatabase;
class TournamentsTable;
class TournamentTranslationsTable;
class TournamentAliasesTable;
struct Tournament;
struct TournamentsCompanion;
struct TournamentTranslation;
struct TournamentTranslationsCompanion;
struct TournamentAliasesCompanion;

/// Knowledge-base tournaments ("tournaments") with their per-language texts ("tournament_translations") and
/// aliases ("tournament_aliases"); the shape of PlayerDao, with neighbours by year in place of the exact-name
/// lookup. Worker-only; throws on database errors and opens no transaction of its own.
class TournamentDao {
public:
    explicit TournamentDao(AppDatabase& database);
    ~TournamentDao();

    const TournamentsTable& tournaments() const;
    const TournamentTranslationsTable& tournamentTranslations() const;
    const TournamentAliasesTable& tournamentAliases() const;

    std::optional<Tournament> getTournament(const QString& tournamentId) const;
    qint64 countTournaments() const;
    /// One insert; on an existing tournament_id that row gets exactly the present slots.
    void upsertTournament(const TournamentsCompanion& companion) const;

    std::optional<TournamentTranslation> getTranslation(const QString& tournamentId, const QString& lang) const;
    /// Inserts, or updates the row of that tournament and language with exactly the present slots. Both
    /// tournamentId and lang must be present (InvalidDataError before any statement otherwise).
    void upsertTranslation(const TournamentTranslationsCompanion& companion) const;
    /// Whether some shipped tournament has a translation in that language.
    bool hasBundledTranslationsForLang(const QString& lang) const;

    int deleteAliasesForTournament(const QString& tournamentId) const;
    void insertAlias(const TournamentAliasesCompanion& companion) const;

    /// Deletes the shipped tournaments' aliases, then their translations, then the tournaments.
    void deleteBundledTournaments() const;
    /// Deletes the shipped tournaments' translations in every language; answers how many.
    int deleteBundledTranslations() const;

    /// The tournament of that type in the nearest earlier (later) year; the same year never counts. Among
    /// several of the nearest year, the first the store returns.
    std::optional<Tournament> getPreviousTournament(qint64 year, const QString& type) const;
    std::optional<Tournament> getNextTournament(qint64 year, const QString& type) const;

    /// Up to 20 tournaments whose aliases match the search text, best first (see AliasSearch).
    std::vector<Tournament> searchByAlias(const QString& query) const;
    /// The same answer read by the alias table scan the in-memory index stands in for.
    std::vector<Tournament> searchByAliasUnindexed(const QString& query) const;
    /// Builds the in-memory alias index, or brings it up to the rows changed since.
    void syncSearchIndex() const;

private:
    std::optional<Tournament> neighbour(qint64 year, const QString& type, bool earlier) const;
    AliasIndex& searchIndex() const;

    AppDatabase& m_database;
    mutable std::unique_ptr<AliasIndex> m_searchIndex;
};

} // namespace zq::db
