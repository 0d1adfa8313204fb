/*
 * Implements the library repository by running each phrase or category read or write as a single
 * job on the application database and awaiting its future. The database is reached through a
 * stored accessor, either fixed at construction or looked up in the registry on every call.
 * Inserts compute the next sort order inside the same transaction as the insert. Reordering
 * rewrites the sort orders from list positions.
 */
#include "features/library/data/library_repository_impl.h"

#include "core/database/app_database.h"
#include "core/providers/provider_registry.h"

#include <qcoro/qcorofuture.h>

namespace zq {

// The factory always uses the registry form, so the repository follows whatever database the
// registry holds at each call.
std::unique_ptr<LibraryRepository> LibraryRepository::create(ProviderRegistry& registry)
{
    return std::make_unique<LibraryRepositoryImpl>(registry);
}

// Only a reference is captured, so the database must outlive the repository.
LibraryRepositoryImpl::LibraryRepositoryImpl(db::AppDatabase& database)
    : m_database([&database]() -> db::AppDatabase& { return database; })
{
}

LibraryRepositoryImpl::LibraryRepositoryImpl(ProviderRegistry& registry)
    : m_database([&registry]() -> db::AppDatabase& { return registry.get<db::AppDatabase>(); })
{
}

// Every coroutine touches `this` only before its one await: the caller may drop the repository meanwhile.
// Futures are made outside the await: GCC 12 mishandles capturing temporaries inside co_await.

QCoro::Task<std::vector<db::Category>> LibraryRepositoryImpl::getAllCategories()
{
    // Plain reads go through run; jobs that read and then write use transaction instead.
    auto read = m_database().run([](db::AppDatabase& d) { return d.phraseDao.getAllCategories(); });
    co_return co_await read;
}

QCoro::Task<std::vector<db::Phrase>> LibraryRepositoryImpl::getPhrasesForCategory(qint64 categoryId)
{
    auto read
        = m_database().run([categoryId](db::AppDatabase& d) { return d.phraseDao.getPhrasesForCategory(categoryId); });
    co_return co_await read;
}

QCoro::Task<qint64> LibraryRepositoryImpl::addCategory(QString name)
{
    auto inserted = m_database().transaction([name = std::move(name)](db::AppDatabase& d) {
        const auto& table = d.categories;
        // Appends after the highest sort order. An empty table gives no maximum, so -1 + 1 = 0; a
        // maximum of 4 gives 5.
        const qint64 next = table.maxOf(table.sortOrder).value_or(-1) + 1;
        return d.phraseDao.insertCategory(db::CategoriesCompanion::insert(name, next));
    });
    co_return co_await inserted;
}

QCoro::Task<qint64> LibraryRepositoryImpl::addPhrase(qint64 categoryId, QString content)
{
    auto inserted = m_database().transaction([categoryId, content = std::move(content)](db::AppDatabase& d) {
        const auto& table = d.phrases;
        // The maximum is taken only within this category. For example, category 2 holding orders 0
        // to 3 gives 4, whatever other categories hold.
        const qint64 next
            = table.maxOf(table.sortOrder, table.categoryId.quoted() + QStringLiteral(" = ?"), { categoryId })
                  .value_or(-1)
            + 1;
        return d.phraseDao.insertPhrase(db::PhrasesCompanion::insert(content, categoryId, next));
    });
    co_return co_await inserted;
}

QCoro::Task<> LibraryRepositoryImpl::updatePhraseContent(qint64 phraseId, QString content)
{
    auto written = m_database().run([phraseId, content = std::move(content)](db::AppDatabase& d) {
        db::PhrasesCompanion changes;
        // Only the content is set on the companion passed to updateWhere, which matches rows by
        // id.
        changes.content = content;
        d.phrases.updateWhere(changes, d.phrases.id, phraseId);
    });
    co_await written;
}

QCoro::Task<> LibraryRepositoryImpl::deletePhrase(qint64 phraseId)
{
    auto deleted = m_database().run([phraseId](db::AppDatabase& d) { d.phraseDao.deletePhraseById(phraseId); });
    co_await deleted;
}

QCoro::Task<> LibraryRepositoryImpl::reorderPhrases(std::vector<qint64> phraseIds)
{
    auto written = m_database().transaction([phraseIds = std::move(phraseIds)](db::AppDatabase& d) {
        // Each sort order becomes the id's position in the list: [7, 3] gives phrase 7 order 0 and
        // phrase 3 order 1. Phrases not in the list keep their old order, and the whole loop runs
        // in one transaction.
        for (size_t i = 0; i < phraseIds.size(); ++i) {
            db::PhrasesCompanion changes;
            changes.sortOrder = static_cast<qint64>(i);
            d.phrases.updateWhere(changes, d.phrases.id, phraseIds[i]);
        }
    });
    co_await written;
}

QCoro::Task<> LibraryRepositoryImpl::renameCategory(qint64 categoryId, QString name)
{
    auto written = m_database().run([categoryId, name = std::move(name)](db::AppDatabase& d) {
        // The category is found by scanning every category; an unknown id writes nothing, and
        // copyWith changes only the name.
        for (const auto& category : d.phraseDao.getAllCategories()) {
            if (category.id == categoryId) {
                d.phraseDao.updateCategory(category.copyWith(name));
                return;
            }
        }
    });
    co_await written;
}

QCoro::Task<> LibraryRepositoryImpl::deleteCategory(qint64 categoryId)
{
    // The phrases' category_id declares no reference, so they go here, with the category.
    auto deleted = m_database().transaction([categoryId](db::AppDatabase& d) {
        d.phraseDao.deletePhrasesForCategory(categoryId);
        d.phraseDao.deleteCategoryById(categoryId);
    });
    co_await deleted;
}

} // namespace zq
