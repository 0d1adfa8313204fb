/*
 * Makes one copy a day of the database file before it is opened, checks it, and removes old
 * copies. run() settles the support folder on the caller's thread and passes a copy of the options
 * to a pool thread. There runBlocking() calls backUp() and turns any exception into one log line.
 * backUp() works in a fixed order: it removes staging folders left by an interrupted run, builds
 * today's folder through a staging folder if none exists, then rotates. Each helper reports an
 * error by throwing through fail(), which ends the run before the later steps.
 */
#include "core/services/db_backup_service.h"

#include "core/constants/log_tags.h"
#include "core/utils/log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <algorithm>
#include <stdexcept>

namespace zq {

namespace {

    const QString kDbFileName = QStringLiteral("zelqorin.db");
    const QString kWalFileName = QStringLiteral("zelqorin.db-wal");
    // A day's copy is made under this suffix and renamed once complete, so a failed copy never leaves a
    // folder that counts as the day's backup; the suffix keeps it out of the rotation.
    const QString kStagingSuffix = QStringLiteral(".partial");

    // ASCII digits only: QChar::isDigit would also take other scripts' digits.
    bool isDayFolderName(QStringView name)
    {
        // Exactly eight ASCII digits, the shape dayFolderName gives, such as "20250305"; "2025035"
        // and "20250305.partial" do not qualify.
        return name.size() == 8
            && std::all_of(name.begin(), name.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    }

    bool isStagingFolderName(const QString& name)
    {
        // "20250305.partial" passes because the suffix is cut off and the rest must be a day name,
        // so an unrelated folder that ends in ".partial" is kept.
        return name.endsWith(kStagingSuffix) && isDayFolderName(QStringView(name).chopped(kStagingSuffix.size()));
    }

    [[noreturn]] void fail(const QString& message) { throw std::runtime_error(message.toStdString()); }

    QString shown(const QString& path) { return QDir::toNativeSeparators(path); }

    void removeTree(const QString& path)
    {
        if (!QDir(path).removeRecursively())
            fail(QStringLiteral("cannot delete %1").arg(shown(path)));
    }

    void copyFile(const QString& from, const QString& to)
    {
        QFile source(from);
        if (!source.copy(to))
            fail(QStringLiteral("cannot copy %1 to %2: %3").arg(shown(from), shown(to), source.errorString()));
    }

    // A copy of a broken file is no backup: counted as the day's, it would push a good one out of the
    // rotation every day until none is left. The copy is checked, not the source, so what is kept is
    // exactly what passed.
    void checkHealthy(const QString& source, const QString& copy)
    {
        const auto broken = [&](const QString& why) {
            fail(
                QStringLiteral("%1 is not a healthy SQLite database (%2); no backup was made").arg(shown(source), why));
        };
        {
            QFile file(copy);
            if (!file.open(QIODevice::ReadOnly))
                fail(QStringLiteral("cannot read %1: %2").arg(shown(copy), file.errorString()));
            // The first sixteen bytes of every SQLite database file, including the closing NUL;
            // the explicit length keeps that NUL in the array.
            static const QByteArray header("SQLite format 3\0", 16);
            if (file.read(header.size()) != header)
                broken(QStringLiteral("no SQLite header"));
        }
        QStringList findings;
        try {
            // Immutable: the check neither locks the copy nor leaves a journal or shared-memory file beside it.
            const QString uri = QUrl::fromLocalFile(copy).toString(QUrl::FullyEncoded) + QStringLiteral("?immutable=1");
            SQLite::Database db(uri.toStdString(), SQLite::OPEN_READONLY | SQLite::OPEN_URI);
            SQLite::Statement check(db, "PRAGMA quick_check");
            while (check.executeStep())
                findings.append(QString::fromStdString(check.getColumn(0).getString()));
        } catch (const std::exception& e) {
            broken(QString::fromUtf8(e.what()));
        }
        // A healthy database makes quick_check return a single row reading "ok"; any other rows
        // describe problems, and only the first one goes into the message.
        if (findings != QStringList { QStringLiteral("ok") })
            broken(findings.isEmpty() ? QStringLiteral("no check result") : findings.first());
    }

    void removeLeftoverStaging(const QDir& backups)
    {
        const QFileInfoList entries = backups.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
        for (const QFileInfo& entry : entries) {
            if (isStagingFolderName(entry.fileName()))
                removeTree(entry.absoluteFilePath());
        }
    }

    void makeDayCopy(const QDir& backups, const QString& dayName, const QString& dbPath, const QString& walPath)
    {
        const QString dayPath = backups.filePath(dayName);
        const QString stagingPath = backups.filePath(dayName + kStagingSuffix);
        if (!QDir().mkpath(stagingPath))
            fail(QStringLiteral("cannot create %1").arg(shown(stagingPath)));
        try {
            copyFile(dbPath, QDir(stagingPath).filePath(kDbFileName));
            checkHealthy(dbPath, QDir(stagingPath).filePath(kDbFileName));
            // The WAL file, when present, holds committed pages not yet written into the main
            // file, so it is copied beside it; it is not checked itself.
            if (QFileInfo::exists(walPath))
                copyFile(walPath, QDir(stagingPath).filePath(kWalFileName));
            // Only this rename gives the folder the day's name, so rotate and the existence test
            // in backUp see either a complete, checked copy or nothing.
            if (!QDir().rename(stagingPath, dayPath))
                fail(QStringLiteral("cannot rename %1 to %2").arg(shown(stagingPath), shown(dayPath)));
        } catch (...) {
            // Any failure above, a broken copy included, removes the staging folder and rethrows,
            // so the error still reaches runBlocking's log and backUp never reaches rotate.
            QDir(stagingPath).removeRecursively();
            throw;
        }
        logLine(LogTag::dbBackup + QStringLiteral(" Backed up to ") + shown(dayPath));
    }

    void rotate(const QDir& backups)
    {
        QStringList names;
        const QFileInfoList entries = backups.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
        for (const QFileInfo& entry : entries) {
            if (isDayFolderName(entry.fileName()))
                names.append(entry.fileName());
        }
        // Eight fixed-width digits sort like dates, so descending order puts the newest first and
        // every name from index 7 on is removed; with nine folders, the two oldest go.
        std::sort(names.begin(), names.end(), std::greater<QString>());
        for (qsizetype i = 7; i < names.size(); ++i) {
            const QString path = backups.filePath(names[i]);
            removeTree(path);
            logLine(LogTag::dbBackup + QStringLiteral(" Rotated out ") + shown(path));
        }
    }

    void backUp(const DbBackupService::Options& options)
    {
        QString support = options.appSupportDir;
        if (support.isEmpty())
            support = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        if (support.isEmpty())
            fail(QStringLiteral("the application-support folder is unknown"));

        const QDir root(support);
        const QString dbPath = root.filePath(QStringLiteral("data/") + kDbFileName);
        // No database yet means there is nothing to copy; the function returns before touching the
        // backups folder, so no rotation happens either.
        if (!QFileInfo::exists(dbPath))
            return;
        const QString walPath = dbPath + QStringLiteral("-wal");

        const QDate today = options.today.isValid() ? options.today : QDate::currentDate();
        const QString dayName = DbBackupService::dayFolderName(today);
        const QDir backups(root.filePath(QStringLiteral("backups")));

        // Leftovers are cleared first so that makeDayCopy starts from a fresh staging folder; a
        // leftover that cannot be deleted throws and ends the run.
        removeLeftoverStaging(backups);
        // An existing day folder is left as it is, so later starts on the same day copy nothing,
        // but the rotation still runs.
        if (!QFileInfo::exists(backups.filePath(dayName)))
            makeDayCopy(backups, dayName, dbPath, walPath);
        rotate(backups);
    }

} // namespace

QFuture<void> DbBackupService::run() { return run(Options {}); }

QFuture<void> DbBackupService::run(const Options& options)
{
    // The folder is looked up here, on the caller's thread, where the application's name is set.
    Options resolved = options;
    // QStandardPaths derives the folder from the application's name, so the path is fixed here
    // before the work moves to a pool thread; backUp repeats the lookup only for a direct
    // runBlocking call with an empty folder.
    if (resolved.appSupportDir.isEmpty())
        resolved.appSupportDir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return QtConcurrent::run([resolved] { runBlocking(resolved); });
}

void DbBackupService::runBlocking(const Options& options)
{
    try {
        backUp(options);
    } catch (...) {
        logLine(LogTag::dbBackup + QStringLiteral(" Backup failed (non-fatal): ") + currentExceptionText());
    }
}

QString DbBackupService::dayFolderName(const QDate& date)
{
    // The year is written as it is, and the month and day are padded to two digits: 9 January 2025
    // gives "20250109".
    return QStringLiteral("%1%2%3")
        .arg(date.year())
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

} // namespace zq
