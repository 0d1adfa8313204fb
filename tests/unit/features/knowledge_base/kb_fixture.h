/*
 * Fixture for knowledge-base import tests. `SetUp` writes the shipped JSON files into a temporary
 * folder: shared facts under `_shared`, and per-language texts under `ru` and `en`. Tests can
 * rewrite or remove these files before calling `importAtStart`, which runs the import service
 * against that folder. The other helpers run reads and writes on the database worker, through the
 * inherited `onWorker`, so a test can check settings, columns and change counts afterwards.
 */
#pragma once

// A database in a temporary folder and a temporary folder of shipped knowledge-base files that a test writes.
#include "features/knowledge_base/data/knowledge_base_import_service.h"

#include "../../core/database/db_test_support.h"
#include "../../core/database/kb_test_rows.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <sqlite3.h>

namespace zq::test {

/// Three players (one with an alias repeating its full name), two tournaments, Russian texts of both.
inline const char* kPlayersFacts = R"([
 {"id": "steinitz_wilhelm", "lastName": "Steinitz", "firstName": "Wilhelm", "fullName": "Wilhelm Steinitz",
  "country": "AT", "birthYear": 1836, "deathYear": 1900, "titles": ["World Champion"], "worldChampion": true,
  "wikipediaUrls": {"en": "Wilhelm Steinitz", "ru": "Стейниц, Вильгельм"}, "aliases": ["Steinitz", "Стейниц"]},
 {"id": "lasker_emanuel", "lastName": "Lasker", "firstName": "Emanuel", "fullName": "Emanuel Lasker",
  "birthYear": 1868, "aliases": ["Emanuel Lasker", "Lasker"]},
 {"id": "polgar_judit", "lastName": "Polgár", "firstName": "Judit", "fullName": "Judit Polgár", "gender": "female",
  "peakRating": 2735}
])";
// The second tournament has only id, name, type and year, so optional fields and aliases are
// absent.
inline const char* kTournamentsFacts = R"([
 {"id": "wcc_1886", "name": "WCC 1886", "type": "wcc", "year": 1886, "winnerId": "steinitz_wilhelm",
  "winnerName": "Wilhelm Steinitz", "runnerUpName": "Johannes Zukertort", "aliases": ["Steinitz–Zukertort"]},
 {"id": "wcc_1894", "name": "WCC 1894", "type": "wcc", "year": 1894}
])";
// The first entry carries a null `style` and a tag list with a blank entry.
inline const char* kPlayersRu = R"([
 {"id": "steinitz_wilhelm", "bio": "Первый чемпион мира.", "style": null, "tags": ["классика", " ", "шахматы"]},
 {"id": "lasker_emanuel", "bio": "Второй чемпион мира."},
 {"id": "polgar_judit", "contributions": "Сильнейшая шахматистка."}
])";
inline const char* kTournamentsRu = R"([
 {"id": "wcc_1886", "summary": "Первый матч.", "notableFacts": "Три города."},
 {"id": "wcc_1894", "summary": "Ласкер выиграл."}
])";

class KbImportTest : public DatabaseTest {
protected:
    // The English files cover one player and one tournament, so the other rows have no English
    // text after an import in that language.
    void SetUp() override
    {
        writeAsset("_shared/players_facts.json", kPlayersFacts);
        writeAsset("_shared/tournaments_facts.json", kTournamentsFacts);
        writeAsset("ru/players.json", kPlayersRu);
        writeAsset("ru/tournaments.json", kTournamentsRu);
        writeAsset("en/players.json", R"([{"id": "lasker_emanuel", "bio": "Second world champion."}])");
        writeAsset("en/tournaments.json", R"([{"id": "wcc_1894", "summary": "Lasker won."}])");
    }

    // The trailing slash lets relative asset paths be appended directly.
    QString root() const { return assets.path() + QLatin1Char('/'); }

    // Missing parent folders are created, and `Truncate` replaces any earlier content. Because
    // this is a void helper, a failed `ASSERT_TRUE` returns only from this function.
    void writeAsset(const QString& relative, const QByteArray& text)
    {
        const QString path = root() + relative;
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }

    void removeAsset(const QString& relative) { QFile::remove(root() + relative); }

    /// Runs the start-up import; rethrows its error.
    void importAtStart(const QString& lang = QStringLiteral("ru"))
    {
        // A new service is made for each call, over the fixture's database and the asset root.
        KnowledgeBaseImportService service(db, root());
        await(service.importIfEmpty(lang));
    }

    std::optional<QString> setting(const QString& key)
    {
        return onWorker([key](db::AppDatabase& d) { return d.settingsDao.getValue(key); });
    }
    void setSetting(const QString& key, const QString& value)
    {
        onWorker([key, value](db::AppDatabase& d) { d.settingsDao.setValue(key, value); });
    }
    std::set<QString> column(const QString& sql)
    {
        return onWorker([sql](db::AppDatabase& d) { return columnSet(d, sql); });
    }
    /// Rows changed by the connection so far.
    int totalChanges()
    {
        return onWorker(
            [](db::AppDatabase& d) { return sqlite3_total_changes(d.connection().database().getHandle()); });
    }
    void exec(const QString& sql)
    {
        onWorker([sql](db::AppDatabase& d) { d.connection().execute(sql); });
    }

    /// The log lines with the figures of the timing lines replaced by "N".
    static QStringList withoutTimes(const QStringList& lines)
    {
        QStringList out;
        // Only a figure followed by "ms" at the end of a line is replaced. For example, "import
        // 42ms" becomes "import Nms", so the expected log lines do not depend on timing.
        static const QRegularExpression ms(QStringLiteral(" \\d+ms$"));
        for (QString line : lines)
            out << line.replace(ms, QStringLiteral(" Nms"));
        return out;
    }

    // Removed, with every file written into it, when the fixture is destroyed.
    QTemporaryDir assets;
};

} // namespace zq::test
