#include "core/database/app_database.h"

#include "core/constants/log_tags.h"
#include "core/database/connection.h"
#include "core/database/schema_migration.h"
#include "core/providers/provider_registry.h"
#include "core/utils/log.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace zq::db {

namespace {

    // SQLite quietly opens a file it may not write for reading only, and cannot write its journal beside
    // the file in a folder it may not write; either way each later change would fail on its own. Said once.
    void reportReadOnly(const Connection& connection, const QString& folder, const QString& path)
    {
        if (connection.isReadOnly()) {
            logLine(LogTag::startup + QStringLiteral(" The database file is read-only, changes will not be saved: ")
                + QDir::toNativeSeparators(path));
            return;
        }
        QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".write-check-XXXXXX")));
        if (!probe.open())
            logLine(LogTag::startup
                + QStringLiteral(" The database folder is not writable, changes will not be saved: ")
                + QDir::toNativeSeparators(folder));
    }

} // namespace

AppDatabase::AppDatabase(std::optional<QString> appSupportFolder)
    : m_appSupportFolder(std::move(appSupportFolder))
{
}

AppDatabase::~AppDatabase()
{
    close();
    if (m_thread.joinable())
        m_thread.join();
}

std::unique_ptr<AppDatabase> AppDatabase::create(ProviderRegistry&) { return std::make_unique<AppDatabase>(); }

void AppDatabase::enqueue(Job job)
{
    {
        std::unique_lock lock(m_mutex);
        if (!m_closing) {
            if (!m_thread.joinable())
                m_thread = std::thread([this] { workerLoop(); });
            m_queue.push_back(std::move(job));
            m_wake.notify_one();
            return;
        }
    }
    job.fail(std::make_exception_ptr(DatabaseError("The database is closed")));
}

void AppDatabase::workerLoop()
{
    {
        std::lock_guard lock(m_mutex);
        m_workerId = std::this_thread::get_id();
    }
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return !m_queue.empty(); });
            job = std::move(m_queue.front());
            m_queue.pop_front();
        }
        if (!job.opens) {
            // The close job: always the last one queued.
            job.work();
            return;
        }
        if (!m_openAttempted) {
            m_openAttempted = true;
            try {
                open();
            } catch (...) {
                m_connection.reset();
                m_openError = std::current_exception();
            }
        }
        if (m_openError)
            job.fail(m_openError);
        else
            job.work();
    }
}

void AppDatabase::open()
{
    QString folder;
    if (m_appSupportFolder)
        folder = *m_appSupportFolder;
    else
        folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (folder.isEmpty())
        throw DatabaseError("The application-support folder is not available");
    const QString dataFolder = QDir(folder).filePath(QStringLiteral("data"));
    if (!QDir().mkpath(dataFolder))
        throw DatabaseError("Cannot create the folder " + dataFolder.toStdString());
    const QString path = QDir(dataFolder).filePath(QStringLiteral("zelqorin.db"));
    {
        std::lock_guard lock(m_mutex);
        m_filePath = path;
    }
    m_connection = std::make_unique<Connection>(path);
    SchemaMigration::apply(*this, *m_connection);
    reportReadOnly(*m_connection, dataFolder, path);
    // The alias searches answer from memory; reading the tables now keeps that out of the first search.
    // A failure here is no failure of the open: the first search reads the table again.
    try {
        playerDao.syncSearchIndex();
        tournamentDao.syncSearchIndex();
    } catch (const std::exception& error) {
        logLine(LogTag::database + QStringLiteral(" The alias search index could not be built: ")
            + QString::fromUtf8(error.what()));
    }
}

QFuture<void> AppDatabase::close()
{
    std::unique_lock lock(m_mutex);
    if (m_closed)
        return m_closed->future();
    m_closed = std::make_shared<QPromise<void>>();
    m_closed->start();
    m_closing = true;
    if (!m_thread.joinable()) {
        m_closed->finish();
        return m_closed->future();
    }
    Job job;
    job.opens = false;
    job.work = [this, done = m_closed]() {
        m_connection.reset();
        done->finish();
    };
    m_queue.push_back(std::move(job));
    m_wake.notify_one();
    return m_closed->future();
}

bool AppDatabase::isWorkerThread() const
{
    std::lock_guard lock(m_mutex);
    return m_thread.joinable() && std::this_thread::get_id() == m_workerId;
}

Connection& AppDatabase::connection()
{
    if (!isWorkerThread())
        throw std::logic_error("A database statement was issued outside the database worker");
    if (!m_connection)
        throw DatabaseError("The database is not open");
    return *m_connection;
}

QString AppDatabase::filePath() const
{
    std::lock_guard lock(m_mutex);
    return m_filePath;
}

std::vector<const TableInfo*> AppDatabase::allSchemaEntities() const
{
    return { &categories, &phrases, &styleConfigs, &appSettingsTable, &players, &playerTranslations, &playerAliases,
        &tournaments, &tournamentTranslations, &tournamentAliases, &diagramCategories, &diagrams, &favorites };
}

namespace detail {
    // Deferred, a transaction that reads first and then writes meets a writer of another connection with
    // SQLITE_BUSY at once: the busy timeout only waits while no lock is held yet.
    void beginTransaction(Connection& connection) { connection.execute(QStringLiteral("BEGIN IMMEDIATE")); }
    void commitTransaction(Connection& connection) { connection.execute(QStringLiteral("COMMIT")); }
    void rollbackTransaction(Connection& connection) noexcept
    {
        try {
            if (connection.inTransaction())
                connection.execute(QStringLiteral("ROLLBACK"));
        } catch (...) {
        }
    }
    bool inTransaction(Connection& connection) { return connection.inTransaction(); }
}

} // namespace zq::db
