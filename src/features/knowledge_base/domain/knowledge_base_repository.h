#pragma once

#include "core/database/tables/player_translations_table.h"
#include "core/database/tables/players_table.h"
#include "core/database/tables/tournament_translations_table.h"
#include "core/database/tables/tournaments_table.h"
#include "features/knowledge_base/domain/player_fields.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <vector>

namespace zq {

class ProviderRegistry;

/// The knowledge base's players and tournaments in the store. Every operation runs on the database worker
/// and catches nothing: a store error reaches the caller unchanged.
class KnowledgeBaseRepository {
public:
    virtual ~KnowledgeBaseRepository() = default;

    /// Provider factory: a KnowledgeBaseRepositoryImpl over the registry's database.
    static std::unique_ptr<KnowledgeBaseRepository> create(ProviderRegistry& registry);

    virtual QCoro::Task<std::optional<db::Player>> getPlayer(QString playerId) = 0;
    virtual QCoro::Task<std::optional<db::PlayerTranslation>> getPlayerTranslation(QString playerId, QString lang) = 0;
    /// The player whose full name, else whose alias, equals the trimmed name ignoring case; none for "".
    virtual QCoro::Task<std::optional<db::Player>> getPlayerByName(QString name) = 0;
    virtual QCoro::Task<std::optional<db::Tournament>> getTournament(QString tournamentId) = 0;
    virtual QCoro::Task<std::optional<db::TournamentTranslation>> getTournamentTranslation(
        QString tournamentId, QString lang)
        = 0;
    /// The tournament of that type in the nearest strictly later (earlier) year.
    virtual QCoro::Task<std::optional<db::Tournament>> getNextTournament(qint64 year, QString type) = 0;
    virtual QCoro::Task<std::optional<db::Tournament>> getPreviousTournament(qint64 year, QString type) = 0;
    /// At most 20 each, best match first, found through the alias rows.
    virtual QCoro::Task<std::vector<db::Player>> searchPlayers(QString query) = 0;
    virtual QCoro::Task<std::vector<db::Tournament>> searchTournaments(QString query) = 0;
    /// Custom rows included.
    virtual QCoro::Task<qint64> countPlayers() = 0;
    virtual QCoro::Task<qint64> countTournaments() = 0;

    /// Stores a custom player under an id made from its names ("steinitz_wilhelm", then "_2", "_3"... when
    /// taken), its text in `lang` when one of the three texts is not blank, and its aliases; answers the id.
    /// The id is chosen and the rows written in one worker job, so nothing can take the id in between.
    virtual QCoro::Task<QString> addPlayer(PlayerFields fields, QString lang) = 0;
    /// Rewrites the player with the new names and texts in one transaction, keeping its world-champion and
    /// custom flags, article titles and gender; its text in `lang` and its aliases are replaced.
    virtual QCoro::Task<> updatePlayer(QString playerId, PlayerFields fields, QString lang) = 0;
    /// Imports the shipped texts of that language when players or tournaments have none stored.
    virtual QCoro::Task<> ensureLanguageImported(QString lang) = 0;
};

} // namespace zq
