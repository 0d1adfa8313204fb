/*
 * Keeps the phrase library's LibraryState and emits stateChanged on each real change, leaving
 * category loads and writes to m_categories, a helper given this notifier's state, its repository
 * and four callbacks that feed results back through setState. Construction starts the first
 * category load; its end, with or without success, finishes m_initialLoad. Phrase writes trim
 * their text, refuse empty text and go through writeThenReload, while reordering shows the new
 * order first and reloads from the store only when the write fails and the notifier still exists.
 */
#include "features/library/presentation/library_notifier.h"

#include "core/constants/log_tags.h"
#include "core/providers/provider_registry.h"
#include "core/utils/log.h"
#include "core/utils/spawn.h"
#include "features/common/guarded_call.h"
#include "features/library/domain/library_repository.h"

#include <QPointer>
#include <QPromise>

#include <qcoro/qcorofuture.h>

namespace zq {

LibraryNotifier::LibraryNotifier(ProviderRegistry& registry, QObject* parent)
    : QObject(parent)
    , m_registry(registry)
    , m_categories(
          this, { LogTag::libraryNotifier, QStringLiteral("_loadPhrases") },
          [this]() -> const LibraryState& { return m_state; }, [this]() -> LibraryRepository& { return repository(); },
          &LibraryRepository::getPhrasesForCategory,
          { // A failed read keeps the list shown but still ends the loading state.
              [this](std::optional<std::vector<db::Category>> categories) {
                  setState(m_state.copyWith(std::move(categories), {}, std::nullopt, false));
              },
              [this](std::vector<db::Phrase> phrases) {
                  setState(m_state.copyWith(std::nullopt, {}, std::move(phrases)));
              },
              [this](qint64 categoryId) { return selectAdded(categoryId); },
              [this] {
                  // Clears the selection and the phrases; the selection is given as a function
                  // yielding none because an empty function would keep the old one.
                  setState(m_state.copyWith(
                      std::nullopt, [] { return std::optional<qint64> {}; }, std::vector<db::Phrase> {}));
              } })
{
    build();
}

LibraryNotifier::~LibraryNotifier() = default;

std::unique_ptr<LibraryNotifier> LibraryNotifier::create(ProviderRegistry& registry)
{
    return std::make_unique<LibraryNotifier>(registry);
}

void LibraryNotifier::build()
{
    // Back to a default state, so isLoading is true until this load ends.
    m_state = LibraryState {};
    auto done = std::make_shared<QPromise<void>>();
    done->start();
    // Waiters on m_initialLoad resume when finishInitialLoad finishes this promise.
    m_initialLoad = done->future();
    spawn(finishInitialLoad(m_categories.loadCategories(), std::move(done)), LogTag::libraryNotifier,
        QStringLiteral("_loadCategories"));
}

QCoro::Task<> LibraryNotifier::finishInitialLoad(QCoro::Task<> load, std::shared_ptr<QPromise<void>> done)
{
    // Static: the notifier may be gone when the load ends, and waiting callers must still be released.
    try {
        co_await std::move(load);
    } catch (...) {
        // Finished before rethrowing, so a failed load also releases waiters while the error still
        // reaches spawn.
        done->finish();
        throw;
    }
    done->finish();
}

LibraryRepository& LibraryNotifier::repository() { return m_registry.get<LibraryRepository>(); }

void LibraryNotifier::setState(LibraryState next)
{
    // An equal state is dropped, so stateChanged fires only on a real change.
    if (next == m_state)
        return;
    m_state = std::move(next);
    Q_EMIT stateChanged(m_state);
}

void LibraryNotifier::selectCategory(std::optional<qint64> categoryId)
{
    // Phrases are emptied at once so another category's list never shows while the new one loads;
    // a none selection leaves them empty with no load.
    setState(m_state.copyWith(
        std::nullopt, [categoryId] { return categoryId; }, std::vector<db::Phrase> {}));
    if (categoryId)
        spawn(m_categories.loadItems(*categoryId), LogTag::libraryNotifier, QStringLiteral("_loadPhrases"));
}

// Fits selectCategory to the callback the helper awaits; the phrase load runs spawned, not
// awaited.
QCoro::Task<> LibraryNotifier::selectAdded(qint64 categoryId)
{
    selectCategory(categoryId);
    co_return;
}

QCoro::Task<bool> LibraryNotifier::addCategory(QString name) { return m_categories.addCategory(std::move(name)); }

QCoro::Task<bool> LibraryNotifier::renameCategory(qint64 categoryId, QString name)
{
    return m_categories.renameCategory(categoryId, std::move(name));
}

QCoro::Task<> LibraryNotifier::deleteCategory(qint64 categoryId) { return m_categories.deleteCategory(categoryId); }

QCoro::Task<bool> LibraryNotifier::addPhrase(QString text)
{
    const QString trimmed = text.trimmed();
    // Blank text or no selection answers false with nothing written.
    if (trimmed.isEmpty() || !m_state.selectedCategoryId)
        co_return false;
    // The selection may move during the insert: the list reloaded is the one selected then.
    auto written = m_categories.writeThenReload(
        QStringLiteral("addPhrase"), [this, categoryId = *m_state.selectedCategoryId, trimmed] {
            return repository().addPhrase(categoryId, trimmed);
        });
    co_return co_await std::move(written);
}

QCoro::Task<bool> LibraryNotifier::updatePhrase(qint64 phraseId, QString text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        co_return false;
    auto written = m_categories.writeThenReload(QStringLiteral("updatePhrase"),
        [this, phraseId, trimmed] { return repository().updatePhraseContent(phraseId, trimmed); });
    co_return co_await std::move(written);
}

QCoro::Task<> LibraryNotifier::deletePhrase(qint64 phraseId)
{
    auto written = m_categories.writeThenReload(
        QStringLiteral("deletePhrase"), [this, phraseId] { return repository().deletePhrase(phraseId); });
    co_await std::move(written);
}

QCoro::Task<> LibraryNotifier::reorderPhrase(int oldIndex, int newIndex)
{
    const int count = static_cast<int>(m_state.phrases.size());
    // Equal or out-of-range indices do nothing. Example: [a,b,c] moving 0 to 2 erases to [b,c],
    // inserts at 2 to [b,c,a], and the ids follow that order.
    if (oldIndex == newIndex || oldIndex < 0 || newIndex < 0 || oldIndex >= count || newIndex >= count)
        co_return;

    auto phrases = m_state.phrases;
    db::Phrase moved = phrases[static_cast<size_t>(oldIndex)];
    phrases.erase(phrases.begin() + oldIndex);
    phrases.insert(phrases.begin() + newIndex, std::move(moved));
    std::vector<qint64> ids;
    ids.reserve(phrases.size());
    for (const auto& p : phrases)
        ids.push_back(p.id);
    // Shown before the write, so the moved phrase stays where it was dropped.
    setState(m_state.copyWith(std::nullopt, {}, std::move(phrases)));

    // Tells the code after the await whether the notifier was destroyed during the write.
    QPointer<LibraryNotifier> self(this);
    auto written = guardedCall(LogTag::libraryNotifier, QStringLiteral("reorderPhrase"),
        [this, ids = std::move(ids)]() mutable { return repository().reorderPhrases(std::move(ids)); });
    // The store kept the old order: show it again.
    if (co_await std::move(written) || !self)
        co_return;
    auto reload = m_categories.reloadSelectedItems();
    co_await std::move(reload);
}

QCoro::Task<> LibraryNotifier::refreshAfterImport() { return m_categories.reload(); }

} // namespace zq

#include "moc_library_notifier.cpp"
