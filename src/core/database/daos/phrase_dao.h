#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace zq::db {

class AppDatabase;
class CategoriesTable;
class PhrasesTable;
struct Category;
struct CategoriesCompanion;
struct Phrase;
struct PhrasesCompanion;

/// Phrase categories ("categories", names unique) and their phrases ("phrases"). One statement per call;
/// worker-only; throws on database errors and opens no transaction of its own. Sort orders, reordering and
/// deleting a category together with its phrases belong to the caller's transaction.
class PhraseDao {
public:
    explicit PhraseDao(AppDatabase& database)
        : m_database(database)
    {
    }

    const CategoriesTable& categories() const;
    const PhrasesTable& phrases() const;

    /// Every category by ascending sort order (equal sort orders in the store's order).
    std::vector<Category> getAllCategories() const;
    /// The phrases of that category by ascending sort order.
    std::vector<Phrase> getPhrasesForCategory(qint64 categoryId) const;
    std::optional<Phrase> getPhraseById(qint64 id) const;
    /// Plain inserts (an existing category name fails on the unique constraint); answer the new row's id.
    qint64 insertCategory(const CategoriesCompanion& companion) const;
    qint64 insertPhrase(const PhrasesCompanion& companion) const;
    /// Rewrites every column but the id from the record; false when no row has that id.
    bool updateCategory(const Category& category) const;
    /// Each answers the number of rows deleted. Deleting a category leaves its phrases.
    int deletePhraseById(qint64 id) const;
    int deleteCategoryById(qint64 id) const;
    int deletePhrasesForCategory(qint64 categoryId) const;

private:
    AppDatabase& m_database;
};

} // namespace zq::db
