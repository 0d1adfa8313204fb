#pragma once

#include <QDate>
#include <QFuture>
#include <QString>

namespace zq {

/// Copies the closed database file once per local day into backups/YYYYMMDD beside the "data" folder and
/// keeps the seven day folders with the greatest names. Must run before the database is opened. A copy counts
/// as the day's backup only when it has the SQLite header and passes "PRAGMA quick_check"; a broken one is
/// removed and the older folders are left as they are. Never fails: an error (a broken copy included) writes
/// "[DbBackup] Backup failed (non-fatal): " and the error, skips the rotation, and start-up goes on.
class DbBackupService {
public:
    struct Options {
        /// Holds "data/zelqorin.db" and "backups"; empty means QStandardPaths::AppDataLocation.
        QString appSupportDir;
        /// The day whose folder is made; invalid means the current local date.
        QDate today;
    };

    /// Runs the backup on a pool thread; the future finishes, without a result, when it is done.
    static QFuture<void> run();
    static QFuture<void> run(const Options& options);

    /// The same on the calling thread, blocking; for a caller that already is a worker.
    static void runBlocking(const Options& options);

    /// The day folder's name: the year, then month and day as two digits each (5 March 2025: "20250305").
    static QString dayFolderName(const QDate& date);
};

} // namespace zq
