/*
 * Tests DbBackupService. It copies data/zelqorin.db, plus the -wal file when present but not the
 * -shm file, into backups/<yyyyMMdd> for a given root and date. It then removes day folders until
 * only the seven greatest names remain. Each test builds a tree in a QTemporaryDir, calls
 * runBlocking with a fixed date, and checks the lines captured by LogCapture and the listing of
 * backups/. The cases cover a missing source, a second run on the same day, a clock set back,
 * failed copies, unhealthy databases, leftover .partial staging folders and run() on another
 * thread.
 */
#include "core/services/db_backup_service.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <ostream>

namespace {

using zq::DbBackupService;

// A fixed date keeps folder names and rotation independent of the real clock; kTodayName is the
// folder name it must produce.
const QDate kToday(2025, 3, 5);
const QString kTodayName = QStringLiteral("20250305");

/// The bytes of a small healthy SQLite file holding `marker`; the same bytes for the same marker.
QByteArray healthyDatabase(const char* marker)
{
    // Results are cached per marker, so repeated calls return identical bytes. The checks that
    // compare a backup with its source byte for byte rely on this. A failed read caches and
    // returns an empty array.
    static QHash<QByteArray, QByteArray> made;
    if (made.contains(marker))
        return made.value(marker);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("made.db"));
    {
        // The inner scope closes the database before the file is read, so the bytes include the
        // inserted row.
        SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec("CREATE TABLE t(x TEXT)");
        SQLite::Statement insert(db, "INSERT INTO t VALUES (?)");
        insert.bind(1, marker);
        insert.exec();
    }
    QFile f(path);
    const QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    made.insert(marker, bytes);
    return bytes;
}

class DbBackupTest : public ::testing::Test {
protected:
    // A fatal assertion in SetUp skips the test body when the temporary directory could not be
    // made.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString path(const QString& relative) const { return QDir(m_dir.path()).filePath(relative); }
    QString backupPath(const QString& name) const { return path(QStringLiteral("backups/") + name); }
    /// As the log shows it: in the system's own form (backslashes on Windows).
    QString loggedBackupPath(const QString& name) const { return QDir::toNativeSeparators(backupPath(name)); }

    // Parent folders are made first. A failed ASSERT here only returns from this helper, and the
    // test then goes on.
    void writeFile(const QString& relative, const QByteArray& bytes) const
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path(relative)).absolutePath()));
        QFile f(path(relative));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }

    QByteArray readFile(const QString& relative) const
    {
        QFile f(path(relative));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The "old" contents let later checks tell untouched day folders from fresh copies.
    void makeDayFolder(const QString& name) const
    {
        writeFile(QStringLiteral("backups/%1/zelqorin.db").arg(name), "old");
    }

    // Files and folders alike, sorted by name, without "." and "..".
    QStringList backupEntries() const
    {
        return QDir(path(QStringLiteral("backups"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    }

    // Runs the whole backup synchronously on this thread for the temporary root and the given
    // date.
    void run(const QDate& today = kToday) const { DbBackupService::runBlocking({ m_dir.path(), today }); }

    QTemporaryDir m_dir;
};

// The name is four-digit year, month and day, each zero-padded; for example, 1999-01-09 gives
// 19990109.
TEST(DbBackupName, EightDigits)
{
    EXPECT_EQ(DbBackupService::dayFolderName(QDate(2025, 3, 5)), QStringLiteral("20250305"));
    EXPECT_EQ(DbBackupService::dayFolderName(QDate(2025, 12, 31)), QStringLiteral("20251231"));
    EXPECT_EQ(DbBackupService::dayFolderName(QDate(1999, 1, 9)), QStringLiteral("19990109"));
}

// With no source file, not even the backups folder is created and nothing is logged.
TEST_F(DbBackupTest, NoDatabaseFileMeansNoBackupAndNoLog)
{
    zq::test::LogCapture log;
    run();
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("backups"))));
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join(QLatin1Char('\n')).toStdString();
}

// Each row wipes backups/ and data/ first. The -shm file is written in both rows but must not
// appear among the copied files. The logged path uses native separators.
TEST_F(DbBackupTest, CopiesTheDatabaseAndTheWalWhenPresent)
{
    struct Row {
        const char* name;
        bool withWal;
    } rows[] = { { "without wal", false }, { "with wal", true } };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        QDir(path(QStringLiteral("backups"))).removeRecursively();
        QDir(path(QStringLiteral("data"))).removeRecursively();
        writeFile(QStringLiteral("data/zelqorin.db"), healthyDatabase("main file"));
        writeFile(QStringLiteral("data/zelqorin.db-shm"), "shared memory");
        if (r.withWal)
            writeFile(QStringLiteral("data/zelqorin.db-wal"), "write-ahead");

        zq::test::LogCapture log;
        run();

        EXPECT_EQ(
            log.lines(), QStringList { QStringLiteral("[DbBackup] Backed up to ") + loggedBackupPath(kTodayName) });
        EXPECT_EQ(readFile(QStringLiteral("backups/20250305/zelqorin.db")), healthyDatabase("main file"));
        const QStringList expectedFiles = r.withWal
            ? QStringList { QStringLiteral("zelqorin.db"), QStringLiteral("zelqorin.db-wal") }
            : QStringList { QStringLiteral("zelqorin.db") };
        EXPECT_EQ(QDir(backupPath(kTodayName)).entryList(QDir::Files, QDir::Name), expectedFiles);
        if (r.withWal) {
            EXPECT_EQ(readFile(QStringLiteral("backups/20250305/zelqorin.db-wal")), QByteArray("write-ahead"));
        }
        EXPECT_EQ(backupEntries(), QStringList { kTodayName });
    }
}

// Before the run: `existing` day folders, all older than today, plus names that must never count or go.
TEST_F(DbBackupTest, RotationKeepsTheSevenGreatestDayFolders)
{
    // None of these names is exactly eight ASCII digits. They include seven and nine digits, a
    // letter o, digits outside ASCII and suffixed names. They are kept and ignored, as is a file
    // that does carry a valid day name. "x.partial" and "2024010.partial" survive here, while a
    // valid day name with .partial is removed in the staging test below.
    const QStringList foreignFolders { QStringLiteral("2024010"), QStringLiteral("202401011"),
        QStringLiteral("2024o101"), QStringLiteral("abcdefgh"), QStringLiteral("20240101.bak"),
        QStringLiteral("x.partial"), QString::fromUtf8("٢٠٢٤٠١٠١"), QStringLiteral("2024010.partial") };
    const QString foreignFile = QStringLiteral("20200101");
    struct Row {
        int existing;
        int rotated;
    } rows[] = { { 0, 0 }, { 1, 0 }, { 7, 1 }, { 8, 2 }, { 9, 3 } };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.existing);
        QDir(path(QStringLiteral("backups"))).removeRecursively();
        writeFile(QStringLiteral("data/zelqorin.db"), healthyDatabase("main file"));
        QStringList dayFolders;
        for (int i = 0; i < r.existing; ++i) {
            // Consecutive days from 2025-02-01, all earlier than kToday.
            dayFolders.append(DbBackupService::dayFolderName(QDate(2025, 2, 1).addDays(i)));
            makeDayFolder(dayFolders.last());
        }
        for (const QString& name : foreignFolders)
            ASSERT_TRUE(QDir().mkpath(backupPath(name)));
        writeFile(QStringLiteral("backups/") + foreignFile, "not a folder");

        zq::test::LogCapture log;
        run();

        // Greatest first: today, then the existing ones from the newest.
        QStringList all { kTodayName };
        for (auto it = dayFolders.crbegin(); it != dayFolders.crend(); ++it)
            all.append(*it);
        QStringList expectedLog { QStringLiteral("[DbBackup] Backed up to ") + loggedBackupPath(kTodayName) };
        // Everything from index 7 on is rotated out, in descending name order. For example, with 8
        // existing folders, 20250202 is logged before 20250201.
        for (qsizetype i = 7; i < all.size(); ++i)
            expectedLog.append(QStringLiteral("[DbBackup] Rotated out ") + loggedBackupPath(all[i]));
        EXPECT_EQ(log.lines(), expectedLog);

        // The seven greatest day folders plus every foreign name, sorted to line up with the
        // name-sorted listing.
        QStringList expectedEntries = all.mid(0, 7) + foreignFolders;
        expectedEntries.append(foreignFile);
        expectedEntries.sort();
        EXPECT_EQ(backupEntries(), expectedEntries);
        EXPECT_EQ(log.lines().filter(QStringLiteral("Rotated out")).size(), r.rotated);
    }
}

// Today's folder from the first run is not overwritten by the "afternoon" source. Rotation still
// runs: seven February folders plus today make eight, so only 20250201 goes, and no "Backed up"
// line appears.
TEST_F(DbBackupTest, SecondStartOfTheDayCopiesNothingButStillRotates)
{
    writeFile(QStringLiteral("data/zelqorin.db"), healthyDatabase("morning"));
    run();
    writeFile(QStringLiteral("data/zelqorin.db"), healthyDatabase("afternoon"));
    for (int day = 1; day <= 7; ++day)
        makeDayFolder(QStringLiteral("202502%1").arg(day, 2, 10, QLatin1Char('0')));

    zq::test::LogCapture log;
    run();

    EXPECT_EQ(readFile(QStringLiteral("backups/20250305/zelqorin.db")), healthyDatabase("morning"));
    EXPECT_EQ(log.lines(), QStringList { QStringLiteral("[DbBackup] Rotated out ") + loggedBackupPath("20250201") });
    EXPECT_EQ(backupEntries().size(), 7);
}

// With 2020-01-01 as the date, the new folder is the smallest of eight, so the same run that
// creates it also rotates it out. Both lines are logged.
TEST_F(DbBackupTest, ClockSetBackDeletesTheNewFolderAtOnce)
{
    writeFile(QStringLiteral("data/zelqorin.db"), healthyDatabase("main file"));
    for (int day = 1; day <= 7; ++day)
        makeDayFolder(QStringLiteral("202502%1").arg(day, 2, 10, QLatin1Char('0')));

    zq::test::LogCapture log;
    run(QDate(2020, 1, 1));

    EXPECT_EQ(log.lines(),
        (QStringList { QStringLiteral("[DbBackup] Backed up to ") + loggedBackupPath("20200101"),
            QStringLiteral("[DbBackup] Rotated out ") + loggedBackupPath("20200101") }));
    EXPECT_FALSE(QFileInfo::exists(backupPath("20200101")));
    EXPECT_EQ(backupEntries().size(), 7);
}

// A failed copy must leave no folder that passes for the day's backup: with seven good folders, none is
// pushed out, and the next start makes the backup.
TEST_F(DbBackupTest, FailedCopyLeavesNoDayFolder)
{
    writeFile(QStringLiteral("data/zelqorin.db"), healthyDatabase("main file"));
    // A folder where the write-ahead file should be: it exists, but cannot be copied as a file.
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("data/zelqorin.db-wal"))));
    // If the failed copy left a 20250305 folder, rotation would push out 20250201; the listing
    // must stay exactly these seven.
    QStringList good;
    for (int day = 1; day <= 7; ++day) {
        good.append(QStringLiteral("202502%1").arg(day, 2, 10, QLatin1Char('0')));
        makeDayFolder(good.last());
    }

    zq::test::LogCapture log;
    run();

    ASSERT_EQ(log.lines().size(), 1) << log.lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(log.lines().first().startsWith(QStringLiteral("[DbBackup] Backup failed (non-fatal): ")))
        << log.lines().first().toStdString();
    // The line must carry some detail after the prefix.
    EXPECT_GT(log.lines().first().size(), QStringLiteral("[DbBackup] Backup failed (non-fatal): ").size());
    EXPECT_EQ(backupEntries(), good);

    // Once the blocking folder is gone, the next run copies and rotates as usual.
    ASSERT_TRUE(QDir(path(QStringLiteral("data/zelqorin.db-wal"))).removeRecursively());
    log.clear();
    run();
    EXPECT_EQ(log.lines(),
        (QStringList { QStringLiteral("[DbBackup] Backed up to ") + loggedBackupPath(kTodayName),
            QStringLiteral("[DbBackup] Rotated out ") + loggedBackupPath("20250201") }));
    EXPECT_EQ(readFile(QStringLiteral("backups/20250305/zelqorin.db")), healthyDatabase("main file"));
}

// A broken file must not count as the day's backup: otherwise a week of such starts rotates out every good one.
TEST_F(DbBackupTest, ABrokenDatabaseIsNoBackupAndTheOlderOnesStay)
{
    // A fixed seed makes the random row reproducible; fillRange writes size/4 32-bit words, which
    // fill all 4096 bytes.
    QByteArray random(4096, '\0');
    QRandomGenerator(15).fillRange(reinterpret_cast<quint32*>(random.data()), random.size() / 4);
    QByteArray damagedPages = healthyDatabase("main file");
    // Overwrites 64 bytes from offset 4096 and leaves everything before that offset as it was.
    damagedPages.replace(4096, 64, QByteArray(64, '\xA5'));
    const struct {
        const char* name;
        QByteArray bytes;
    } rows[] = {
        { "random bytes", random },
        { "empty file", QByteArray() },
        { "header only", healthyDatabase("main file").left(100) },
        { "header intact, a table page overwritten", damagedPages },
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        QDir(path(QStringLiteral("backups"))).removeRecursively();
        QStringList good;
        for (int day = 1; day <= 7; ++day) {
            good.append(QStringLiteral("202502%1").arg(day, 2, 10, QLatin1Char('0')));
            makeDayFolder(good.last());
        }
        writeFile(QStringLiteral("data/zelqorin.db"), r.bytes);

        zq::test::LogCapture log;
        run();

        ASSERT_EQ(log.lines().size(), 1) << log.lines().join(QLatin1Char('\n')).toStdString();
        // The failure line names the source file in native form, followed by the health verdict.
        EXPECT_TRUE(log.lines().first().startsWith(QStringLiteral("[DbBackup] Backup failed (non-fatal): ")
            + QDir::toNativeSeparators(path(QStringLiteral("data/zelqorin.db")))
            + QStringLiteral(" is not a healthy SQLite database")))
            << log.lines().first().toStdString();
        EXPECT_EQ(backupEntries(), good) << "no day folder, no staging folder, nothing rotated out";
        // Each good folder still holds its "old" bytes, so nothing was replaced.
        for (const QString& day : good)
            EXPECT_EQ(readFile(QStringLiteral("backups/%1/zelqorin.db").arg(day)), QByteArray("old"))
                << day.toStdString();
        EXPECT_EQ(readFile(QStringLiteral("data/zelqorin.db")), r.bytes) << "the broken file itself is kept";
    }

    // Once the file is sound again, the next start makes the day's backup.
    writeFile(QStringLiteral("data/zelqorin.db"), healthyDatabase("main file"));
    zq::test::LogCapture log;
    run();
    // The recovered run copies today's backup and pushes out the oldest of the seven.
    EXPECT_EQ(log.lines(),
        (QStringList { QStringLiteral("[DbBackup] Backed up to ") + loggedBackupPath(kTodayName),
            QStringLiteral("[DbBackup] Rotated out ") + loggedBackupPath("20250201") }));
    EXPECT_EQ(readFile(QStringLiteral("backups/20250305/zelqorin.db")), healthyDatabase("main file"));
}

TEST_F(DbBackupTest, UnreadableDatabaseLeavesNoDayFolder)
{
    writeFile(QStringLiteral("data/zelqorin.db"), healthyDatabase("main file"));
    QFile db(path(QStringLiteral("data/zelqorin.db")));
    // Only write permission is left for the owner. If this user can still open the file, read
    // permission is restored and the test is skipped.
    ASSERT_TRUE(db.setPermissions(QFileDevice::WriteOwner));
    if (db.open(QIODevice::ReadOnly)) {
        db.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        GTEST_SKIP() << "file permissions do not stop this user from reading";
    }

    zq::test::LogCapture log;
    run();
    // Permissions are restored before the assertions, so a failing ASSERT does not leave the file
    // unreadable.
    db.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines().first().startsWith(QStringLiteral("[DbBackup] Backup failed (non-fatal): ")));
    // An empty listing means neither a day folder nor a staging folder is left behind.
    EXPECT_EQ(backupEntries(), QStringList {});
}

// One staging folder is for another day and one is for today. Both are removed, and today's does
// not stop the fresh copy.
TEST_F(DbBackupTest, LeftoverStagingFoldersAreRemovedAtTheNextStart)
{
    writeFile(QStringLiteral("data/zelqorin.db"), healthyDatabase("main file"));
    writeFile(QStringLiteral("backups/20250301.partial/zelqorin.db"), "half");
    writeFile(QStringLiteral("backups/20250305.partial/zelqorin.db"), "half");

    run();

    EXPECT_EQ(backupEntries(), QStringList { kTodayName });
    EXPECT_EQ(readFile(QStringLiteral("backups/20250305/zelqorin.db")), healthyDatabase("main file"));
}

TEST_F(DbBackupTest, RunWorksOffTheCallingThread)
{
    writeFile(QStringLiteral("data/zelqorin.db"), healthyDatabase("main file"));
    QThread* logThread = nullptr;
    // The replacement sink records the thread each line arrives on. The previous sink is restored
    // only after the future finishes, so the reference to logThread stays valid.
    const zq::LogSink previous = zq::setLogSink([&](const QString&) { logThread = QThread::currentThread(); });

    QFuture<void> done = DbBackupService::run({ m_dir.path(), kToday });
    done.waitForFinished();
    zq::setLogSink(previous);

    EXPECT_TRUE(done.isFinished());
    EXPECT_NE(logThread, nullptr);
    EXPECT_NE(logThread, QThread::currentThread());
    EXPECT_EQ(readFile(QStringLiteral("backups/20250305/zelqorin.db")), healthyDatabase("main file"));
}

} // namespace
