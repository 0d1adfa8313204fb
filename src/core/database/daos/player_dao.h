#pragma once

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace zq::db {

class AliasIndex;
class AppDatabase;
class PlayersTable;
class PlayerTranslationsTable;
class PlayerAliasesTable;
struct Player;
struct PlayersCompanion;
struct PlayerTranslation;
struct PlayerTranslationsCompanion;
struct PlayerAliasesCompanion;

/// Knowledge-base players ("players") with their per-language texts ("player_translations") and aliases
/// ("player_aliases"). A player whose is_custom is false is shipped; children go with their player.
/// Worker-only; throws on database errors and opens no transaction of its own: calls that issue several
/// statements (upsertTranslation, the two purges) are atomic only inside the caller's transaction.
class PlayerDao {
public:
    explicit PlayerDao(AppDatabase& database);
    ~PlayerDao();

    const PlayersTable& players() const;
    const PlayerTranslationsTable& playerTranslations() const;
    const PlayerAliasesTable& playerAliases() const;

    std::optional<Player> getPlayer(const QString& playerId) const;
    qint64 countPlayers() const;
    /// One insert; on an existing player_id that row gets exactly the present slots.
    void upsertPlayer(const PlayersCompanion& companion) const;

    std::optional<PlayerTranslation> getTranslation(const QString& playerId, const QString& lang) const;
    /// Inserts, or updates the row of that player and language with exactly the present slots. Both
    /// playerId and lang must be present (InvalidDataError before any statement otherwise).
    void upsertTranslation(const PlayerTranslationsCompanion& companion) const;
    /// Whether some shipped player has a translation in that language.
    bool hasBundledTranslationsForLang(const QString& lang) const;

    int deleteAliasesForPlayer(const QString& playerId) const;
    void insertAlias(const PlayerAliasesCompanion& companion) const;

    /// Deletes the shipped players' aliases, then their translations, then the players; custom players keep
    /// theirs.
    void deleteBundledPlayers() const;
    /// Deletes the shipped players' translations in every language; answers how many.
    int deleteBundledTranslations() const;

    /// The player whose full name, else whose alias, equals the trimmed name under Unicode lower case.
    /// Nothing (and no statement) for a blank name.
    std::optional<Player> getPlayerByExactName(const QString& name) const;

    /// Up to 20 players whose aliases match the search text, best first (see AliasSearch).
    std::vector<Player> searchByAlias(const QString& query) const;
    /// The same answer read by the alias table scan the in-memory index stands in for.
    std::vector<Player> searchByAliasUnindexed(const QString& query) const;
    /// Builds the in-memory alias index, or brings it up to the rows changed since.
    void syncSearchIndex() const;

    /// The search text with every "%" and "_" removed (shared with the tournament search).
    static QString sanitizeLike(const QString& text);

private:
    AliasIndex& searchIndex() const;

    AppDatabase& m_database;
    mutable std::unique_ptr<AliasIndex> m_searchIndex;
};

} // namespace zq::db
