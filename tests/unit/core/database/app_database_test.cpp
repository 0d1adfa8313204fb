/*
 * Exercises AppDatabase as a job queue over one worker thread. DAOs refuse calls from any other
 * thread, and the file is opened lazily by the first job. run and transaction answer QFutures,
 * which the helpers wait on by spinning the event loop, or which a coroutine can co_await. The
 * tests cover errors passing through those futures, one open failure shared by every queued job,
 * transactions that commit or roll back as a unit, and close draining the queue. They also cover
 * jobs issued before the open and a write that waits out an outside reader's lock.
 */
#include "db_test_support.h"

#include "core/database/schema_migration.h"
#include "core/providers/provider_registry.h"

#include <QFile>
#include <QFileDevice>
#include <QThread>
#include <QTimer>

#include <qcoro/qcorofuture.h>

#include <gtest/gtest.h>

using namespace zq::db;
using namespace std::chrono_literals;
using zq::test::result;

namespace {

// Shows a database future being co_awaited from a coroutine. The job's value passes straight
// through.
QCoro::Task<std::optional<QString>> readDarkMode(AppDatabase* db)
{
    co_return co_await db->run([](AppDatabase& d) { return d.settingsDao.getValue(QStringLiteral("isDarkMode")); });
}

QCoro::Task<> failingWrite(AppDatabase* db)
{
    // The throw makes the transaction roll back. co_await then rethrows the same runtime_error to
    // the caller.
    co_await db->transaction([](AppDatabase& d) {
        d.settingsDao.setValue(QStringLiteral("a"), QStringLiteral("1"));
        throw std::runtime_error("write failed");
    });
}

TEST(AppDatabase, StatementsRunOnlyOnTheWorker)
{
    zq::test::TempSupportFolder folder;
    AppDatabase db(folder.path());
    // Calling a DAO from the test thread is refused, and no file exists yet: the database opens
    // only when the first job runs.
    EXPECT_THROW(db.settingsDao.getValue(QStringLiteral("isDarkMode")), std::logic_error);
    EXPECT_FALSE(QFile::exists(folder.databaseFile()));

    QThread* const ui = QThread::currentThread();
    // The pair is captured on the worker, so it reports the worker's thread and its view of
    // isWorkerThread.
    const auto [thread, onWorker]
        = result(db.run([](AppDatabase& d) { return std::make_pair(QThread::currentThread(), d.isWorkerThread()); }));
    EXPECT_NE(thread, ui);
    EXPECT_TRUE(onWorker);
    EXPECT_FALSE(db.isWorkerThread());
    // Even once the worker is running, direct calls from this thread are still refused.
    EXPECT_THROW(db.settingsDao.getValue(QStringLiteral("isDarkMode")), std::logic_error);
    EXPECT_TRUE(QFile::exists(folder.databaseFile()));
    EXPECT_EQ(db.filePath(), folder.databaseFile());
}

TEST(AppDatabase, CoAwaitedJobsGiveValuesAndErrors)
{
    zq::test::TempSupportFolder folder;
    AppDatabase db(folder.path());
    EXPECT_EQ(zq::test::await(readDarkMode(&db)), QStringLiteral("true"));
    try {
        zq::test::await(failingWrite(&db));
        ADD_FAILURE() << "the failing transaction did not throw";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "write failed");
    }
    // The setValue of "a" was rolled back along with the failed transaction, so the key is absent.
    EXPECT_EQ(result(db.run([](AppDatabase& d) { return d.settingsDao.getValue(QStringLiteral("a")); })), std::nullopt);
}

TEST(AppDatabase, OpenFailureReachesEveryCallerAndANewObjectRetries)
{
    zq::test::TempSupportFolder folder;
    QFile blocker(folder.path() + QStringLiteral("/data"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder must go
    blocker.close();

    zq::ProviderRegistry registry;
    const QString path = folder.path();
    // The override lets reset below build a fresh AppDatabase on the same path later.
    registry.override<AppDatabase>([path](zq::ProviderRegistry&) { return std::make_unique<AppDatabase>(path); });
    AppDatabase& failed = registry.get<AppDatabase>();
    EXPECT_EQ(&registry.get<AppDatabase>(), &failed);

    // All three jobs are queued before the open has failed. Each must end with the same open
    // error, and the message must name the blocked "data" path.
    auto first = failed.run([](AppDatabase& d) { return d.settingsDao.getValue(QStringLiteral("isDarkMode")); });
    auto second
        = failed.transaction([](AppDatabase& d) { d.settingsDao.setValue(QStringLiteral("k"), QStringLiteral("v")); });
    auto third = failed.run([] { return 42; });
    const std::string error = zq::test::errorOf(first);
    EXPECT_NE(error.find("data"), std::string::npos) << error;
    EXPECT_EQ(zq::test::errorOf(second), error);
    EXPECT_EQ(zq::test::errorOf(third), error);
    // A job queued after the failure gets the same error, so this object does not try the open
    // again.
    EXPECT_EQ(zq::test::errorOf(failed.run([] { return 1; })), error);

    ASSERT_TRUE(QFile::remove(blocker.fileName()));
    // Only a new object retries. Once the blocking file is gone, reset drops the failed instance
    // and get builds one that opens.
    registry.reset<AppDatabase>();
    AppDatabase& retried = registry.get<AppDatabase>();
    EXPECT_EQ(result(retried.run([](AppDatabase& d) { return d.settingsDao.getValue(QStringLiteral("isDarkMode")); })),
        QStringLiteral("true"));
}

TEST(AppDatabase, MissingSupportFolderIsAnOpenFailure)
{
    // An empty support path cannot be opened, and the error must say so.
    AppDatabase db(QString {});
    EXPECT_NE(zq::test::errorOf(db.run([] { return 1; })).find("application-support folder"), std::string::npos);
}

TEST(AppDatabase, TransactionCommitsOrRollsBackAsOneJob)
{
    zq::test::TempSupportFolder folder;
    AppDatabase db(folder.path());
    // Jobs queued behind a transaction see all of it or nothing of it.
    auto committed = db.transaction([](AppDatabase& d) {
        for (int i = 0; i < 3; ++i)
            d.settingsDao.setValue(QStringLiteral("k%1").arg(i), QStringLiteral("v"));
        // A nested inTransaction joins the outer transaction, so the connection reports itself
        // inside one.
        return d.inTransaction([](AppDatabase& inner) { return inner.connection().inTransaction(); });
    });
    // Queued after the commit, this job sees the three new keys and no open transaction.
    auto seen = db.run([](AppDatabase& d) {
        return std::make_pair(d.appSettingsTable.select().size(), d.connection().inTransaction());
    });
    auto rolledBack = db.transaction([](AppDatabase& d) {
        d.settingsDao.setValue(QStringLiteral("k0"), QStringLiteral("changed"));
        d.settingsDao.deleteKey(QStringLiteral("k1"));
        d.styleDao.upsertStyle(StyleConfigsCompanion::insert(QStringLiteral("base")));
        d.categories.insert(CategoriesCompanion { .sortOrder = 1 }); // lacks its name
    });
    EXPECT_TRUE(result(committed));
    // A new file holds the default settings plus the three keys added above, so N defaults give N
    // + 3 rows.
    EXPECT_EQ(result(seen), std::make_pair(SchemaMigration::newFileSettings().size() + 3, false));
    EXPECT_NE(zq::test::errorOf(rolledBack).find("name: is required but missing"), std::string::npos);
    const auto after = result(db.run([](AppDatabase& d) {
        return std::make_tuple(d.settingsDao.getValue(QStringLiteral("k0")),
            d.settingsDao.getValue(QStringLiteral("k1")), d.styleDao.getStyleFor(QStringLiteral("base")).has_value());
    }));
    // Every change in the failed transaction is undone: k0 keeps "v", k1 still exists, and no base
    // style was stored.
    EXPECT_EQ(std::get<0>(after), QStringLiteral("v"));
    EXPECT_EQ(std::get<1>(after), QStringLiteral("v"));
    EXPECT_FALSE(std::get<2>(after));
}

TEST(AppDatabase, CloseFinishesQueuedWritesThenRefusesJobs)
{
    zq::test::TempSupportFolder folder;
    {
        AppDatabase db(folder.path());
        // The futures are dropped. Fire-and-forget writes must still be carried out.
        for (int i = 0; i < 200; ++i)
            db.run(
                [i](AppDatabase& d) { d.settingsDao.setValue(QStringLiteral("key%1").arg(i), QStringLiteral("v")); });
        auto closed = db.close();
        // A job issued after close is refused at once with an error mentioning "closed". Waiting
        // on closed then lets the 200 queued writes finish.
        auto late = db.run([] { return 1; });
        EXPECT_NE(zq::test::errorOf(late).find("closed"), std::string::npos);
        result(closed);
    }
    // Counted through a separate read-only connection after the object is gone, so only what
    // reached the file counts.
    EXPECT_EQ(
        zq::test::countRows(folder.databaseFileStd(), "SELECT COUNT(*) FROM app_settings WHERE key LIKE 'key%'"), 200);

    zq::test::TempSupportFolder other;
    {
        AppDatabase db(other.path());
        for (int i = 0; i < 50; ++i)
            db.run(
                [i](AppDatabase& d) { d.settingsDao.setValue(QStringLiteral("key%1").arg(i), QStringLiteral("v")); });
    } // destroyed without waiting: the queued writes still land
    EXPECT_EQ(
        zq::test::countRows(other.databaseFileStd(), "SELECT COUNT(*) FROM app_settings WHERE key LIKE 'key%'"), 50);
}

TEST(AppDatabase, CloseBeforeAnyStatementCreatesNothing)
{
    zq::test::TempSupportFolder folder;
    {
        AppDatabase db(folder.path());
        result(db.close());
        EXPECT_NE(zq::test::errorOf(db.run([] { return 1; })).find("closed"), std::string::npos);
    }
    // A close before any job never opened the database, so not even the data folder was made.
    EXPECT_FALSE(QDir(folder.path() + QStringLiteral("/data")).exists());
}

TEST(AppDatabase, JobsIssuedBeforeTheOpenWaitForIt)
{
    zq::test::TempSupportFolder folder;
    AppDatabase db(folder.path());
    // Both jobs are issued before the open has finished. They must run after it and see the
    // freshly seeded settings.
    auto a = db.run([](AppDatabase& d) { return d.settingsDao.getValue(QStringLiteral("kbLanguage")); });
    auto b = db.run([](AppDatabase& d) { return d.appSettingsTable.select().size(); });
    EXPECT_EQ(result(a), QStringLiteral("fr"));
    EXPECT_EQ(result(b), SchemaMigration::newFileSettings().size());
}

// Another program reading the file (a backup tool, a database browser) only delays a write; it must not fail it.
TEST(AppDatabase, AWriteWaitsForAnOutsideReaderInsteadOfFailing)
{
    zq::test::TempSupportFolder folder;
    AppDatabase db(folder.path());
    ASSERT_EQ(result(db.run([](AppDatabase& d) { return d.settingsDao.getValue(QStringLiteral("isDarkMode")); })),
        QStringLiteral("true"));

    // An outside read-only connection. BEGIN plus one stepped SELECT holds a shared lock on the
    // file.
    SQLite::Database reader(folder.databaseFileStd(), SQLite::OPEN_READONLY);
    reader.exec("BEGIN");
    SQLite::Statement read(reader, "SELECT COUNT(*) FROM app_settings");
    ASSERT_TRUE(read.executeStep()); // the shared lock is held until the transaction ends
    bool released = false;
    QObject timerOwner;
    // The lock is released after 300 ms from the event loop. waitUntil spins that loop, so the
    // timer can fire while the write is pending.
    QTimer::singleShot(300ms, &timerOwner, [&] {
        read.reset();
        reader.exec("COMMIT");
        released = true;
    });

    auto write
        = db.run([](AppDatabase& d) { d.settingsDao.setValue(QStringLiteral("isDarkMode"), QStringLiteral("false")); });
    ASSERT_TRUE(zq::test::waitUntil([&] { return write.isFinished(); }, 20s));
    // released being true shows the write finished only after the lock was gone. An empty errorOf
    // shows it waited instead of failing.
    EXPECT_TRUE(released) << "the write cannot commit while the reader holds its lock";
    EXPECT_EQ(zq::test::errorOf(write), "");
    EXPECT_EQ(result(db.run([](AppDatabase& d) { return d.settingsDao.getValue(QStringLiteral("isDarkMode")); })),
        QStringLiteral("false"));
}

} // namespace
