/*
 * Imports the shipped knowledge base, players and tournaments, from JSON files under the asset
 * root into the app database. Each kind has two stored versions: a facts version, whose mismatch
 * reimports the whole facts file, and a texts version, whose mismatch purges the shipped
 * translations so they are imported again language by language. Each public coroutine first reads
 * a version on the database worker through m_database.run, then runs a write that checks again
 * inside its own transaction. Facts are fully decoded before anything is written, so a bad facts
 * file throws and leaves the store as it was. Translation files skip entries of the wrong type but
 * roll back on other failures.
 */
#include "features/knowledge_base/data/knowledge_base_import_service.h"

#include "core/constants/log_tags.h"
#include "core/database/app_database.h"
#include "core/database/connection.h"
#include "core/utils/log.h"

#include <QElapsedTimer>
#include <QFile>

#include <SQLiteCpp/Exception.h>
#include <qcoro/qcorofuture.h>
#include <sqlite3.h>

#include <stdexcept>
#include <vector>

namespace zq {

namespace {
    using Json = nlohmann::ordered_json;

    /// One entry of a shipped file holds a value of the wrong JSON type.
    class EntryTypeError : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    /// The shipped file at `path`, decoded; its top level must be an array of objects with a text "id".
    Json readEntries(const QString& path)
    {
        // The file's shape is checked here so that entryId's at("id") cannot throw later. Each
        // message names the path and the index of the bad element.
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error(("Cannot read " + path + ": " + file.errorString()).toStdString());
        const QByteArray bytes = file.readAll();
        // Malformed JSON makes the parser throw here. The ordered_json type keeps keys in file
        // order, which compactObject relies on.
        Json entries = Json::parse(bytes.begin(), bytes.end());
        if (!entries.is_array())
            throw std::runtime_error((path + QStringLiteral(": the top level is not an array")).toStdString());
        for (size_t i = 0; i < entries.size(); ++i) {
            const Json& entry = entries[i];
            if (!entry.is_object())
                throw std::runtime_error((path + QStringLiteral(": element %1 is not an object").arg(i)).toStdString());
            const auto id = entry.find("id");
            if (id == entry.end() || !id->is_string())
                throw std::runtime_error(
                    (path + QStringLiteral(": the id of element %1 is not a text").arg(i)).toStdString());
        }
        return entries;
    }

    // This relies on readEntries having checked that the id is a text.
    QString entryId(const Json& entry) { return QString::fromStdString(entry.at("id").get<std::string>()); }

    [[noreturn]] void wrongType(const Json& entry, const char* key, const char* expected)
    {
        // The dedicated type lets writeTranslations skip just this entry. For example: "birthYear"
        // of "p1" is not an integer.
        throw EntryTypeError(("\"" + QString::fromLatin1(key) + "\" of \"" + entryId(entry) + "\" is not "
            + QString::fromLatin1(expected))
                                 .toStdString());
    }

    /// A text or null; none for null or a missing key.
    std::optional<QString> optionalText(const Json& entry, const char* key)
    {
        const auto it = entry.find(key);
        // A missing key and a null value both give none; any other non-text type throws.
        if (it == entry.end() || it->is_null())
            return std::nullopt;
        if (!it->is_string())
            wrongType(entry, key, "a text");
        return QString::fromStdString(it->get<std::string>());
    }

    // Missing or null becomes an empty text.
    QString text(const Json& entry, const char* key) { return optionalText(entry, key).value_or(QString()); }

    std::optional<qint64> optionalInteger(const Json& entry, const char* key)
    {
        const auto it = entry.find(key);
        if (it == entry.end() || it->is_null())
            return std::nullopt;
        // Floating numbers, even 1950.0, are not integers here and throw.
        if (!it->is_number_integer())
            wrongType(entry, key, "an integer");
        return it->get<qint64>();
    }

    /// The object written again as compact JSON, in its stored order; none for anything else.
    std::optional<QString> compactObject(const Json& entry, const char* key)
    {
        const auto it = entry.find(key);
        // A value that is not an object, such as an array or a text, quietly becomes none instead
        // of throwing.
        if (it == entry.end() || !it->is_object())
            return std::nullopt;
        return QString::fromStdString(it->dump());
    }

    /// A string itself, a number its digits, null "null".
    QString itemText(const Json& item)
    {
        // Non-text items are written as JSON: 1 becomes "1" and true becomes "true".
        return item.is_string() ? QString::fromStdString(item.get<std::string>()) : QString::fromStdString(item.dump());
    }

    /// The name (not trimmed), then each alias trimmed; empty and exactly repeated texts left out.
    QStringList aliasSet(const Json& entry, const QString& name)
    {
        QStringList set;
        // The name goes first, untrimmed, when it is not empty. Aliases that are not an array are
        // ignored.
        if (!name.isEmpty())
            set << name;
        const auto aliases = entry.find("aliases");
        if (aliases == entry.end() || !aliases->is_array())
            return set;
        for (const Json& item : *aliases) {
            const QString alias = itemText(item).trimmed();
            // The duplicate check is exact and case-sensitive. For example, name "A B" with
            // aliases [" A B ", "", 7] gives ["A B", "7"].
            if (!alias.isEmpty() && !set.contains(alias))
                set << alias;
        }
        return set;
    }

    struct PlayerRow {
        db::PlayersCompanion row;
        QStringList aliases;
    };

    PlayerRow decodePlayer(const Json& e)
    {
        const QString fullName = text(e, "fullName");
        const auto champion = e.find("worldChampion");
        // Any wrong-typed key throws EntryTypeError out of writeFacts before its transaction
        // opens. Missing birth year and peak rating become 0, while the death year stays optional.
        PlayerRow out { db::PlayersCompanion { .playerId = entryId(e),
                            .lastName = text(e, "lastName"),
                            .firstName = text(e, "firstName"),
                            .fullName = fullName,
                            .country = text(e, "country"),
                            .birthYear = optionalInteger(e, "birthYear").value_or(0),
                            .deathYear = optionalInteger(e, "deathYear"),
                            .peakRating = optionalInteger(e, "peakRating").value_or(0),
                            .titles = KnowledgeBaseImportService::joinList(e.value("titles", Json())),
                            .worldChampion = champion != e.end() && champion->is_boolean() && champion->get<bool>(),
                            .wikipediaUrls = compactObject(e, "wikipediaUrls"),
                            .isCustom = false,
                            .gender = optionalText(e, "gender") },
            {} };
        out.aliases = aliasSet(e, fullName);
        return out;
    }

    struct TournamentRow {
        db::TournamentsCompanion row;
        QStringList aliases;
    };

    TournamentRow decodeTournament(const Json& e)
    {
        const QString name = text(e, "name");
        // This decodes the same way as players: a wrong-typed key throws, and a missing year
        // becomes 0.
        TournamentRow out { db::TournamentsCompanion { .tournamentId = entryId(e),
                                .name = name,
                                .type = text(e, "type"),
                                .year = optionalInteger(e, "year").value_or(0),
                                .location = text(e, "location"),
                                .format = text(e, "format"),
                                .winnerId = optionalText(e, "winnerId"),
                                .winnerName = text(e, "winnerName"),
                                .runnerUpName = text(e, "runnerUpName"),
                                .participants = text(e, "participants"),
                                .wikipediaUrls = compactObject(e, "wikipediaUrls"),
                                .isCustom = false },
            {} };
        out.aliases = aliasSet(e, name);
        return out;
    }

    // "none" in log lines means the version was never stored.
    QString stored(const std::optional<QString>& value) { return value.value_or(QStringLiteral("none")); }

    QString label(bool player) { return player ? QStringLiteral("Player") : QStringLiteral("Tournament"); }

    QString factsKey(bool player)
    {
        return player ? QStringLiteral("playerFactsVersion") : QStringLiteral("tournamentFactsVersion");
    }

    QString textsKey(bool player)
    {
        return player ? QStringLiteral("playerTranslationsVersion") : QStringLiteral("tournamentTranslationsVersion");
    }

    QString factsVersion(bool player)
    {
        return QString::fromLatin1(player ? KnowledgeBaseImportService::playerFactsVersion
                                          : KnowledgeBaseImportService::tournamentFactsVersion);
    }

    QString textsVersion(bool player)
    {
        return QString::fromLatin1(player ? KnowledgeBaseImportService::playerTranslationsVersion
                                          : KnowledgeBaseImportService::tournamentTranslationsVersion);
    }

    /// Writes the whole facts file of one kind on the worker: decoded first, so that a bad file leaves the
    /// store as it was, then purge, rows, aliases and version in one transaction.
    qint64 writeFacts(db::AppDatabase& d, const QString& path, bool player)
    {
        // An unreadable or malformed file throws here, before any write.
        const Json entries = readEntries(path);
        if (player) {
            std::vector<PlayerRow> rows;
            rows.reserve(entries.size());
            for (const Json& entry : entries)
                rows.push_back(decodePlayer(entry));
            d.inTransaction([&] {
                // Every shipped row is purged first, so entries dropped from the file disappear.
                // Rows from the file are then upserted.
                d.playerDao.deleteBundledPlayers();
                for (const PlayerRow& r : rows) {
                    const QString& id = r.row.playerId.value();
                    // A custom row the file takes over becomes shipped: the texts it kept would pass for the
                    // shipped texts in the presence check of a later start, and the shipped ones come from
                    // the text files, like every shipped row's.
                    if (const auto taken = d.playerDao.getPlayer(id); taken && taken->isCustom)
                        d.playerTranslations.deleteWhere(d.playerTranslations.playerId, id);
                    d.playerDao.upsertPlayer(r.row);
                    // Aliases are cleared and written again, so aliases removed from the file go
                    // too.
                    d.playerDao.deleteAliasesForPlayer(r.row.playerId.value());
                    for (const QString& alias : r.aliases)
                        d.playerDao.insertAlias({ .playerId = r.row.playerId.value(), .alias = alias });
                }
                // The version is written in the same transaction. A failure leaves the old
                // version, and the next run tries again.
                d.settingsDao.setValue(factsKey(true), factsVersion(true));
            });
            return d.playerDao.countPlayers();
        }
        std::vector<TournamentRow> rows;
        rows.reserve(entries.size());
        for (const Json& entry : entries)
            rows.push_back(decodeTournament(entry));
        d.inTransaction([&] {
            // Tournaments follow the same steps as players: purge, take over custom rows, upsert,
            // rewrite aliases, store the version.
            d.tournamentDao.deleteBundledTournaments();
            for (const TournamentRow& r : rows) {
                const QString& id = r.row.tournamentId.value();
                if (const auto taken = d.tournamentDao.getTournament(id); taken && taken->isCustom)
                    d.tournamentTranslations.deleteWhere(d.tournamentTranslations.tournamentId, id);
                d.tournamentDao.upsertTournament(r.row);
                d.tournamentDao.deleteAliasesForTournament(r.row.tournamentId.value());
                for (const QString& alias : r.aliases)
                    d.tournamentDao.insertAlias({ .tournamentId = r.row.tournamentId.value(), .alias = alias });
            }
            d.settingsDao.setValue(factsKey(false), factsVersion(false));
        });
        return d.tournamentDao.countTournaments();
    }

    // Another instance started at the same moment runs the same checks on the same file. Each import checks
    // again inside its own transaction, whose write lock comes first, so the later one waits for the earlier
    // and finds its work done; the check before it, a plain read, keeps an unchanged start free of the lock.

    /// The facts of one kind imported when their stored version is not the current one; their count, or none
    /// when the version was current.
    std::optional<qint64> writeFactsIfStale(db::AppDatabase& d, const QString& path, bool player)
    {
        // The version is checked again inside the transaction. When another instance finished
        // first, this returns none and writes nothing.
        return d.inTransaction([&]() -> std::optional<qint64> {
            const std::optional<QString> current = d.settingsDao.getValue(factsKey(player));
            if (current == factsVersion(player))
                return std::nullopt;
            logLine(LogTag::knowledgeBase + QLatin1Char(' ') + label(player) + QStringLiteral(" facts v")
                + factsVersion(player) + QStringLiteral(" (was ") + stored(current)
                + QStringLiteral(") — importing..."));
            return writeFacts(d, path, player);
        });
    }

    /// The shipped texts of one kind purged when their stored version is not the current one; whether it was.
    bool purgeTranslationsIfStale(db::AppDatabase& d, bool player)
    {
        // The same check-again pattern as facts. The new version is stored in the purge's own
        // transaction, and false means another instance already purged.
        return d.inTransaction([&] {
            const std::optional<QString> current = d.settingsDao.getValue(textsKey(player));
            if (current == textsVersion(player))
                return false;
            logLine(LogTag::knowledgeBase + QLatin1Char(' ') + label(player) + QStringLiteral(" translations v")
                + textsVersion(player) + QStringLiteral(" (was ") + stored(current)
                + QStringLiteral(") — purging stale translations..."));
            if (player)
                d.playerDao.deleteBundledTranslations();
            else
                d.tournamentDao.deleteBundledTranslations();
            d.settingsDao.setValue(textsKey(player), textsVersion(player));
            return true;
        });
    }

    bool hasShippedTexts(db::AppDatabase& d, const QString& lang, bool player)
    {
        return player ? d.playerDao.hasBundledTranslationsForLang(lang)
                      : d.tournamentDao.hasBundledTranslationsForLang(lang);
    }

    void writeTranslation(db::AppDatabase& d, const Json& e, const QString& lang, bool player)
    {
        // Tags become an empty text when missing, while bio, style and the other texts stay null.
        const QString tags = KnowledgeBaseImportService::joinList(e.value("tags", Json()));
        if (player) {
            d.playerDao.upsertTranslation({ .playerId = entryId(e),
                .lang = lang,
                .bio = optionalText(e, "bio"),
                .style = optionalText(e, "style"),
                .contributions = optionalText(e, "contributions"),
                .tags = tags });
        } else {
            d.tournamentDao.upsertTranslation({ .tournamentId = entryId(e),
                .lang = lang,
                .summary = optionalText(e, "summary"),
                .notableFacts = optionalText(e, "notableFacts"),
                .tags = tags });
        }
    }

    /// One language's texts of one kind in one transaction; an entry of the wrong type or one the store
    /// refuses (no such player) is skipped with a log line, any other failure rolls the file back.
    void writeTranslations(db::AppDatabase& d, const QString& path, const QString& lang, bool player)
    {
        // A file that can't be read or parsed throws before the transaction opens, so nothing is
        // written for it.
        const Json entries = readEntries(path);
        d.inTransaction([&] {
            for (const Json& entry : entries) {
                QString skipped;
                try {
                    writeTranslation(d, entry, lang, player);
                } catch (const EntryTypeError& e) {
                    skipped = errorText(e);
                } catch (const SQLite::Exception& e) {
                    // Going on without the transaction would write the rest in autocommit, one by one.
                    if ((e.getErrorCode() & 0xff) != SQLITE_CONSTRAINT || !d.connection().inTransaction())
                        throw;
                    skipped = errorText(e);
                }
                // A null text means this entry raised no skipped error.
                if (!skipped.isNull())
                    logLine(LogTag::knowledgeBase + QStringLiteral(" Skipping translation for ") + entryId(entry)
                        + QStringLiteral(": ") + skipped);
            }
        });
    }
}

KnowledgeBaseImportService::KnowledgeBaseImportService(db::AppDatabase& database, QString assetRoot)
    : m_database(database)
    , m_assetRoot(std::move(assetRoot))
{
}

QString KnowledgeBaseImportService::joinList(const nlohmann::ordered_json& value)
{
    // Anything but an array gives an empty text. Items are trimmed, empties are dropped, and the
    // rest are joined with a bare comma: [" GM ", "", 1] gives "GM,1".
    if (!value.is_array())
        return {};
    QStringList parts;
    for (const Json& item : value) {
        const QString part = itemText(item).trimmed();
        if (!part.isEmpty())
            parts << part;
    }
    return parts.join(QLatin1Char(','));
}

// Players are handled completely before tournaments. Each step runs only when facts are stale or
// the language has no shipped texts.
QCoro::Task<> KnowledgeBaseImportService::importIfEmpty(QString lang)
{
    auto texts = importLanguageTexts(Kind::player, lang);
    co_await std::move(texts);
    auto tournaments = importTournamentsIfEmpty(lang);
    co_await std::move(tournaments);
}

QCoro::Task<> KnowledgeBaseImportService::importTournamentsIfEmpty(QString lang)
{
    auto texts = importLanguageTexts(Kind::tournament, lang);
    co_await std::move(texts);
}

QCoro::Task<> KnowledgeBaseImportService::importLanguageTexts(Kind kind, QString lang)
{
    auto facts = importFactsIfNeeded(kind);
    // True only when this call imported the facts.
    const bool factsImported = co_await std::move(facts);
    auto invalidate = invalidateTranslationsIfNeeded(kind);
    co_await std::move(invalidate);
    // New facts leave no shipped text behind: import them without asking.
    bool present = false;
    // New facts leave no shipped text, so the presence read is skipped.
    if (!factsImported) {
        auto check = hasBundledTranslations(kind, lang);
        present = co_await std::move(check);
    }
    if (present)
        co_return;
    // After a facts import the write is unconditional (unlessPresent false). Otherwise it
    // re-checks presence inside its own transaction, in case another instance wrote the texts
    // meanwhile.
    auto write = importTranslations(kind, lang, !factsImported);
    co_await std::move(write);
}

QCoro::Task<bool> KnowledgeBaseImportService::importFactsIfNeeded(Kind kind)
{
    const bool player = kind == Kind::player;
    auto read = m_database.run([key = factsKey(player)](db::AppDatabase& d) { return d.settingsDao.getValue(key); });
    const std::optional<QString> current = co_await read;
    // A plain read first keeps a start with current facts from taking the write lock.
    if (current == factsVersion(player))
        co_return false;

    QElapsedTimer stopwatch;
    stopwatch.start();
    // The asset root must end with a separator: "kb/" gives "kb/_shared/players_facts.json".
    const QString path = m_assetRoot
        + (player ? QStringLiteral("_shared/players_facts.json") : QStringLiteral("_shared/tournaments_facts.json"));
    auto write = m_database.run([path, player](db::AppDatabase& d) { return writeFactsIfStale(d, path, player); });
    const std::optional<qint64> count = co_await write;
    // None means another instance imported first, so nothing is logged and false is returned.
    if (!count)
        co_return false;
    logLine(LogTag::knowledgeBase + QLatin1Char(' ') + label(player) + QStringLiteral(" import done: ")
        + QString::number(*count) + (player ? QStringLiteral(" players in ") : QStringLiteral(" tournaments in "))
        + QString::number(stopwatch.elapsed()) + QStringLiteral("ms"));
    co_return true;
}

QCoro::Task<> KnowledgeBaseImportService::invalidateTranslationsIfNeeded(Kind kind)
{
    const bool player = kind == Kind::player;
    const QString key = textsKey(player);
    auto read = m_database.run([key](db::AppDatabase& d) { return d.settingsDao.getValue(key); });
    const std::optional<QString> current = co_await read;
    if (current == textsVersion(player))
        co_return;

    auto purge = m_database.run([player](db::AppDatabase& d) { return purgeTranslationsIfStale(d, player); });
    // False means another instance purged first; only the purge made here is logged.
    if (!co_await purge)
        co_return;
    logLine(LogTag::knowledgeBase + QLatin1Char(' ') + label(player)
        + QStringLiteral(" translations purged — will re-import on demand."));
}

QCoro::Task<bool> KnowledgeBaseImportService::hasBundledTranslations(Kind kind, QString lang)
{
    const bool player = kind == Kind::player;
    auto read = m_database.run([lang, player](db::AppDatabase& d) { return hasShippedTexts(d, lang, player); });
    co_return co_await read;
}

QCoro::Task<> KnowledgeBaseImportService::importTranslations(Kind kind, QString lang, bool unlessPresent)
{
    const bool player = kind == Kind::player;
    // For example, root "kb/" and lang "de" give "kb/de/players.json". A missing file for that
    // language throws "Cannot read" from readEntries.
    const QString path
        = m_assetRoot + lang + (player ? QStringLiteral("/players.json") : QStringLiteral("/tournaments.json"));
    auto write = m_database.run([path, lang, player, unlessPresent](db::AppDatabase& d) {
        d.inTransaction([&] {
            // Checking presence and writing in one transaction means two instances can't both
            // write the same language.
            if (!unlessPresent || !hasShippedTexts(d, lang, player))
                writeTranslations(d, path, lang, player);
        });
    });
    co_await write;
}

QCoro::Task<> KnowledgeBaseImportService::importLanguage(QString lang)
{
    // Both tasks are made before either is awaited, so the two kinds' version reads start
    // together. Facts are not checked here.
    auto playerVersion = invalidateTranslationsIfNeeded(Kind::player);
    auto tournamentVersion = invalidateTranslationsIfNeeded(Kind::tournament);
    co_await std::move(playerVersion);
    co_await std::move(tournamentVersion);

    auto playerCheck = hasBundledTranslations(Kind::player, lang);
    auto tournamentCheck = hasBundledTranslations(Kind::tournament, lang);
    const bool playersPresent = co_await std::move(playerCheck);
    const bool tournamentsPresent = co_await std::move(tournamentCheck);

    // Only a kind with no shipped texts in this language is imported, players before tournaments.
    if (!playersPresent) {
        auto write = importLanguageTimed(Kind::player, lang);
        co_await std::move(write);
    }
    if (!tournamentsPresent) {
        auto write = importLanguageTimed(Kind::tournament, lang);
        co_await std::move(write);
    }
}

QCoro::Task<> KnowledgeBaseImportService::importLanguageTimed(Kind kind, QString lang)
{
    const bool player = kind == Kind::player;
    logLine(LogTag::knowledgeBase + QStringLiteral(" Importing ")
        + (player ? QStringLiteral("player") : QStringLiteral("tournament")) + QStringLiteral(" translations for ")
        + lang + QStringLiteral("..."));
    QElapsedTimer stopwatch;
    stopwatch.start();
    // The write always runs (unlessPresent false); presence was already checked by the caller.
    auto write = importTranslations(kind, lang, false);
    co_await std::move(write);
    logLine(LogTag::knowledgeBase + QLatin1Char(' ') + label(player) + QLatin1Char(' ') + lang
        + QStringLiteral(" translations imported in ") + QString::number(stopwatch.elapsed()) + QStringLiteral("ms"));
}

} // namespace zq
