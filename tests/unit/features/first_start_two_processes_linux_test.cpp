// Two instances started at the same moment on one new profile run every first-start write at once: the
// schema and its default rows, the reference diagrams, the knowledge base. Each such write checks what is
// stored and writes in one transaction that takes the write lock first, so the second process waits and then
// finds the work done. Here two real processes (this program, as children) run one start each on one file
// while the test holds the write lock as a gate: both reach the lock before either may write, which is the
// moment a check made outside the lock goes wrong, every round.
#include "core/constants/log_tags.h"
#include "features/diagrams/data/diagram_seed_service.h"
#include "features/knowledge_base/data/knowledge_base_import_service.h"

#include "../core/database/db_test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>

#include <SQLiteCpp/Database.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using zq::db::AppDatabase;
using zq::test::result;

namespace {

const char* const kFirstStartRoleEnv = "ZQ_FIRST_START_TEST_ROLE";
const char* const kFirstStartFolderEnv = "ZQ_FIRST_START_TEST_FOLDER";
/// What a child prints when a statement asks for the write lock, before SQLite tries to take it.
const QByteArray kFirstStartAsksWriteLock = "first-start child: BEGIN IMMEDIATE";
const QByteArray kFirstStartChildReady = "first-start child: ready";

/// One start-up write: how its database is before the start, the start itself, and the tag of its log lines.
struct FirstStartWrite {
    const char* name;
    bool migrated; ///< the file holds the current schema (else it is new and empty)
    std::function<void(AppDatabase&)> start;
    QLatin1StringView tag;
};

const FirstStartWrite kFirstStartWrites[] = {
    { "schema and default rows", false, [](AppDatabase& db) { result(db.run([] {})); }, zq::LogTag::database },
    { "reference diagrams", true,
        [](AppDatabase& db) { zq::test::await(zq::DiagramSeedService(db).seedIfEmpty(QStringLiteral("fr")), 60s); },
        zq::LogTag::diagramSeed },
    { "knowledge base", true,
        [](AppDatabase& db) {
            zq::test::await(zq::KnowledgeBaseImportService(db).importIfEmpty(QStringLiteral("fr")), 60s);
        },
        zq::LogTag::knowledgeBase },
};

int reportWriteLockAsked(unsigned, void*, void*, void* sql)
{
    if (std::strncmp(static_cast<const char*>(sql), "BEGIN IMMEDIATE", 15) == 0) {
        std::printf("%s\n", kFirstStartAsksWriteLock.constData());
        std::fflush(stdout);
    }
    return 0;
}

int traceWriteLockRequests(sqlite3* db, const char**, const sqlite3_api_routines*)
{
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &reportWriteLockAsked, nullptr);
    return SQLITE_OK;
}

// The child: one start of the row its environment names, begun when the test writes a line.
TEST(FirstStartChild, RunsOneStart)
{
    const QByteArray role = qgetenv(kFirstStartRoleEnv);
    if (role.isEmpty())
        GTEST_SKIP() << "runs only as a child of FirstStartInTwoProcesses";
    const FirstStartWrite& write = kFirstStartWrites[role.toInt()];
    // Every connection of this process, the database's own included, says when it asks for the write lock.
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(&traceWriteLockRequests));
    AppDatabase db(qEnvironmentVariable(kFirstStartFolderEnv));
    std::printf("%s\n", kFirstStartChildReady.constData());
    std::fflush(stdout);
    char go[8];
    ASSERT_NE(std::fgets(go, sizeof go, stdin), nullptr);
    write.start(db);
    result(db.close());
    sqlite3_reset_auto_extension();
}

/// The rows of every table, by table.
std::map<std::string, qint64> firstStartTableSizes(const QString& file)
{
    SQLite::Database db(file.toStdString(), SQLite::OPEN_READONLY);
    std::map<std::string, qint64> sizes;
    SQLite::Statement tables(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'");
    while (tables.executeStep()) {
        const std::string name = tables.getColumn(0).getString();
        sizes[name] = db.execAndGet("SELECT COUNT(*) FROM \"" + name + '"').getInt64();
    }
    return sizes;
}

/// The lines of one tag, times taken out, in order.
QStringList firstStartWorkLines(const QStringList& lines, QLatin1StringView tag)
{
    static const QRegularExpression time(QStringLiteral("\\d+ms"));
    QStringList out;
    for (const QString& line : lines)
        if (line.startsWith(tag))
            out << QString(line).replace(time, QStringLiteral("Nms"));
    out.sort();
    return out;
}

void prepareFirstStart(const FirstStartWrite& write, const zq::test::TempSupportFolder& folder)
{
    if (write.migrated) {
        AppDatabase db(folder.path());
        result(db.run([] {}));
        result(db.close());
    } else {
        QDir().mkpath(QFileInfo(folder.databaseFile()).path());
    }
}

TEST(FirstStartInTwoProcesses, TwoStartsAtOnceDoTheWorkOfOne)
{
    for (size_t row = 0; row < std::size(kFirstStartWrites); ++row) {
        const FirstStartWrite& write = kFirstStartWrites[row];
        SCOPED_TRACE(write.name);

        // What one start alone writes and says.
        zq::test::TempSupportFolder alone;
        prepareFirstStart(write, alone);
        QStringList aloneLines;
        {
            zq::test::LogCapture log;
            AppDatabase db(alone.path());
            write.start(db);
            result(db.close());
            aloneLines = firstStartWorkLines(log.lines(), write.tag);
        }
        const std::map<std::string, qint64> aloneSizes = firstStartTableSizes(alone.databaseFile());

        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(round);
            zq::test::TempSupportFolder folder;
            prepareFirstStart(write, folder);
            // The gate: while this connection holds the write lock, neither child can write.
            auto gate = std::make_unique<SQLite::Database>(
                folder.databaseFileStd(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
            gate->exec("BEGIN IMMEDIATE");

            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QString::fromLatin1(kFirstStartRoleEnv), QString::number(row));
            environment.insert(QString::fromLatin1(kFirstStartFolderEnv), folder.path());
            QProcess children[2];
            QByteArray output[2];
            for (QProcess& child : children) {
                child.setProcessEnvironment(environment);
                child.setProcessChannelMode(QProcess::MergedChannels);
                child.start(QCoreApplication::applicationFilePath(),
                    { QStringLiteral("--gtest_filter=FirstStartChild.RunsOneStart") });
            }
            const auto readAll = [&] {
                for (int i = 0; i < 2; ++i)
                    output[i] += children[i].readAll();
            };
            const auto both = [&](const QByteArray& line) {
                readAll();
                return output[0].contains(line) && output[1].contains(line);
            };
            ASSERT_TRUE(zq::test::waitUntil([&] { return both(kFirstStartChildReady); }, 60s))
                << output[0].toStdString() << output[1].toStdString();
            // Both begin together; the first to reach the lock waits there, within its busy timeout.
            for (QProcess& child : children)
                child.write("go\n");
            const bool atTheLock = zq::test::waitUntil([&] { return both(kFirstStartAsksWriteLock); }, 30s);
            gate->exec("ROLLBACK");
            gate.reset();
            ASSERT_TRUE(atTheLock) << output[0].toStdString() << output[1].toStdString();

            ASSERT_TRUE(zq::test::waitUntil(
                [&] {
                    readAll();
                    return children[0].state() == QProcess::NotRunning && children[1].state() == QProcess::NotRunning;
                },
                60s));
            QStringList lines;
            for (int i = 0; i < 2; ++i) {
                EXPECT_EQ(children[i].exitCode(), 0) << output[i].toStdString();
                lines += QString::fromUtf8(output[i]).split(QLatin1Char('\n'));
            }
            EXPECT_EQ(firstStartTableSizes(folder.databaseFile()), aloneSizes);
            EXPECT_EQ(firstStartWorkLines(lines, write.tag), aloneLines) << "the second process found the work done";
        }
    }
}

} // namespace
