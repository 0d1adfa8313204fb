#pragma once

#include "core/database/daos/diagram_dao.h"
#include "core/database/daos/favorite_dao.h"
#include "core/database/daos/phrase_dao.h"
#include "core/database/daos/player_dao.h"
#include "core/database/daos/settings_dao.h"
#include "core/database/daos/style_dao.h"
#include "core/database/daos/tournament_dao.h"
#include "core/database/database_error.h"
#include "core/database/tables/app_settings_table.h"
#include "core/database/tables/categories_table.h"
#include "core/database/tables/diagram_categories_table.h"
#include "core/database/tables/diagrams_table.h"
#include "core/database/tables/favorites_table.h"
#include "core/database/tables/phrases_table.h"
#include "core/database/tables/player_aliases_table.h"
#include "core/database/tables/player_translations_table.h"
#include "core/database/tables/players_table.h"
#include "core/database/tables/style_configs_table.h"
#include "core/database/tables/tournament_aliases_table.h"
#include "core/database/tables/tournament_translations_table.h"
#include "core/database/tables/tournaments_table.h"

#include <QFuture>
#include <QPromise>
#include <QString>

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>

namespace zq {
class ProviderRegistry;
}

namespace zq::db {

class Connection;

/// The one gateway to the application's SQLite file "<support folder>/data/zelqorin.db".
///
/// Every statement runs on one worker thread that owns the connection; nothing blocks the caller.
/// The file opens (and is created or brought to the current schema version) when the first job
/// runs. An open failure stays with the object: every job then fails with that same error, and no
/// second open is tried; a new object (ProviderRegistry::reset<AppDatabase>()) tries again.
///
/// Table descriptors and data-access objects are public members. Their statement methods are
/// synchronous and may be called only on the worker, that is inside a function given to `run` or
/// `transaction`; called anywhere else they throw std::logic_error.
class AppDatabase {
public:
    static constexpr int schemaVersion = 11;

    /// `appSupportFolder`: the application-support folder; nullopt asks QStandardPaths::AppDataLocation
    /// at the open. Constructing opens nothing and starts no thread.
    explicit AppDatabase(std::optional<QString> appSupportFolder = std::nullopt);
    /// Closes: queued jobs still run, then the worker ends.
    ~AppDatabase();
    AppDatabase(const AppDatabase&) = delete;
    AppDatabase& operator=(const AppDatabase&) = delete;

    /// Provider factory (application-support folder of the platform).
    static std::unique_ptr<AppDatabase> create(ProviderRegistry& registry);

    /// Queues `fn` on the worker and answers its result. `fn` takes no argument or an AppDatabase&.
    /// The future always finishes with a value or with the exception `fn` (or the open) threw; it is
    /// never left cancelled. Jobs run one at a time in the order queued.
    template <typename F> auto run(F fn) -> QFuture<std::decay_t<std::invoke_result_t<F&, AppDatabase&>>>;
    template <typename F>
    requires(!std::is_invocable_v<F&, AppDatabase&>) auto run(F fn) -> QFuture<std::decay_t<std::invoke_result_t<F&>>>;

    /// Runs `fn` as one job inside one SQLite transaction: commit when it returns, rollback and
    /// rethrow when it throws. Every statement `fn` issues (DAO calls included) belongs to it; other
    /// jobs wait until it ends. It takes the write lock at its start, waiting up to the busy timeout
    /// while another connection writes.
    template <typename F> auto transaction(F fn)
    {
        return run([fn = std::move(fn)](AppDatabase& db) mutable { return db.inTransaction(fn); });
    }

    /// On the worker: runs `fn` inside a transaction, joining the one already open if there is one.
    template <typename F> decltype(auto) inTransaction(F&& fn);

    /// Ends the connection after the jobs queued before it; later jobs fail with DatabaseError.
    /// Before any job it opens nothing. The future finishes when the worker has ended.
    QFuture<void> close();

    /// The worker's open connection. Throws std::logic_error off the worker.
    Connection& connection();
    bool isWorkerThread() const;

    /// The file path once the open has resolved it (empty before).
    QString filePath() const;

    /// The thirteen descriptors in creation order.
    std::vector<const TableInfo*> allSchemaEntities() const;

    // Table descriptors, in creation order.
    const CategoriesTable categories { this };
    const PhrasesTable phrases { this };
    const StyleConfigsTable styleConfigs { this };
    const AppSettingsTableTable appSettingsTable { this };
    const PlayersTable players { this };
    const PlayerTranslationsTable playerTranslations { this };
    const PlayerAliasesTable playerAliases { this };
    const TournamentsTable tournaments { this };
    const TournamentTranslationsTable tournamentTranslations { this };
    const TournamentAliasesTable tournamentAliases { this };
    const DiagramCategoriesTable diagramCategories { this };
    const DiagramsTable diagrams { this };
    const FavoritesTable favorites { this };

    // Data-access objects.
    const StyleDao styleDao { *this };
    const SettingsDao settingsDao { *this };
    const PhraseDao phraseDao { *this };
    const DiagramDao diagramDao { *this };
    const FavoriteDao favoriteDao { *this };
    const PlayerDao playerDao { *this };
    const TournamentDao tournamentDao { *this };

private:
    struct Job {
        std::function<void()> work;
        std::function<void(std::exception_ptr)> fail;
        bool opens = true;
    };

    void enqueue(Job job);
    void workerLoop();
    void open();

    template <typename R, typename F> QFuture<R> submit(F call);

    std::optional<QString> m_appSupportFolder;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_queue;
    bool m_closing = false;
    std::thread m_thread;
    std::thread::id m_workerId;
    std::shared_ptr<QPromise<void>> m_closed;

    // Worker-side state.
    bool m_openAttempted = false;
    std::exception_ptr m_openError;
    std::unique_ptr<Connection> m_connection;
    QString m_filePath;
};

template <typename R, typename F> QFuture<R> AppDatabase::submit(F call)
{
    auto promise = std::make_shared<QPromise<R>>();
    QFuture<R> future = promise->future();
    promise->start();
    auto shared = std::make_shared<F>(std::move(call));
    Job job;
    job.work = [promise, shared]() {
        try {
            if constexpr (std::is_void_v<R>)
                (*shared)();
            else
                promise->addResult((*shared)());
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    };
    job.fail = [promise](std::exception_ptr error) {
        promise->setException(error);
        promise->finish();
    };
    enqueue(std::move(job));
    return future;
}

template <typename F> auto AppDatabase::run(F fn) -> QFuture<std::decay_t<std::invoke_result_t<F&, AppDatabase&>>>
{
    using R = std::decay_t<std::invoke_result_t<F&, AppDatabase&>>;
    return submit<R>([this, fn = std::move(fn)]() mutable -> R { return fn(*this); });
}

template <typename F>
requires(!std::is_invocable_v<F&, AppDatabase&>) auto AppDatabase::run(F fn)
    -> QFuture<std::decay_t<std::invoke_result_t<F&>>>
{
    using R = std::decay_t<std::invoke_result_t<F&>>;
    return submit<R>([fn = std::move(fn)]() mutable -> R { return fn(); });
}

namespace detail {
    void beginTransaction(Connection& connection);
    void commitTransaction(Connection& connection);
    void rollbackTransaction(Connection& connection) noexcept;
    bool inTransaction(Connection& connection);
}

template <typename F> decltype(auto) AppDatabase::inTransaction(F&& fn)
{
    auto call = [&]() -> decltype(auto) {
        if constexpr (std::is_invocable_v<F&, AppDatabase&>)
            return fn(*this);
        else
            return fn();
    };
    using R = decltype(call());
    Connection& conn = connection();
    if (detail::inTransaction(conn))
        return call();
    detail::beginTransaction(conn);
    try {
        if constexpr (std::is_void_v<R>) {
            call();
            detail::commitTransaction(conn);
        } else {
            R result = call();
            detail::commitTransaction(conn);
            return result;
        }
    } catch (...) {
        detail::rollbackTransaction(conn);
        throw;
    }
}

} // namespace zq::db
