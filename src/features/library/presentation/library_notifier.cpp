#include "features/library/presentation/library_notifier.h"

#include "core/providers/provider_registry.h"
#include "core/utils/log.h"
#include "core/utils/spawn.h"
#include "features/common/guarded_call.h"
#include "features/library/domain/library_repository.h"

#include <QPointer>
#include <QPromise>

#include <qcoro/qcorofuture.h>

#include <algorithm>

namespace zq {

namespace {
    const QString kLibraryNotifierTag = QStringLiteral("[LibraryNotifier]");
}

LibraryNotifier::LibraryNotifier(ProviderRegistry& registry, QObject* parent)
    : QObject(parent)
    , m_registry(registry)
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
    m_state = LibraryState {};
    auto done = std::make_shared<QPromise<void>>();
    done->start();
    m_initialLoad = done->future();
    spawn(finishInitialLoad(loadCategories(), std::move(done)), kLibraryNotifierTag, QStringLiteral("_loadCategories"));
}

QCoro::Task<> LibraryNotifier::finishInitialLoad(QCoro::Task<> load, std::shared_ptr<QPromise<void>> done)
{
    // Static: the notifier may be gone when the load ends, and waiting callers must still be released.
    try {
        co_await std::move(load);
    } catch (...) {
        done->finish();
        throw;
    }
    done->finish();
}

LibraryRepository& LibraryNotifier::repository() { return m_registry.get<LibraryRepository>(); }

void LibraryNotifier::setState(LibraryState next)
{
    if (next == m_state)
        return;
    m_state = std::move(next);
    Q_EMIT stateChanged(m_state);
}

QCoro::Task<> LibraryNotifier::loadCategories()
{
    QPointer<LibraryNotifier> self(this);
    auto read = guardedValue<std::vector<db::Category>>(
        kLibraryNotifierTag, QStringLiteral("_loadCategories"), [this] { return repository().getAllCategories(); });
    auto categories = co_await std::move(read);
    if (!self)
        co_return;
    // A failed read keeps the list shown but still ends the loading state.
    setState(m_state.copyWith(std::move(categories), {}, std::nullopt, false));
}

QCoro::Task<> LibraryNotifier::loadPhrases(qint64 categoryId)
{
    QPointer<LibraryNotifier> self(this);
    const quint64 request = ++m_phraseRequest;
    auto read = guardedValue<std::vector<db::Phrase>>(kLibraryNotifierTag, QStringLiteral("_loadPhrases"),
        [this, categoryId] { return repository().getPhrasesForCategory(categoryId); });
    auto phrases = co_await std::move(read);
    if (!phrases || !self)
        co_return;
    // A newer request, or a selection that moved on, owns the list now.
    if (request != m_phraseRequest || m_state.selectedCategoryId != categoryId)
        co_return;
    setState(m_state.copyWith(std::nullopt, {}, std::move(*phrases)));
}

void LibraryNotifier::selectCategory(std::optional<qint64> categoryId)
{
    setState(m_state.copyWith(
        std::nullopt, [categoryId] { return categoryId; }, std::vector<db::Phrase> {}));
    if (categoryId)
        spawn(loadPhrases(*categoryId), kLibraryNotifierTag, QStringLiteral("_loadPhrases"));
}

QCoro::Task<bool> LibraryNotifier::addCategory(QString name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        co_return false;
    if (std::any_of(m_state.categories.begin(), m_state.categories.end(),
            [&](const db::Category& c) { return sameNameIgnoringCase(c.name, trimmed); }))
        co_return false;

    QPointer<LibraryNotifier> self(this);
    auto inserted = guardedValue<qint64>(
        kLibraryNotifierTag, QStringLiteral("addCategory"), [this, trimmed] { return repository().addCategory(trimmed); });
    const std::optional<qint64> newId = co_await std::move(inserted);
    if (!newId)
        co_return false;
    if (!self)
        co_return true;
    co_await loadCategories();
    if (!self)
        co_return true;
    selectCategory(*newId);
    co_return true;
}

QCoro::Task<bool> LibraryNotifier::renameCategory(qint64 categoryId, QString name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        co_return false;
    if (std::any_of(m_state.categories.begin(), m_state.categories.end(),
            [&](const db::Category& c) { return c.id != categoryId && sameNameIgnoringCase(c.name, trimmed); }))
        co_return false;

    QPointer<LibraryNotifier> self(this);
    auto written = guardedCall(kLibraryNotifierTag, QStringLiteral("renameCategory"),
        [this, categoryId, trimmed] { return repository().renameCategory(categoryId, trimmed); });
    const bool stored = co_await std::move(written);
    if (!stored)
        co_return false;
    if (!self)
        co_return true;
    co_await loadCategories();
    co_return true;
}

QCoro::Task<> LibraryNotifier::deleteCategory(qint64 categoryId)
{
    QPointer<LibraryNotifier> self(this);
    auto deleted = guardedCall(
        kLibraryNotifierTag, QStringLiteral("deleteCategory"), [this, categoryId] { return repository().deleteCategory(categoryId); });
    const bool stored = co_await std::move(deleted);
    if (!stored)
        co_return;
    if (!self)
        co_return;
    if (m_state.selectedCategoryId == categoryId)
        setState(m_state.copyWith(
            std::nullopt, [] { return std::optional<qint64> {}; }, std::vector<db::Phrase> {}));
    co_await loadCategories();
}

QCoro::Task<bool> LibraryNotifier::addPhrase(QString text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || !m_state.selectedCategoryId)
        co_return false;

    QPointer<LibraryNotifier> self(this);
    auto inserted
        = guardedCall(kLibraryNotifierTag, QStringLiteral("addPhrase"), [this, categoryId = *m_state.selectedCategoryId, trimmed] {
              return repository().addPhrase(categoryId, trimmed);
          });
    const bool stored = co_await std::move(inserted);
    if (!stored)
        co_return false;
    if (!self)
        co_return true;
    // The selection may have moved during the insert: the list shown is the one selected now.
    if (const auto selected = m_state.selectedCategoryId)
        co_await loadPhrases(*selected);
    co_return true;
}

QCoro::Task<bool> LibraryNotifier::updatePhrase(qint64 phraseId, QString text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        co_return false;

    QPointer<LibraryNotifier> self(this);
    auto written = guardedCall(kLibraryNotifierTag, QStringLiteral("updatePhrase"),
        [this, phraseId, trimmed] { return repository().updatePhraseContent(phraseId, trimmed); });
    const bool stored = co_await std::move(written);
    if (!stored)
        co_return false;
    if (!self)
        co_return true;
    if (const auto selected = m_state.selectedCategoryId)
        co_await loadPhrases(*selected);
    co_return true;
}

QCoro::Task<> LibraryNotifier::deletePhrase(qint64 phraseId)
{
    QPointer<LibraryNotifier> self(this);
    auto deleted = guardedCall(
        kLibraryNotifierTag, QStringLiteral("deletePhrase"), [this, phraseId] { return repository().deletePhrase(phraseId); });
    const bool stored = co_await std::move(deleted);
    if (!stored)
        co_return;
    if (!self)
        co_return;
    if (const auto selected = m_state.selectedCategoryId)
        co_await loadPhrases(*selected);
}

QCoro::Task<> LibraryNotifier::reorderPhrase(int oldIndex, int newIndex)
{
    const int count = static_cast<int>(m_state.phrases.size());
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
    setState(m_state.copyWith(std::nullopt, {}, std::move(phrases)));

    QPointer<LibraryNotifier> self(this);
    auto written = guardedCall(kLibraryNotifierTag, QStringLiteral("reorderPhrase"),
        [this, ids = std::move(ids)]() mutable { return repository().reorderPhrases(std::move(ids)); });
    const bool stored = co_await std::move(written);
    if (stored)
        co_return;
    // The store kept the old order: show it again.
    if (!self)
        co_return;
    if (const auto selected = m_state.selectedCategoryId)
        co_await loadPhrases(*selected);
}

QCoro::Task<> LibraryNotifier::refreshAfterImport()
{
    QPointer<LibraryNotifier> self(this);
    co_await loadCategories();
    if (!self)
        co_return;
    if (const auto selected = m_state.selectedCategoryId)
        co_await loadPhrases(*selected);
}

} // namespace zq

#include "moc_library_notifier.cpp"
