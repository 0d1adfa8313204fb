/*
 * Implements DiagramDao by handing each call to the diagram category or diagram table of the
 * AppDatabase it was given. Each method issues one statement through that table's select, insert,
 * replace or delete helpers and returns the helper's answer unchanged; only searchByTitle builds
 * its own WHERE text.
 */
#include "core/database/daos/diagram_dao.h"

#include "core/database/app_database.h"

namespace zq::db {

const DiagramCategoriesTable& DiagramDao::diagramCategories() const { return m_database.diagramCategories; }

const DiagramsTable& DiagramDao::diagrams() const { return m_database.diagrams; }

std::vector<DiagramCategory> DiagramDao::getAllCategories() const
{
    const auto& table = diagramCategories();
    // No filter and no binds; the third argument is the ORDER BY text, so rows come by sort order
    // alone, with no tiebreak.
    return table.select({}, {}, table.sortOrder.quoted());
}

std::vector<Diagram> DiagramDao::getDiagramsForCategory(qint64 categoryId) const
{
    const auto& table = diagrams();
    return table.selectWhere(table.categoryId, categoryId, table.sortOrder.quoted());
}

std::optional<Diagram> DiagramDao::getDiagramById(qint64 id) const
{
    const auto& table = diagrams();
    return table.selectOne(table.id, id);
}

qint64 DiagramDao::insertDiagram(const DiagramsCompanion& companion) const { return diagrams().insert(companion); }

qint64 DiagramDao::insertCategory(const DiagramCategoriesCompanion& companion) const
{
    return diagramCategories().insert(companion);
}

std::vector<Diagram> DiagramDao::searchByTitle(const QString& query) const
{
    // "%" is dropped; "_" and the escape character itself are escaped, so the rest of the query matches
    // literally instead of as a one-character wildcard.
    QString literal;
    literal.reserve(query.size());
    for (const QChar c : query) {
        if (c == QLatin1Char('%'))
            continue;
        // For the query "a_b%" the loop yields "a\_b" and the bound pattern is "%a\_b%", so only
        // titles containing the three characters a, _, b in a row match.
        if (c == QLatin1Char('_') || c == QLatin1Char('\\'))
            literal += QLatin1Char('\\');
        literal += c;
    }
    const auto& table = diagrams();
    // The ESCAPE clause is what gives the added backslashes their meaning; without it "\_" would
    // be a plain backslash followed by a one-character wildcard.
    return table.select(table.title.quoted() + QLatin1String(" LIKE ? ESCAPE '\\'"),
        { QLatin1Char('%') + literal + QLatin1Char('%') }, {}, searchLimit);
}

bool DiagramDao::updateCategory(const DiagramCategory& category) const { return diagramCategories().replace(category); }

bool DiagramDao::updateDiagram(const Diagram& diagram) const { return diagrams().replace(diagram); }

int DiagramDao::deleteCategoryById(qint64 id) const
{
    const auto& table = diagramCategories();
    return table.deleteWhere(table.id, id);
}

int DiagramDao::deleteDiagramsForCategory(qint64 categoryId) const
{
    const auto& table = diagrams();
    return table.deleteWhere(table.categoryId, categoryId);
}

int DiagramDao::deleteDiagramById(qint64 id) const
{
    const auto& table = diagrams();
    return table.deleteWhere(table.id, id);
}

} // namespace zq::db
