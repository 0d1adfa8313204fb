/*
 * Implements PlayerDao: lookups and writes on the players table and its translation and alias
 * child tables, with translation rows handled by TranslationRows and alias search by AliasSearch.
 * Search has two paths to the same ranking: searchByAlias takes candidates from an AliasIndex this
 * object creates on first use and keeps, while searchByAliasUnindexed queries the alias table each
 * time. Both turn the ranked owner ids into player rows with AliasSearch::rowsInOrder.
 */
#include "core/database/daos/player_dao.h"

#include "core/database/app_database.h"
#include "core/database/connection.h"
#include "core/database/daos/alias_index.h"
#include "core/database/daos/alias_search.h"
#include "core/database/daos/translation_rows.h"

namespace zq::db {

namespace {
    // `column` passed through the Unicode lower-case function, compared with the lower-cased parameter.
    QString lowerEquals(const Column& column)
    {
        const QLatin1String function(Connection::unicodeLowerFunction);
        return function + QLatin1Char('(') + column.quoted() + QLatin1String(") = ") + function + QLatin1String("(?)");
    }
}

const PlayersTable& PlayerDao::players() const { return m_database.players; }

const PlayerTranslationsTable& PlayerDao::playerTranslations() const { return m_database.playerTranslations; }

const PlayerAliasesTable& PlayerDao::playerAliases() const { return m_database.playerAliases; }

std::optional<Player> PlayerDao::getPlayer(const QString& playerId) const
{
    const auto& table = players();
    return table.selectOne(table.playerId, playerId);
}

qint64 PlayerDao::countPlayers() const
{
    return sql::toInteger(
        m_database.connection().scalar(QLatin1String("SELECT COUNT(*) FROM ") + quoteIdentifier(players().sqlName())));
}

void PlayerDao::upsertPlayer(const PlayersCompanion& companion) const
{
    const auto& table = players();
    table.insertOnConflictUpdate(companion, { &table.playerId });
}

std::optional<PlayerTranslation> PlayerDao::getTranslation(const QString& playerId, const QString& lang) const
{
    const auto& table = playerTranslations();
    return TranslationRows::find(table, table.playerId, playerId, lang);
}

void PlayerDao::upsertTranslation(const PlayerTranslationsCompanion& companion) const
{
    const auto& table = playerTranslations();
    TranslationRows::upsert(table, table.playerId, &PlayerTranslationsCompanion::playerId, companion);
}

bool PlayerDao::hasBundledTranslationsForLang(const QString& lang) const
{
    const auto& t = playerTranslations();
    const auto& p = players();
    return TranslationRows::hasBundled(m_database.connection(), t, t.playerId, p, p.playerId, p.isCustom, lang);
}

int PlayerDao::deleteAliasesForPlayer(const QString& playerId) const
{
    const auto& table = playerAliases();
    return table.deleteWhere(table.playerId, playerId);
}

void PlayerDao::insertAlias(const PlayerAliasesCompanion& companion) const { playerAliases().insert(companion); }

void PlayerDao::deleteBundledPlayers() const
{
    // Children first: the foreign keys have no cascading action.
    const auto& p = players();
    // The player rows must still exist while the two child deletes run, since each child condition
    // is built against the players table and its isCustom column.
    playerAliases().deleteRows(notOwnedByCustomRow(playerAliases().playerId, p, p.playerId, p.isCustom));
    playerTranslations().deleteRows(notOwnedByCustomRow(playerTranslations().playerId, p, p.playerId, p.isCustom));
    p.deleteRows(notOwnedByCustomRow(p.playerId, p, p.playerId, p.isCustom));
}

int PlayerDao::deleteBundledTranslations() const
{
    const auto& p = players();
    return playerTranslations().deleteRows(
        notOwnedByCustomRow(playerTranslations().playerId, p, p.playerId, p.isCustom));
}

std::optional<Player> PlayerDao::getPlayerByExactName(const QString& name) const
{
    // Trimmed and lower-cased here so a blank name costs no statement; for example "  Anna " is
    // bound as "anna".
    const QString n = name.trimmed().toLower();
    if (n.isEmpty())
        return std::nullopt;
    const auto& p = players();
    // Limit 1: when several players match, the first in the store's order wins, and a full-name
    // hit ends the lookup before any alias is read.
    if (auto rows = p.select(lowerEquals(p.fullName), { n }, {}, 1); !rows.empty())
        return std::move(rows.front());
    const auto& a = playerAliases();
    const auto aliases = a.select(lowerEquals(a.alias), { n }, {}, 1);
    if (aliases.empty())
        return std::nullopt;
    // The alias row carries only the owner id, so a second lookup fetches the player; an alias
    // whose player has no row gives nothing.
    return getPlayer(aliases.front().playerId);
}

PlayerDao::PlayerDao(AppDatabase& database)
    : m_database(database)
{
}

// Defaulted here, where AliasIndex is a complete type, because std::unique_ptr needs the full type
// to delete it.
PlayerDao::~PlayerDao() = default;

AliasIndex& PlayerDao::searchIndex() const
{
    // m_searchIndex is mutable, so this const method can create the index on the first search or
    // sync.
    if (!m_searchIndex) {
        const auto& a = m_database.playerAliases;
        m_searchIndex = std::make_unique<AliasIndex>(a, a.id, a.playerId, a.alias);
    }
    return *m_searchIndex;
}

void PlayerDao::syncSearchIndex() const { searchIndex().sync(); }

std::vector<Player> PlayerDao::searchByAlias(const QString& query) const
{
    // The index answers what fetchCandidates would for the same query; the ranking then keeps at
    // most resultLimit owners, and rowsInOrder returns the players in that order.
    const QStringList ids = AliasSearch::rankedIds(query, searchIndex().candidates(query));
    const auto& p = players();
    return AliasSearch::rowsInOrder(p, p.playerId, &Player::playerId, ids);
}

std::vector<Player> PlayerDao::searchByAliasUnindexed(const QString& query) const
{
    const auto& a = playerAliases();
    const QStringList ids
        = AliasSearch::rankedIds(query, AliasSearch::fetchCandidates(a, a.id, a.playerId, a.alias, query));
    const auto& p = players();
    return AliasSearch::rowsInOrder(p, p.playerId, &Player::playerId, ids);
}

QString PlayerDao::sanitizeLike(const QString& text) { return AliasSearch::sanitizeLike(text); }

} // namespace zq::db
