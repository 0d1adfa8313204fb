#pragma once

#include <gtest/gtest.h>

#include "core/database/app_database.h"
#include "core/providers/provider_registry.h"

#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QFuture>
#include <QTemporaryDir>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <map>
#include <stdexcept>
#include <string>

namespace zq::test {

/// Waits (spinning the event loop) for a database future and answers its result or rethrows its error.
template <typename T> T result(QFuture<T> future, std::chrono::milliseconds deadline = std::chrono::seconds(20))
{
    if (!waitUntil([&] { return future.isFinished(); }, deadline))
        throw std::runtime_error("database job did not finish before the deadline");
    if constexpr (std::is_void_v<T>)
        future.waitForFinished();
    else
        return future.result();
}

/// The message of the error a future finished with ("" when it succeeded).
template <typename T> std::string errorOf(QFuture<T> future)
{
    try {
        result(future);
    } catch (const std::exception& e) {
        return e.what();
    }
    return {};
}

/// An application-support folder of its own for each test.
class TempSupportFolder {
public:
    QString path() const { return m_dir.path(); }
    QString databaseFile() const { return QDir(m_dir.path()).filePath(QStringLiteral("data/zelqorin.db")); }
    std::string databaseFileStd() const { return databaseFile().toStdString(); }

private:
    QTemporaryDir m_dir;
};

/// Gives the registry a database whose support folder is a file: it cannot open, so every job fails on the
/// worker. Wrap in ASSERT_NO_FATAL_FAILURE.
inline void useUnopenableDatabase(ProviderRegistry& registry, const QString& folder)
{
    const QString blocked = QDir(folder).filePath(QStringLiteral("blocked"));
    QFile file(blocked);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    registry.override<db::AppDatabase>(
        [blocked](ProviderRegistry&) { return std::make_unique<db::AppDatabase>(blocked); });
    registry.reset<db::AppDatabase>();
}

/// The stored CREATE text of every table, by name.
inline std::map<std::string, std::string> storedSchema(const std::string& file)
{
    SQLite::Database db(file, SQLite::OPEN_READONLY);
    SQLite::Statement q(db, "SELECT name, sql FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'");
    std::map<std::string, std::string> out;
    while (q.executeStep())
        out[q.getColumn(0).getString()] = q.getColumn(1).getString();
    return out;
}

inline int userVersion(const std::string& file)
{
    SQLite::Database db(file, SQLite::OPEN_READONLY);
    return db.execAndGet("PRAGMA user_version").getInt();
}

inline int countRows(const std::string& file, const std::string& sql)
{
    SQLite::Database db(file, SQLite::OPEN_READONLY);
    return db.execAndGet(sql).getInt();
}

/// A test on a fresh database in its own temporary support folder; `onWorker` runs a job and waits for it.
class DatabaseTest : public ::testing::Test {
protected:
    TempSupportFolder folder;
    zq::db::AppDatabase db { folder.path() };

    template <typename F> auto onWorker(F fn) { return result(db.run(std::move(fn))); }
};

} // namespace zq::test
