#pragma once

#include "core/database/tables/categories_table.h"
#include "core/database/tables/phrases_table.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <vector>

namespace zq {

class ProviderRegistry;

/// Phrase categories and their phrases in the store. Every operation runs on the database worker and
/// catches nothing: a store error reaches the caller. Sort orders count from 0 within their group.
class LibraryRepository {
public:
    virtual ~LibraryRepository() = default;

    /// Provider factory: a LibraryRepositoryImpl over the registry's current database.
    static std::unique_ptr<LibraryRepository> create(ProviderRegistry& registry);

    /// Every category by ascending sort order.
    virtual QCoro::Task<std::vector<db::Category>> getAllCategories() = 0;
    /// That category's phrases by ascending sort order.
    virtual QCoro::Task<std::vector<db::Phrase>> getPhrasesForCategory(qint64 categoryId) = 0;
    /// Inserts the name as given with the largest category sort order plus one (0 for the first);
    /// answers the new id. A name already stored fails on the unique constraint.
    virtual QCoro::Task<qint64> addCategory(QString name) = 0;
    /// Inserts the phrase with the largest sort order of that category plus one (0 for the first);
    /// answers the new id.
    virtual QCoro::Task<qint64> addPhrase(qint64 categoryId, QString content) = 0;
    /// Sets the content of that phrase alone; no such phrase: nothing is written.
    virtual QCoro::Task<> updatePhraseContent(qint64 phraseId, QString content) = 0;
    virtual QCoro::Task<> deletePhrase(qint64 phraseId) = 0;
    /// In one transaction, the phrase at position i takes sort order i; a failure keeps the old order.
    virtual QCoro::Task<> reorderPhrases(std::vector<qint64> phraseIds) = 0;
    /// Rewrites the category with the new name, its sort order and creation time kept; no such
    /// category: nothing is written.
    virtual QCoro::Task<> renameCategory(qint64 categoryId, QString name) = 0;
    /// In one transaction: the category's phrases, then the category.
    virtual QCoro::Task<> deleteCategory(qint64 categoryId) = 0;
};

} // namespace zq
