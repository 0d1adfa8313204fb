/*
 * Implements PhraseDao over the categories and phrases tables of the AppDatabase. Each method
 * picks one table and issues a single statement through its helpers, so grouping calls, such as
 * removing a category's phrases and then the category, is left to the caller's transaction.
 */
#include "core/database/daos/phrase_dao.h"

#include "core/database/app_database.h"

namespace zq::db {

const CategoriesTable& PhraseDao::categories() const { return m_database.categories; }

const PhrasesTable& PhraseDao::phrases() const { return m_database.phrases; }

std::vector<Category> PhraseDao::getAllCategories() const
{
    const auto& table = categories();
    // Empty filter and binds; the sort-order column is passed as the ORDER BY text.
    return table.select({}, {}, table.sortOrder.quoted());
}

std::vector<Phrase> PhraseDao::getPhrasesForCategory(qint64 categoryId) const
{
    const auto& table = phrases();
    return table.selectWhere(table.categoryId, categoryId, table.sortOrder.quoted());
}

std::optional<Phrase> PhraseDao::getPhraseById(qint64 id) const
{
    const auto& table = phrases();
    return table.selectOne(table.id, id);
}

qint64 PhraseDao::insertCategory(const CategoriesCompanion& companion) const { return categories().insert(companion); }

qint64 PhraseDao::insertPhrase(const PhrasesCompanion& companion) const { return phrases().insert(companion); }

bool PhraseDao::updateCategory(const Category& category) const { return categories().replace(category); }

int PhraseDao::deletePhraseById(qint64 id) const
{
    const auto& table = phrases();
    return table.deleteWhere(table.id, id);
}

int PhraseDao::deleteCategoryById(qint64 id) const
{
    const auto& table = categories();
    // Run deletePhrasesForCategory before this, in the same transaction, when the phrases should
    // go too.
    return table.deleteWhere(table.id, id);
}

int PhraseDao::deletePhrasesForCategory(qint64 categoryId) const
{
    const auto& table = phrases();
    return table.deleteWhere(table.categoryId, categoryId);
}

} // namespace zq::db
