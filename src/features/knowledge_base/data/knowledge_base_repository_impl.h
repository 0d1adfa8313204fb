#pragma once

#include "features/knowledge_base/data/knowledge_base_import_service.h"
#include "features/knowledge_base/domain/knowledge_base_repository.h"

#include <functional>

namespace zq {

namespace db {
    class AppDatabase;
}

/// KnowledgeBaseRepository over the player and tournament data-access objects, with an import service over
/// the same database for the texts of a newly shown language.
class KnowledgeBaseRepositoryImpl final : public KnowledgeBaseRepository {
public:
    /// Works on this one database for the repository's life.
    explicit KnowledgeBaseRepositoryImpl(
        db::AppDatabase& database, QString assetRoot = KnowledgeBaseImportService::defaultAssetRoot());
    /// Asks the registry at each call, so a replaced database (the error page's retry) is followed.
    explicit KnowledgeBaseRepositoryImpl(ProviderRegistry& registry);

    QCoro::Task<std::optional<db::Player>> getPlayer(QString playerId) override;
    QCoro::Task<std::optional<db::PlayerTranslation>> getPlayerTranslation(QString playerId, QString lang) override;
    QCoro::Task<std::optional<db::Player>> getPlayerByName(QString name) override;
    QCoro::Task<std::optional<db::Tournament>> getTournament(QString tournamentId) override;
    QCoro::Task<std::optional<db::TournamentTranslation>> getTournamentTranslation(
        QString tournamentId, QString lang) override;
    QCoro::Task<std::optional<db::Tournament>> getNextTournament(qint64 year, QString type) override;
    QCoro::Task<std::optional<db::Tournament>> getPreviousTournament(qint64 year, QString type) override;
    QCoro::Task<std::vector<db::Player>> searchPlayers(QString query) override;
    QCoro::Task<std::vector<db::Tournament>> searchTournaments(QString query) override;
    QCoro::Task<qint64> countPlayers() override;
    QCoro::Task<qint64> countTournaments() override;
    QCoro::Task<QString> addPlayer(PlayerFields fields, QString lang) override;
    QCoro::Task<> updatePlayer(QString playerId, PlayerFields fields, QString lang) override;
    QCoro::Task<> ensureLanguageImported(QString lang) override;

    /// The id addPlayer starts from: the normalised last name, "_" and the normalised first name when there
    /// is one, with everything but a-z, 0-9 and "_" removed (may be "").
    static QString baseId(const QString& firstName, const QString& lastName);
    /// The first name and the last name trimmed, joined by one blank; the last name alone without a first.
    static QString buildFullName(const QString& firstName, const QString& lastName);

private:
    std::function<db::AppDatabase&()> m_database;
    QString m_assetRoot;
};

} // namespace zq
