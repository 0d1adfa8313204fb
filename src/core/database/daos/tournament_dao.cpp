/*
 * Reads and writes tournaments, their per-language translations and their aliases through the
 * typed table descriptors held by the AppDatabase. Translation lookups and writes go to
 * TranslationRows, and alias matching goes to AliasSearch. The deletes of shipped data all filter
 * through notOwnedByCustomRow. The alias index is created lazily on the first indexed search or
 * sync, and this object then owns it. searchByAliasUnindexed reads the alias table on each call
 * and never touches that index.
 */
#include "core/database/daos/tournament_dao.h"

#include "core/database/app_database.h"
#include "core/database/connection.h"
#include "core/database/daos/alias_index.h"
#include "core/database/daos/alias_search.h"
#include "core/database/daos/translation_rows.h"

namespace zq::db {

const TournamentsTable& TournamentDao::tournaments() const { return m_database.tournaments; }

const TournamentTranslationsTable& TournamentDao::tournamentTranslations() const
{
    return m_database.tournamentTranslations;
}

const TournamentAliasesTable& TournamentDao::tournamentAliases() const { return m_database.tournamentAliases; }

std::optional<Tournament> TournamentDao::getTournament(const QString& tournamentId) const
{
    const auto& table = tournaments();
    // selectOne asks for two rows, so a duplicated tournament_id throws std::runtime_error instead
    // of returning one of them.
    return table.selectOne(table.tournamentId, tournamentId);
}

qint64 TournamentDao::countTournaments() const
{
    return sql::toInteger(m_database.connection().scalar(
        QLatin1String("SELECT COUNT(*) FROM ") + quoteIdentifier(tournaments().sqlName())));
}

void TournamentDao::upsertTournament(const TournamentsCompanion& companion) const
{
    const auto& table = tournaments();
    // Passing only the conflict target picks the overload that reuses the insert's own column map
    // as the update, so the present-slot check runs once, as an insert check.
    table.insertOnConflictUpdate(companion, { &table.tournamentId });
}

std::optional<TournamentTranslation> TournamentDao::getTranslation(
    const QString& tournamentId, const QString& lang) const
{
    const auto& table = tournamentTranslations();
    // TranslationRows::find fetches up to two rows for the id and language pair and throws
    // std::runtime_error when both come back.
    return TranslationRows::find(table, table.tournamentId, tournamentId, lang);
}

void TournamentDao::upsertTranslation(const TournamentTranslationsCompanion& companion) const
{
    const auto& table = tournamentTranslations();
    // The member pointer tells upsert which companion slot holds the tournament id; that slot and
    // lang are checked before any statement runs.
    TranslationRows::upsert(table, table.tournamentId, &TournamentTranslationsCompanion::tournamentId, companion);
}

bool TournamentDao::hasBundledTranslationsForLang(const QString& lang) const
{
    const auto& t = tournamentTranslations();
    const auto& o = tournaments();
    // The query joins translations to tournaments on tournament_id and keeps only rows whose
    // isCustom is 0; LIMIT 1 stops at the first match.
    return TranslationRows::hasBundled(m_database.connection(), t, t.tournamentId, o, o.tournamentId, o.isCustom, lang);
}

int TournamentDao::deleteAliasesForTournament(const QString& tournamentId) const
{
    const auto& table = tournamentAliases();
    // Answers the number of alias rows removed, 0 when the tournament had none.
    return table.deleteWhere(table.tournamentId, tournamentId);
}

void TournamentDao::insertAlias(const TournamentAliasesCompanion& companion) const
{
    // The rowid that insert answers is discarded here.
    tournamentAliases().insert(companion);
}

void TournamentDao::deleteBundledTournaments() const
{
    // Children first: the foreign keys have no cascading action.
    const auto& o = tournaments();
    tournamentAliases().deleteRows(
        notOwnedByCustomRow(tournamentAliases().tournamentId, o, o.tournamentId, o.isCustom));
    tournamentTranslations().deleteRows(
        notOwnedByCustomRow(tournamentTranslations().tournamentId, o, o.tournamentId, o.isCustom));
    // The tournaments table is filtered with the same condition builder as its children, with its
    // own key column as the owner column.
    o.deleteRows(notOwnedByCustomRow(o.tournamentId, o, o.tournamentId, o.isCustom));
}

int TournamentDao::deleteBundledTranslations() const
{
    const auto& o = tournaments();
    return tournamentTranslations().deleteRows(
        notOwnedByCustomRow(tournamentTranslations().tournamentId, o, o.tournamentId, o.isCustom));
}

std::optional<Tournament> TournamentDao::neighbour(qint64 year, const QString& type, bool earlier) const
{
    const auto& table = tournaments();
    // For year 2010 with earlier set, the clause is type = ? AND year < ?, ordered by year DESC.
    // With rows at 2006 and 2008 the limit of 1 yields 2008.
    const QString where = table.type.quoted() + QLatin1String(" = ? AND ") + table.year.quoted()
        + (earlier ? QLatin1String(" < ?") : QLatin1String(" > ?"));
    const QString order = table.year.quoted() + (earlier ? QLatin1String(" DESC") : QLatin1String(" ASC"));
    // The binds must follow placeholder order: type first, then year.
    auto rows = table.select(where, { type, year }, order, 1);
    if (rows.empty())
        return std::nullopt;
    return std::move(rows.front());
}

std::optional<Tournament> TournamentDao::getPreviousTournament(qint64 year, const QString& type) const
{
    return neighbour(year, type, true);
}

std::optional<Tournament> TournamentDao::getNextTournament(qint64 year, const QString& type) const
{
    return neighbour(year, type, false);
}

TournamentDao::TournamentDao(AppDatabase& database)
    : m_database(database)
{
}

// Defined here rather than in the header so that unique_ptr<AliasIndex> is destroyed where
// AliasIndex is a complete type.
TournamentDao::~TournamentDao() = default;

AliasIndex& TournamentDao::searchIndex() const
{
    // m_searchIndex is mutable so this const accessor can build it on first use; creation here
    // does not call sync, which only syncSearchIndex does.
    if (!m_searchIndex) {
        const auto& a = m_database.tournamentAliases;
        m_searchIndex = std::make_unique<AliasIndex>(a, a.id, a.tournamentId, a.alias);
    }
    return *m_searchIndex;
}

void TournamentDao::syncSearchIndex() const { searchIndex().sync(); }

std::vector<Tournament> TournamentDao::searchByAlias(const QString& query) const
{
    // The index supplies candidates, rankedIds orders their tournament ids, and rowsInOrder loads
    // the tournaments in that order.
    const QStringList ids = AliasSearch::rankedIds(query, searchIndex().candidates(query));
    const auto& o = tournaments();
    return AliasSearch::rowsInOrder(o, o.tournamentId, &Tournament::tournamentId, ids);
}

std::vector<Tournament> TournamentDao::searchByAliasUnindexed(const QString& query) const
{
    const auto& a = tournamentAliases();
    const QStringList ids
        = AliasSearch::rankedIds(query, AliasSearch::fetchCandidates(a, a.id, a.tournamentId, a.alias, query));
    const auto& o = tournaments();
    return AliasSearch::rowsInOrder(o, o.tournamentId, &Tournament::tournamentId, ids);
}

} // namespace zq::db
