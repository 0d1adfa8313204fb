/*
 * Keeps the list of pinned favourites in memory and in the favourites table. Each change runs on
 * the database worker, then load() reads the rows back with fresh labels and setState emits
 * stateChanged only if the list differs. togglePin refuses when the bar is full, ignores a repeat
 * press while the same pin is in flight, and counts rows again inside the insert's transaction.
 * Activation goes through FavoriteActivations; errors are logged rather than passed on.
 */
#include "features/favorites/presentation/favorites_notifier.h"

#include "core/constants/log_tags.h"
#include "core/database/app_database.h"
#include "core/providers/provider_registry.h"
#include "core/utils/log.h"
#include "core/utils/spawn.h"
#include "features/common/guarded_call.h"
#include "features/favorites/presentation/favorite_activations.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>

#include <qcoro/qcorofuture.h>

namespace zq {

namespace {

    /// A row id kept as decimal text; -1 (no row) when it is none.
    qint64 rowId(const QString& refKey)
    {
        // A refKey that is not a number gives -1.
        bool ok = false;
        const qint64 id = refKey.toLongLong(&ok);
        return ok ? id : -1;
    }

    /// The listed favourites with fresh labels; rows of a gone phrase or diagram are deleted, rows of no
    /// known kind skipped. Runs on the database worker.
    FavoriteList readFavorites(db::AppDatabase& d)
    {
        FavoriteList items;
        for (const db::Favorite& row : d.favoriteDao.getAll()) {
            const std::optional<FavoriteKind> kind = favoriteKindFromName(row.kind);
            // Unknown kinds are skipped here but kept in the table; pruneDangling deletes them.
            if (!kind)
                continue;
            std::optional<QString> label;
            switch (*kind) {
            case FavoriteKind::phrase:
                if (auto phrase = d.phraseDao.getPhraseById(rowId(row.refKey)))
                    label = FavoritesNotifier::excerpt(phrase->content);
                break;
            case FavoriteKind::message:
                // Message favourites keep the label stored when pinned.
                label = row.label;
                break;
            case FavoriteKind::diagram:
                if (auto diagram = d.diagramDao.getDiagramById(rowId(row.refKey)))
                    label = diagram->title;
                break;
            case FavoriteKind::player: {
                const auto player = d.playerDao.getPlayer(row.refKey);
                // A missing player or tournament keeps the stored label, so these rows are never
                // deleted here.
                label = player ? player->lastName : row.label;
                break;
            }
            case FavoriteKind::tournament: {
                const auto tournament = d.tournamentDao.getTournament(row.refKey);
                label = tournament ? tournament->name : row.label;
                break;
            }
            }
            // Only a phrase or diagram that is gone leaves no label; its row is deleted during the
            // read itself.
            if (!label) {
                d.favoriteDao.deleteFavoriteById(row.id);
                continue;
            }
            items.append(FavoriteItem { row.id, *kind, row.refKey, *label });
        }
        return items;
    }

    /// Deletes the rows the knowledge-base import left dangling; answers how many. Runs on the worker.
    int pruneDangling(db::AppDatabase& d)
    {
        int pruned = 0;
        for (const db::Favorite& row : d.favoriteDao.getAll()) {
            const std::optional<FavoriteKind> kind = favoriteKindFromName(row.kind);
            // Unknown kinds and missing players or tournaments count as dangling; phrase and
            // diagram rows are left to readFavorites.
            const bool dangling = !kind || (*kind == FavoriteKind::player && !d.playerDao.getPlayer(row.refKey))
                || (*kind == FavoriteKind::tournament && !d.tournamentDao.getTournament(row.refKey));
            if (dangling) {
                d.favoriteDao.deleteFavoriteById(row.id);
                ++pruned;
            }
        }
        return pruned;
    }
}

FavoritesNotifier::FavoritesNotifier(ProviderRegistry& registry, QObject* parent)
    : QObject(parent)
    , m_registry(registry)
{
    // Not from the constructor: the notifier is usually first asked for while a screen is being built.
    QTimer::singleShot(0, this, [this] { spawn(load(), LogTag::favorites, QStringLiteral("load")); });
}

FavoritesNotifier::~FavoritesNotifier() = default;

std::unique_ptr<FavoritesNotifier> FavoritesNotifier::create(ProviderRegistry& registry)
{
    return std::make_unique<FavoritesNotifier>(registry);
}

db::AppDatabase& FavoritesNotifier::database() { return m_registry.get<db::AppDatabase>(); }

void FavoritesNotifier::setState(FavoriteList next)
{
    // An unchanged list emits nothing, so a reload that changes nothing does not refresh the
    // views.
    if (next == m_state)
        return;
    m_state = std::move(next);
    Q_EMIT stateChanged(m_state);
}

QString FavoritesNotifier::excerpt(const QString& text)
{
    constexpr int maxUnits = 40;
    // Only the trimmed first line is used. Longer than 40 units, it is cut to 39 plus an ellipsis,
    // 40 in all, or 38 plus an ellipsis when unit 39 would start a surrogate pair.
    const QString line = text.section(QLatin1Char('\n'), 0, 0).trimmed();
    if (line.size() <= maxUnits)
        return line;
    int keep = maxUnits - 1;
    // Cutting between the two halves of a pair would leave a lone surrogate, shown and stored as U+FFFD.
    if (line.at(keep - 1).isHighSurrogate())
        --keep;
    return line.left(keep) + QChar(0x2026);
}

QString FavoritesNotifier::pinKey(FavoriteKind kind, const QString& refKey)
{
    // For example "diagram:12"; it keys the in-flight set.
    return favoriteKindName(kind) + QLatin1Char(':') + refKey;
}

bool FavoritesNotifier::isPinned(FavoriteKind kind, const QString& refKey) const
{
    return std::any_of(m_state.cbegin(), m_state.cend(),
        [&](const FavoriteItem& item) { return item.kind == kind && item.refKey == refKey; });
}

QCoro::Task<> FavoritesNotifier::load()
{
    QPointer<FavoritesNotifier> self(this);
    std::optional<FavoriteList> items;
    QString failure;
    try {
        auto read = database().run([](db::AppDatabase& d) { return readFavorites(d); });
        items = co_await std::move(read);
    } catch (...) {
        failure = currentExceptionText();
    }
    if (!failure.isNull()) {
        logOperationError(LogTag::favorites, QStringLiteral("load"), failure);
        co_return;
    }
    if (self)
        self->setState(std::move(*items));
}

QCoro::Task<bool> FavoritesNotifier::togglePin(FavoriteKind kind, QString labelSource, QString refKey)
{
    QPointer<FavoritesNotifier> self(this);
    const QString key = pinKey(kind, refKey);
    // A repeat press on a pin already in flight counts as accepted, so no "full" message appears.
    if (m_inFlight.contains(key))
        co_return true;
    const bool pinned = isPinned(kind, refKey);
    // Unpinning is always allowed; pinning is refused against the in-memory count first.
    if (!pinned && m_state.size() >= limit)
        co_return false;
    m_inFlight.insert(key);

    QString failure;
    bool refused = false;
    try {
        const QString kindName = favoriteKindName(kind);
        if (pinned) {
            auto deleted = database().run(
                [kindName, refKey](db::AppDatabase& d) { return d.favoriteDao.deleteByRef(kindName, refKey); });
            co_await std::move(deleted);
        } else {
            // The count and the insert are one job: pins started together all passed the check against the
            // list in memory, so only the stored rows can tell whether the bar is full.
            auto inserted = database().transaction(
                [kindName, refKey, label = excerpt(labelSource)](db::AppDatabase& d) -> std::optional<qint64> {
                    const std::vector<db::Favorite> rows = d.favoriteDao.getAll();
                    const auto held = std::count_if(rows.cbegin(), rows.cend(),
                        [](const db::Favorite& row) { return favoriteKindFromName(row.kind).has_value(); });
                    if (held >= limit)
                        return std::nullopt;
                    // New rows go one past the sortOrder of the last row getAll returns, or 0 when
                    // there are none.
                    const qint64 next = rows.empty() ? 0 : rows.back().sortOrder + 1;
                    return d.favoriteDao.insertFavorite(db::FavoritesCompanion::insert(kindName, refKey, label, next));
                });
            // An empty result means the transaction found the bar full.
            refused = !(co_await std::move(inserted)).has_value();
        }
    } catch (...) {
        failure = currentExceptionText();
    }
    // With the notifier gone, nothing of its state is touched, including the in-flight set.
    if (!self)
        co_return !refused;
    // The key is removed only after the reload, so a press that lands during the reload is still
    // ignored.
    if (failure.isNull()) {
        auto reload = load();
        co_await std::move(reload);
        if (!self)
            co_return !refused;
    } else {
        // After a failure the key is freed without a reload, and the toggle still reports
        // acceptance.
        logOperationError(LogTag::favorites, QStringLiteral("togglePin"), failure);
    }
    m_inFlight.remove(key);
    co_return !refused;
}

QCoro::Task<> FavoritesNotifier::unpin(FavoriteItem item)
{
    QPointer<FavoritesNotifier> self(this);
    QString failure;
    try {
        auto deleted
            = database().run([id = item.id](db::AppDatabase& d) { return d.favoriteDao.deleteFavoriteById(id); });
        co_await std::move(deleted);
    } catch (...) {
        failure = currentExceptionText();
    }
    if (!failure.isNull()) {
        logOperationError(LogTag::favorites, QStringLiteral("unpin"), failure);
        co_return;
    }
    if (!self)
        co_return;
    auto reload = load();
    co_await std::move(reload);
}

QCoro::Task<> FavoritesNotifier::pruneDanglingAfterImport()
{
    QPointer<FavoritesNotifier> self(this);
    int pruned = 0;
    QString failure;
    try {
        auto deleted = database().run([](db::AppDatabase& d) { return pruneDangling(d); });
        pruned = co_await std::move(deleted);
    } catch (...) {
        failure = currentExceptionText();
    }
    if (!failure.isNull()) {
        logOperationError(LogTag::favorites, QStringLiteral("pruneDanglingAfterImport"), failure);
        co_return;
    }
    // Nothing pruned: no log line and no reload.
    if (pruned == 0)
        co_return;
    logLine(LogTag::favorites + QStringLiteral(" pruned ") + QString::number(pruned)
        + QStringLiteral(" dangling favorite(s)"));
    if (!self)
        co_return;
    auto reload = load();
    co_await std::move(reload);
}

// Errors stop here and are logged; activateItem lets them reach its caller.
QCoro::Task<> FavoritesNotifier::activate(FavoriteItem item)
{
    QString failure;
    try {
        auto run = activateItem(std::move(item));
        co_await std::move(run);
    } catch (...) {
        failure = currentExceptionText();
    }
    if (!failure.isNull())
        logOperationError(LogTag::favorites, QStringLiteral("activate"), failure);
}

QCoro::Task<> FavoritesNotifier::activateItem(FavoriteItem item)
{
    auto run = m_registry.get<FavoriteActivations>().activate(std::move(item));
    co_await std::move(run);
}

} // namespace zq

#include "moc_favorites_notifier.cpp"
