#pragma once

#include <QString>

#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

namespace zq {

namespace db {
    class AppDatabase;
}

/// Copies the shipped knowledge base (facts of every player and tournament, and per language their texts)
/// into the store. Each of the four data sets carries a version kept in the settings; a data set whose
/// stored version differs is purged and imported again, custom rows excepted. Files are read and decoded
/// on the database worker. A facts import reads and checks its whole file before it writes anything, then
/// purges, writes every row and the version in one transaction, so a failure changes nothing. Each start-up
/// write checks its version (or the texts' presence) again inside its transaction, which takes the write
/// lock first: a second process importing into the same file at the same moment waits, then writes nothing.
class KnowledgeBaseImportService {
public:
    static constexpr const char* playerFactsVersion = "7";
    static constexpr const char* playerTranslationsVersion = "8";
    static constexpr const char* tournamentFactsVersion = "3";
    static constexpr const char* tournamentTranslationsVersion = "3";

    /// The shipped files: "_shared/players_facts.json", "_shared/tournaments_facts.json",
    /// "<lang>/players.json" and "<lang>/tournaments.json" below it.
    static QString defaultAssetRoot() { return QStringLiteral(":/assets/knowledge_base/"); }

    /// `assetRoot` ends with "/".
    explicit KnowledgeBaseImportService(db::AppDatabase& database, QString assetRoot = defaultAssetRoot());

    /// The start-up import of both halves, players then tournaments; an error ends it and passes on.
    QCoro::Task<> importIfEmpty(QString lang);
    /// The tournament half of importIfEmpty.
    QCoro::Task<> importTournamentsIfEmpty(QString lang);
    /// The texts of one language after both text versions are checked; the facts are not looked at.
    QCoro::Task<> importLanguage(QString lang);

    /// Each item of an array in its text form, trimmed, empty ones dropped, joined with ","; "" for a value
    /// that is not an array.
    static QString joinList(const nlohmann::ordered_json& value);

private:
    enum class Kind { player, tournament };

    /// Imports the facts of `kind` when their version differs; true when it did.
    QCoro::Task<bool> importFactsIfNeeded(Kind kind);
    QCoro::Task<> invalidateTranslationsIfNeeded(Kind kind);
    /// `unlessPresent`: writes nothing when shipped texts of `lang` are there, checked in the write's transaction.
    QCoro::Task<> importTranslations(Kind kind, QString lang, bool unlessPresent);
    QCoro::Task<bool> hasBundledTranslations(Kind kind, QString lang);
    /// Facts, text version and the start-up language's texts of one kind.
    QCoro::Task<> importLanguageTexts(Kind kind, QString lang);
    QCoro::Task<> importLanguageTimed(Kind kind, QString lang);

    db::AppDatabase& m_database;
    QString m_assetRoot;
};

} // namespace zq
