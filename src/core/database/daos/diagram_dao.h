#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace zq::db {

class AppDatabase;
class DiagramCategoriesTable;
class DiagramsTable;
struct Diagram;
struct DiagramCategory;
struct DiagramCategoriesCompanion;
struct DiagramsCompanion;

/// Diagram categories ("diagram_categories", names may repeat) and their diagrams ("diagrams"). One
/// statement per call; worker-only; throws on database errors and opens no transaction of its own.
class DiagramDao {
public:
    /// Most rows `searchByTitle` answers.
    static constexpr int searchLimit = 10;

    explicit DiagramDao(AppDatabase& database)
        : m_database(database)
    {
    }

    const DiagramCategoriesTable& diagramCategories() const;
    const DiagramsTable& diagrams() const;

    /// Every category by ascending sort order (equal sort orders in the store's order).
    std::vector<DiagramCategory> getAllCategories() const;
    /// The diagrams of that category by ascending sort order.
    std::vector<Diagram> getDiagramsForCategory(qint64 categoryId) const;
    std::optional<Diagram> getDiagramById(qint64 id) const;
    /// Plain inserts; answer the new row's id.
    qint64 insertDiagram(const DiagramsCompanion& companion) const;
    qint64 insertCategory(const DiagramCategoriesCompanion& companion) const;
    /// At most 10 diagrams whose title contains `query` with every "%" removed, in the store's order. The
    /// rest of the text matches literally ("_" and "\" are no wildcards); case is ignored for A-Z only.
    /// The query is not trimmed.
    std::vector<Diagram> searchByTitle(const QString& query) const;
    /// Rewrite every column but the id from the record; false when no row has that id.
    bool updateCategory(const DiagramCategory& category) const;
    bool updateDiagram(const Diagram& diagram) const;
    /// Each answers the number of rows deleted. Deleting a category leaves its diagrams.
    int deleteCategoryById(qint64 id) const;
    int deleteDiagramsForCategory(qint64 categoryId) const;
    int deleteDiagramById(qint64 id) const;

private:
    AppDatabase& m_database;
};

} // namespace zq::db
