/*
 * Implements the diagram repository over the app database: each method builds one job, hands it to
 * the database's run or transaction, and awaits the future the result comes back in. The database
 * comes from a stored accessor, either a fixed reference or a registry lookup made as each job is
 * queued. Inserts compute the next sort order inside their transaction; deleting a category takes
 * its diagrams with it.
 */
#include "features/diagrams/data/diagram_repository_impl.h"

#include "core/database/app_database.h"
#include "core/providers/provider_registry.h"

#include <qcoro/qcorofuture.h>

namespace zq {

std::unique_ptr<DiagramRepository> DiagramRepository::create(ProviderRegistry& registry)
{
    return std::make_unique<DiagramRepositoryImpl>(registry);
}

// The reference is captured as is, so the database must outlive this repository.
DiagramRepositoryImpl::DiagramRepositoryImpl(db::AppDatabase& database)
    : m_database([&database]() -> db::AppDatabase& { return database; })
{
}

// The lookup is deferred: the registry is asked for the database at each call, not at
// construction.
DiagramRepositoryImpl::DiagramRepositoryImpl(ProviderRegistry& registry)
    : m_database([&registry]() -> db::AppDatabase& { return registry.get<db::AppDatabase>(); })
{
}

// Every coroutine touches `this` only before its one await: the caller may drop the repository meanwhile.
// Futures are made outside the await: GCC 12 mishandles capturing temporaries inside co_await.

QCoro::Task<std::vector<db::DiagramCategory>> DiagramRepositoryImpl::getAllCategories()
{
    auto read = m_database().run([](db::AppDatabase& d) { return d.diagramDao.getAllCategories(); });
    co_return co_await read;
}

QCoro::Task<std::vector<db::Diagram>> DiagramRepositoryImpl::getDiagramsForCategory(qint64 categoryId)
{
    auto read = m_database().run(
        [categoryId](db::AppDatabase& d) { return d.diagramDao.getDiagramsForCategory(categoryId); });
    co_return co_await read;
}

// The largest sort order is read in the same job as the insert, so two additions cannot take one value.

QCoro::Task<qint64> DiagramRepositoryImpl::addCategory(QString name)
{
    auto inserted = m_database().transaction([name = std::move(name)](db::AppDatabase& d) {
        const auto& table = d.diagramCategories;
        // An empty table has no maximum, so the first category gets 0; otherwise max + 1, for
        // example max 4 gives 5.
        const qint64 next = table.maxOf(table.sortOrder).value_or(-1) + 1;
        return d.diagramDao.insertCategory(db::DiagramCategoriesCompanion::insert(name, next));
    });
    co_return co_await inserted;
}

QCoro::Task<> DiagramRepositoryImpl::renameCategory(qint64 categoryId, QString name)
{
    auto written = m_database().run([categoryId, name = std::move(name)](db::AppDatabase& d) {
        // Finds the row by scanning every category, then rewrites it with the new name; an unknown
        // id writes nothing and raises no error.
        for (const auto& category : d.diagramDao.getAllCategories()) {
            if (category.id == categoryId) {
                d.diagramDao.updateCategory(category.copyWith(name));
                return;
            }
        }
    });
    co_await written;
}

QCoro::Task<> DiagramRepositoryImpl::deleteCategory(qint64 categoryId)
{
    // The diagrams' category_id declares no reference, so they go here, with the category.
    auto deleted = m_database().transaction([categoryId](db::AppDatabase& d) {
        // The diagrams go before their category, both within one transaction, so the two deletions
        // succeed or fail together.
        d.diagramDao.deleteDiagramsForCategory(categoryId);
        d.diagramDao.deleteCategoryById(categoryId);
    });
    co_await deleted;
}

QCoro::Task<qint64> DiagramRepositoryImpl::addDiagram(qint64 categoryId, QString fen, QString title,
    QString description, QString highlights, QString arrows, bool orientation)
{
    auto inserted = m_database().transaction([categoryId, fen = std::move(fen), title = std::move(title),
                                                 description = std::move(description),
                                                 highlights = std::move(highlights), arrows = std::move(arrows),
                                                 orientation](db::AppDatabase& d) {
        const auto& table = d.diagrams;
        // The maximum is taken only over rows with this category_id, so each category numbers its
        // own diagrams from 0.
        const qint64 next
            = table.maxOf(table.sortOrder, table.categoryId.quoted() + QStringLiteral(" = ?"), { categoryId }).value_or(-1)
            + 1;
        // The companion's argument order differs from this method's: title comes before fen.
        return d.diagramDao.insertDiagram(db::DiagramsCompanion::insert(
            categoryId, title, fen, description, highlights, arrows, orientation, {}, next));
    });
    co_return co_await inserted;
}

QCoro::Task<> DiagramRepositoryImpl::updateDiagram(db::Diagram diagram)
{
    // An edited reference diagram is marked on every write, whatever changed.
    if (diagram.builtinId)
        diagram.isModified = true;
    auto written = m_database().run([diagram = std::move(diagram)](db::AppDatabase& d) {
        d.diagramDao.updateDiagram(diagram);
    });
    co_await written;
}

QCoro::Task<> DiagramRepositoryImpl::deleteDiagram(qint64 diagramId)
{
    auto deleted = m_database().run([diagramId](db::AppDatabase& d) { d.diagramDao.deleteDiagramById(diagramId); });
    co_await deleted;
}

QCoro::Task<std::vector<db::Diagram>> DiagramRepositoryImpl::searchDiagrams(QString query)
{
    // Matches on the title only, by whatever rule searchByTitle applies.
    auto read = m_database().run([query = std::move(query)](db::AppDatabase& d) { return d.diagramDao.searchByTitle(query); });
    co_return co_await read;
}

} // namespace zq
