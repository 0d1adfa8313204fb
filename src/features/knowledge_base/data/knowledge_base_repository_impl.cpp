/*
 * Implements the knowledge base repository over the player and tournament data-access objects.
 * Each read hands a lambda, capturing its arguments by value, to the database's run and awaits the
 * result, so the query itself runs on the database worker. The database always comes from
 * m_database, which either returns one fixed database or asks the registry on each call. Adding
 * and editing players builds rows with the helpers in the anonymous namespace, sets the custom and
 * champion flags and rewrites the player's aliases. ensureLanguageImported checks for shipped
 * texts of a language and runs the import service only when they are missing.
 */
#include "features/knowledge_base/data/knowledge_base_repository_impl.h"

#include "core/database/app_database.h"
#include "core/providers/provider_registry.h"
#include "core/services/fuzzy_search_service.h"

#include <qcoro/qcorofuture.h>

namespace zq {

namespace {
    /// The trimmed text, or none when it is none or blank.
    std::optional<QString> trimmedOrNone(const std::optional<QString>& text)
    {
        if (!text)
            return std::nullopt;
        QString trimmed = text->trimmed();
        // A text of only blanks, such as "  ", trims to "" and gives no value rather than an empty
        // string.
        if (trimmed.isEmpty())
            return std::nullopt;
        return trimmed;
    }

    /// The full name, "last first" and "first last", in lower case, without repeats or empty texts.
    QStringList customAliases(const QString& fullName, const QString& firstName, const QString& lastName)
    {
        // Example: full "Ann Lee", first "Ann", last "Lee" gives "ann lee" and "lee ann"; the
        // third, "ann lee", repeats the first and is dropped. With an empty first name, all three
        // forms reduce to the last name, so only one alias is kept.
        const QString first = firstName.toLower();
        const QString last = lastName.toLower();
        QStringList set;
        for (const QString& alias : { fullName.toLower(), (last + QLatin1Char(' ') + first).trimmed(),
                 (first + QLatin1Char(' ') + last).trimmed() }) {
            // The list keeps insertion order, and the linear contains check is cheap because there
            // are at most three candidates.
            if (!alias.isEmpty() && !set.contains(alias))
                set << alias;
        }
        return set;
    }

    void insertAliases(db::AppDatabase& d, const QString& playerId, const QStringList& aliases)
    {
        for (const QString& alias : aliases)
            d.playerDao.insertAlias({ .playerId = playerId, .alias = alias });
    }

    // Names are trimmed and the country is upper-cased; buildFullName trims each part itself.
    // worldChampion and isCustom are left unset here, so each caller must choose them.
    db::PlayersCompanion playerRow(const QString& playerId, const PlayerFields& f)
    {
        return { .playerId = playerId,
            .lastName = f.lastName.trimmed(),
            .firstName = f.firstName.trimmed(),
            .fullName = KnowledgeBaseRepositoryImpl::buildFullName(f.firstName, f.lastName),
            .country = f.country.toUpper(),
            .birthYear = f.birthYear,
            .deathYear = f.deathYear,
            .peakRating = f.peakRating,
            .titles = f.titles };
    }

    // Tags are always written empty, and a blank bio, style or contributions text becomes no
    // value.
    db::PlayerTranslationsCompanion textRow(const QString& playerId, const PlayerFields& f, const QString& lang)
    {
        return { .playerId = playerId,
            .lang = lang,
            .bio = trimmedOrNone(f.bio),
            .style = trimmedOrNone(f.style),
            .contributions = trimmedOrNone(f.contributions),
            .tags = QString() };
    }
}

std::unique_ptr<KnowledgeBaseRepository> KnowledgeBaseRepository::create(ProviderRegistry& registry)
{
    return std::make_unique<KnowledgeBaseRepositoryImpl>(registry);
}

// Wraps the reference in a lambda so that both constructors share the same m_database call path.
// The database must outlive the repository.
KnowledgeBaseRepositoryImpl::KnowledgeBaseRepositoryImpl(db::AppDatabase& database, QString assetRoot)
    : m_database([&database]() -> db::AppDatabase& { return database; })
    , m_assetRoot(std::move(assetRoot))
{
}

KnowledgeBaseRepositoryImpl::KnowledgeBaseRepositoryImpl(ProviderRegistry& registry)
    : m_database([&registry]() -> db::AppDatabase& { return registry.get<db::AppDatabase>(); })
    , m_assetRoot(KnowledgeBaseImportService::defaultAssetRoot())
{
}

// Example: first "" and last " Lee " give "Lee"; first " Ann" and last "Lee" give "Ann Lee".
QString KnowledgeBaseRepositoryImpl::buildFullName(const QString& firstName, const QString& lastName)
{
    if (firstName.isEmpty())
        return lastName.trimmed();
    return firstName.trimmed() + QLatin1Char(' ') + lastName.trimmed();
}

// Example: if the last and first names normalise to "lee" and "ann", the id is "lee_ann". Any
// blank, hyphen or other character that normalize leaves in place is then dropped by the filter
// below.
QString KnowledgeBaseRepositoryImpl::baseId(const QString& firstName, const QString& lastName)
{
    QString id = FuzzySearchService::normalize(lastName.trimmed());
    const QString first = FuzzySearchService::normalize(firstName.trimmed());
    if (!first.isEmpty())
        id += QLatin1Char('_') + first;
    QString kept;
    for (const QChar c : id) {
        if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            || c == QLatin1Char('_'))
            kept += c;
    }
    return kept;
}

// Every coroutine touches `this` only before its one await: the caller may drop the repository meanwhile.

QCoro::Task<std::optional<db::Player>> KnowledgeBaseRepositoryImpl::getPlayer(QString playerId)
{
    auto read = m_database().run([playerId](db::AppDatabase& d) { return d.playerDao.getPlayer(playerId); });
    co_return co_await read;
}

QCoro::Task<std::optional<db::PlayerTranslation>> KnowledgeBaseRepositoryImpl::getPlayerTranslation(
    QString playerId, QString lang)
{
    auto read
        = m_database().run([playerId, lang](db::AppDatabase& d) { return d.playerDao.getTranslation(playerId, lang); });
    co_return co_await read;
}

QCoro::Task<std::optional<db::Player>> KnowledgeBaseRepositoryImpl::getPlayerByName(QString name)
{
    auto read = m_database().run([name](db::AppDatabase& d) { return d.playerDao.getPlayerByExactName(name); });
    co_return co_await read;
}

QCoro::Task<std::optional<db::Tournament>> KnowledgeBaseRepositoryImpl::getTournament(QString tournamentId)
{
    auto read
        = m_database().run([tournamentId](db::AppDatabase& d) { return d.tournamentDao.getTournament(tournamentId); });
    co_return co_await read;
}

QCoro::Task<std::optional<db::TournamentTranslation>> KnowledgeBaseRepositoryImpl::getTournamentTranslation(
    QString tournamentId, QString lang)
{
    auto read = m_database().run(
        [tournamentId, lang](db::AppDatabase& d) { return d.tournamentDao.getTranslation(tournamentId, lang); });
    co_return co_await read;
}

QCoro::Task<std::optional<db::Tournament>> KnowledgeBaseRepositoryImpl::getNextTournament(qint64 year, QString type)
{
    auto read
        = m_database().run([year, type](db::AppDatabase& d) { return d.tournamentDao.getNextTournament(year, type); });
    co_return co_await read;
}

QCoro::Task<std::optional<db::Tournament>> KnowledgeBaseRepositoryImpl::getPreviousTournament(qint64 year, QString type)
{
    auto read = m_database().run(
        [year, type](db::AppDatabase& d) { return d.tournamentDao.getPreviousTournament(year, type); });
    co_return co_await read;
}

QCoro::Task<std::vector<db::Player>> KnowledgeBaseRepositoryImpl::searchPlayers(QString query)
{
    auto read = m_database().run([query](db::AppDatabase& d) { return d.playerDao.searchByAlias(query); });
    co_return co_await read;
}

QCoro::Task<std::vector<db::Tournament>> KnowledgeBaseRepositoryImpl::searchTournaments(QString query)
{
    auto read = m_database().run([query](db::AppDatabase& d) { return d.tournamentDao.searchByAlias(query); });
    co_return co_await read;
}

QCoro::Task<qint64> KnowledgeBaseRepositoryImpl::countPlayers()
{
    auto read = m_database().run([](db::AppDatabase& d) { return d.playerDao.countPlayers(); });
    co_return co_await read;
}

QCoro::Task<qint64> KnowledgeBaseRepositoryImpl::countTournaments()
{
    auto read = m_database().run([](db::AppDatabase& d) { return d.tournamentDao.countTournaments(); });
    co_return co_await read;
}

QCoro::Task<QString> KnowledgeBaseRepositoryImpl::addPlayer(PlayerFields fields, QString lang)
{
    // The id search and the writes are one job, so a running import cannot take the id in between.
    auto written = m_database().run([fields = std::move(fields), lang](db::AppDatabase& d) {
        // If "lee_ann" is taken, the loop tries "lee_ann_2", then "lee_ann_3", and so on, until
        // getPlayer finds no row. An empty base leads to "" and then "_2".
        const QString base = baseId(fields.firstName, fields.lastName);
        QString id = base;
        for (int n = 2; d.playerDao.getPlayer(id); ++n)
            id = base + QLatin1Char('_') + QString::number(n);
        // The player row, its optional text and its aliases are grouped in one inTransaction call.
        d.inTransaction([&] {
            db::PlayersCompanion row = playerRow(id, fields);
            // A new player is never a world champion and is always custom, which is what lets the
            // import's purge leave it in place.
            row.worldChampion = false;
            row.isCustom = true;
            d.playerDao.upsertPlayer(row);
            const auto text = textRow(id, fields, lang);
            // The translation row is written only when at least one of the three texts survived
            // trimmedOrNone.
            if (text.bio.value() || text.style.value() || text.contributions.value())
                d.playerDao.upsertTranslation(text);
            insertAliases(d, id, customAliases(row.fullName.value(), row.firstName.value(), row.lastName.value()));
        });
        return id;
    });
    co_return co_await written;
}

QCoro::Task<> KnowledgeBaseRepositoryImpl::updatePlayer(QString playerId, PlayerFields fields, QString lang)
{
    // An existing row keeps its worldChampion and isCustom flags; a missing row is created as
    // custom and not a champion. Unlike addPlayer, this always upserts the translation, so blank
    // fields replace earlier texts. All of the player's aliases are deleted and rebuilt from the
    // new names.
    auto written = m_database().transaction([playerId, fields = std::move(fields), lang](db::AppDatabase& d) {
        const auto current = d.playerDao.getPlayer(playerId);
        db::PlayersCompanion row = playerRow(playerId, fields);
        row.worldChampion = current ? current->worldChampion : false;
        row.isCustom = current ? current->isCustom : true;
        d.playerDao.upsertPlayer(row);
        d.playerDao.upsertTranslation(textRow(playerId, fields, lang));
        d.playerDao.deleteAliasesForPlayer(playerId);
        insertAliases(d, playerId, customAliases(row.fullName.value(), row.firstName.value(), row.lastName.value()));
    });
    co_await written;
}

QCoro::Task<> KnowledgeBaseRepositoryImpl::ensureLanguageImported(QString lang)
{
    // The service is made before the await: the repository may be gone when the check answers.
    db::AppDatabase& database = m_database();
    KnowledgeBaseImportService service(database, m_assetRoot);
    // The check needs shipped texts of this language for both players and tournaments; if either
    // is missing, the whole language import runs.
    auto check = database.run([lang](db::AppDatabase& d) {
        return d.playerDao.hasBundledTranslationsForLang(lang) && d.tournamentDao.hasBundledTranslationsForLang(lang);
    });
    const bool present = co_await check;
    if (present)
        co_return;
    // The service's database reference was taken before the await, so it does not go through the
    // repository.
    auto import = service.importLanguage(lang);
    co_await std::move(import);
}

} // namespace zq
