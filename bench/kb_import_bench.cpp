// The knowledge-base import at start: a new user's first start (facts and start-up texts of players and
// tournaments from the shipped files) beside raw sqlite3 inserting the same rows from the same files, and
// a start with unchanged versions.
#include "core/database/app_database.h"
#include "features/knowledge_base/data/knowledge_base_import_service.h"

#include "bench_figures.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Times three ways of filling the knowledge base over kRounds rounds, each in a new temporary
// directory. The first is the import service's first importIfEmpty call on a new database. The
// second is another call right after it on the same database. The third is rawImport replaying
// equivalent inserts through the sqlite3 C API into the same file after its rows are deleted. The
// service returns QCoro tasks, so runToEnd pumps the Qt event loop until each one ends. The
// samples go through zq::bench::summarize and are printed beside goal strings.
constexpr int kRounds = 15;
const char* kLang = "ru";

using Json = nlohmann::ordered_json;

// Drives a coroutine to its end from plain synchronous code. The wrapper coroutine awaits the task
// and then sets done through the pointer, and the loop keeps processing events until that flag is
// set.
void runToEnd(QCoro::Task<> task)
{
    bool done = false;
    auto wrapper = [](QCoro::Task<> t, bool* finished) -> QCoro::Task<> {
        co_await std::move(t);
        *finished = true;
    }(std::move(task), &done);
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

// nsecsElapsed divided by 1e6 keeps sub-millisecond precision, so 1,500,000 ns becomes 1.5 ms.
double elapsedMs(const QElapsedTimer& timer) { return double(timer.nsecsElapsed()) / 1e6; }

// Appends the relative path as is to the service's default asset root, e.g.
// "_shared/players_facts.json". Then it parses the whole file as ordered_json, which keeps the key
// order of the file.
Json readShipped(const QString& relative)
{
    QFile file(zq::KnowledgeBaseImportService::defaultAssetRoot() + relative);
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    return Json::parse(bytes.begin(), bytes.end());
}

// A string yields its value and any other JSON value yields its serialized text, so an alias given
// as the number 1972 becomes "1972".
std::string textOf(const Json& item) { return item.is_string() ? item.get<std::string>() : item.dump(); }

// Binds an empty string, not NULL, when the key is absent or null. SQLITE_TRANSIENT makes sqlite
// copy the text, which is needed because value ends with this call.
void bindText(sqlite3_stmt* st, int index, const Json& entry, const char* key)
{
    const auto it = entry.find(key);
    const std::string value = it == entry.end() || it->is_null() ? std::string() : it->get<std::string>();
    sqlite3_bind_text(st, index, value.c_str(), -1, SQLITE_TRANSIENT);
}

// Binds NULL unless the key holds a JSON string, so a missing key, null, a number or an array all
// become NULL.
void bindOptionalText(sqlite3_stmt* st, int index, const Json& entry, const char* key)
{
    const auto it = entry.find(key);
    if (it == entry.end() || !it->is_string())
        sqlite3_bind_null(st, index);
    else
        sqlite3_bind_text(st, index, it->get<std::string>().c_str(), -1, SQLITE_TRANSIENT);
}

// Binds 0 when the key is missing or not an integer. A float such as 2800.5 also binds 0, because
// is_number_integer is false for it.
void bindInteger(sqlite3_stmt* st, int index, const Json& entry, const char* key)
{
    const auto it = entry.find(key);
    sqlite3_bind_int64(st, index, it == entry.end() || !it->is_number_integer() ? 0 : it->get<sqlite3_int64>());
}

// Resetting after each step lets the same prepared statement be bound and run again for the next
// row. sqlite3_reset leaves earlier bindings in place until they are rebound.
void step(sqlite3_stmt* st)
{
    sqlite3_step(st);
    sqlite3_reset(st);
}

// Collects the name under nameKey first when it is a non-empty string, then each trimmed,
// non-empty aliases item in order, skipping exact duplicates. It inserts one row per collected
// text. For name "A B" and aliases [" A B ", "AB"], two rows go in: "A B" and "AB". The comparison
// is case-sensitive, so "ab" would be a third row.
void insertAliases(sqlite3_stmt* st, const Json& entry, const char* nameKey)
{
    const std::string id = entry.at("id").get<std::string>();
    std::vector<std::string> set;
    if (const auto name = entry.find(nameKey);
        name != entry.end() && name->is_string() && !name->get<std::string>().empty())
        set.push_back(name->get<std::string>());
    if (const auto aliases = entry.find("aliases"); aliases != entry.end() && aliases->is_array())
        for (const Json& item : *aliases) {
            // Trimming goes through QString, so whitespace is stripped as Qt defines it, beyond
            // ASCII spaces.
            const std::string alias = QString::fromStdString(textOf(item)).trimmed().toStdString();
            if (!alias.empty() && std::find(set.begin(), set.end(), alias) == set.end())
                set.push_back(alias);
        }
    for (const std::string& alias : set) {
        sqlite3_bind_text(st, 1, id.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, alias.c_str(), -1, SQLITE_TRANSIENT);
        step(st);
    }
}

// A length of -1 makes sqlite read the SQL up to its terminating NUL.
sqlite3_stmt* prepare(sqlite3* db, const char* sql)
{
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    return st;
}

/// The same rows as the first-start import, one statement per row, one transaction per file.
void rawImport(sqlite3* db)
{
    // Each file's rows sit between BEGIN and the next "COMMIT; BEGIN", so each file is one
    // transaction instead of one commit per row.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    // The 13 columns take 12 parameters, because is_custom is the literal 0 in the SQL.
    sqlite3_stmt* player = prepare(db,
        "INSERT INTO players (player_id, last_name, first_name, full_name, country, birth_year, death_year, "
        "peak_rating, titles, world_champion, wikipedia_urls, is_custom, gender) VALUES (?,?,?,?,?,?,?,?,?,?,?,0,?)");
    sqlite3_stmt* playerAlias = prepare(db, "INSERT INTO player_aliases (player_id, alias) VALUES (?, ?)");
    for (const Json& e : readShipped(QStringLiteral("_shared/players_facts.json"))) {
        bindText(player, 1, e, "id");
        bindText(player, 2, e, "lastName");
        bindText(player, 3, e, "firstName");
        bindText(player, 4, e, "fullName");
        bindText(player, 5, e, "country");
        bindInteger(player, 6, e, "birthYear");
        bindInteger(player, 7, e, "deathYear");
        bindInteger(player, 8, e, "peakRating");
        // The std::string from toStdString lives until the end of the full expression, which
        // covers the bind, and SQLITE_TRANSIENT copies it during the bind.
        sqlite3_bind_text(player, 9,
            zq::KnowledgeBaseImportService::joinList(e.value("titles", Json())).toStdString().c_str(), -1,
            SQLITE_TRANSIENT);
        // Binds 1 only for JSON true. A missing key, false or the string "true" binds 0.
        sqlite3_bind_int(player, 10, e.value("worldChampion", Json()) == Json(true));
        // The URLs are stored as their JSON serialization: an array ["x"] becomes the text ["x"].
        // An absent key stores an empty string.
        const std::string urls = e.contains("wikipediaUrls") ? e["wikipediaUrls"].dump() : std::string();
        sqlite3_bind_text(player, 11, urls.c_str(), -1, SQLITE_TRANSIENT);
        bindOptionalText(player, 12, e, "gender");
        step(player);
        insertAliases(playerAlias, e, "fullName");
    }
    sqlite3_exec(db, "COMMIT; BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* playerText = prepare(
        db, "INSERT INTO player_translations (player_id, lang, bio, style, contributions, tags) VALUES (?,?,?,?,?,?)");
    for (const Json& e : readShipped(QStringLiteral("%1/players.json").arg(kLang))) {
        bindText(playerText, 1, e, "id");
        // kLang is a string literal that outlives the statement, so SQLITE_STATIC lets sqlite keep
        // the pointer without copying.
        sqlite3_bind_text(playerText, 2, kLang, -1, SQLITE_STATIC);
        bindOptionalText(playerText, 3, e, "bio");
        bindOptionalText(playerText, 4, e, "style");
        bindOptionalText(playerText, 5, e, "contributions");
        sqlite3_bind_text(playerText, 6,
            zq::KnowledgeBaseImportService::joinList(e.value("tags", Json())).toStdString().c_str(), -1,
            SQLITE_TRANSIENT);
        step(playerText);
    }
    sqlite3_exec(db, "COMMIT; BEGIN", nullptr, nullptr, nullptr);
    // As with players, is_custom is the literal 0, leaving 11 parameters.
    sqlite3_stmt* tournament = prepare(db,
        "INSERT INTO tournaments (tournament_id, name, type, year, location, format, winner_id, winner_name, "
        "runner_up_name, participants, wikipedia_urls, is_custom) VALUES (?,?,?,?,?,?,?,?,?,?,?,0)");
    sqlite3_stmt* tournamentAlias = prepare(db, "INSERT INTO tournament_aliases (tournament_id, alias) VALUES (?, ?)");
    for (const Json& e : readShipped(QStringLiteral("_shared/tournaments_facts.json"))) {
        bindText(tournament, 1, e, "id");
        bindText(tournament, 2, e, "name");
        bindText(tournament, 3, e, "type");
        bindInteger(tournament, 4, e, "year");
        bindText(tournament, 5, e, "location");
        bindText(tournament, 6, e, "format");
        // winnerId becomes NULL when it is not a string, while winnerName and runnerUpName fall
        // back to empty strings through bindText.
        bindOptionalText(tournament, 7, e, "winnerId");
        bindText(tournament, 8, e, "winnerName");
        bindText(tournament, 9, e, "runnerUpName");
        bindText(tournament, 10, e, "participants");
        const std::string urls = e.contains("wikipediaUrls") ? e["wikipediaUrls"].dump() : std::string();
        sqlite3_bind_text(tournament, 11, urls.c_str(), -1, SQLITE_TRANSIENT);
        step(tournament);
        insertAliases(tournamentAlias, e, "name");
    }
    sqlite3_exec(db, "COMMIT; BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* tournamentText = prepare(db,
        "INSERT INTO tournament_translations (tournament_id, lang, summary, notable_facts, tags) VALUES (?,?,?,?,?)");
    for (const Json& e : readShipped(QStringLiteral("%1/tournaments.json").arg(kLang))) {
        bindText(tournamentText, 1, e, "id");
        sqlite3_bind_text(tournamentText, 2, kLang, -1, SQLITE_STATIC);
        bindOptionalText(tournamentText, 3, e, "summary");
        bindOptionalText(tournamentText, 4, e, "notableFacts");
        sqlite3_bind_text(tournamentText, 5,
            zq::KnowledgeBaseImportService::joinList(e.value("tags", Json())).toStdString().c_str(), -1,
            SQLITE_TRANSIENT);
        step(tournamentText);
    }
    // The four version settings are literals in the SQL, not read from the shipped files. They are
    // written in the same transaction as the tournament texts.
    for (const char* setting : { "('playerFactsVersion','7')", "('playerTranslationsVersion','8')",
             "('tournamentFactsVersion','3')", "('tournamentTranslationsVersion','3')" })
        sqlite3_exec(db, (std::string("INSERT INTO app_settings (key, value) VALUES ") + setting).c_str(), nullptr,
            nullptr, nullptr);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    for (sqlite3_stmt* st : { player, playerAlias, playerText, tournament, tournamentAlias, tournamentText })
        sqlite3_finalize(st);
}

// Prints one aligned row: the name padded to 44 columns, the median and max from summarize with
// two decimals, then the goal text.
void print(const char* name, const std::vector<double>& samples, const char* goal)
{
    const auto f = zq::bench::summarize(samples);
    std::printf("%-44s median %8.2f ms   max %8.2f ms   goal %s\n", name, f.median, f.max, goal);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::vector<double> first;
    std::vector<double> unchanged;
    std::vector<double> raw;
    qint64 players = 0;
    qint64 tournaments = 0;
    // A new QTemporaryDir each round means each first import starts on a new database file.
    for (int round = 0; round < kRounds; ++round) {
        QTemporaryDir dir;
        QString file;
        {
            zq::db::AppDatabase db { dir.path() };
            db.run([] {}).waitForFinished(); // the file and its schema exist before the clock starts
            zq::KnowledgeBaseImportService service(db);
            QElapsedTimer timer;
            timer.start();
            runToEnd(service.importIfEmpty(QString::fromLatin1(kLang)));
            first.push_back(elapsedMs(timer));
            timer.restart();
            // The second call on the same, already filled database is the sample for a start with
            // unchanged versions.
            runToEnd(service.importIfEmpty(QString::fromLatin1(kLang)));
            unchanged.push_back(elapsedMs(timer));
            // The counts are overwritten each round, so the printed figures come from the last
            // round.
            players = db.run([](zq::db::AppDatabase& d) { return d.playerDao.countPlayers(); }).result();
            tournaments = db.run([](zq::db::AppDatabase& d) { return d.tournamentDao.countTournaments(); }).result();
            // The path is kept because db is destroyed at the closing brace, before sqlite3 opens
            // the same file.
            file = db.filePath();
        }
        // The same schema, emptied, for raw sqlite3.
        sqlite3* handle = nullptr;
        sqlite3_open(file.toUtf8().constData(), &handle);
        // Deleting rows instead of dropping tables keeps the schema AppDatabase created, so
        // rawImport inserts into the same layout.
        sqlite3_exec(handle,
            "DELETE FROM player_aliases; DELETE FROM player_translations; DELETE FROM players; "
            "DELETE FROM tournament_aliases; DELETE FROM tournament_translations; DELETE FROM tournaments; "
            "DELETE FROM app_settings;",
            nullptr, nullptr, nullptr);
        QElapsedTimer timer;
        // Only rawImport is timed; opening the file and deleting the rows happen before the clock
        // starts.
        timer.start();
        rawImport(handle);
        raw.push_back(elapsedMs(timer));
        sqlite3_close(handle);
    }
    std::printf("knowledge base: %lld players, %lld tournaments, texts in \"%s\"; %d rounds\n", (long long)players,
        (long long)tournaments, kLang, kRounds);
    print("first start import (ours)", first, "< 200 ms");
    print("same rows, raw sqlite3", raw, "(reference)");
    print("start with unchanged versions", unchanged, "< 5 ms");
    return 0;
}
