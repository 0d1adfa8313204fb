#pragma once

#include "core/database/tables/diagram_categories_table.h"
#include "core/database/tables/diagrams_table.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <vector>

namespace zq {

class ProviderRegistry;

/// Diagram categories and their diagrams in the store. Every operation runs on the database worker and
/// catches nothing: a store error reaches the caller. Names, titles and FEN texts are not checked here.
/// A new row takes the largest sort order of its group plus one (0 for the first); nothing renumbers.
class DiagramRepository {
public:
    virtual ~DiagramRepository() = default;

    /// Provider factory: a DiagramRepositoryImpl over the registry's current database.
    static std::unique_ptr<DiagramRepository> create(ProviderRegistry& registry);

    /// Every category by ascending sort order.
    virtual QCoro::Task<std::vector<db::DiagramCategory>> getAllCategories() = 0;
    /// That category's diagrams by ascending sort order.
    virtual QCoro::Task<std::vector<db::Diagram>> getDiagramsForCategory(qint64 categoryId) = 0;
    /// Inserts the name exactly as given, after every category; answers the new id.
    virtual QCoro::Task<qint64> addCategory(QString name) = 0;
    /// Rewrites that category with the new name, every other column kept; no such category: nothing written.
    virtual QCoro::Task<> renameCategory(qint64 categoryId, QString name) = 0;
    /// In one transaction: the category's diagrams, then the category. A failure keeps both.
    virtual QCoro::Task<> deleteCategory(qint64 categoryId) = 0;
    /// Inserts a diagram at the end of that category; answers the new id. Not built in, not modified.
    virtual QCoro::Task<qint64> addDiagram(qint64 categoryId, QString fen, QString title, QString description = {},
        QString highlights = QStringLiteral("[]"), QString arrows = QStringLiteral("[]"), bool orientation = true)
        = 0;
    /// Rewrites every column of the row with that id; a row with a built-in id is stored as modified.
    virtual QCoro::Task<> updateDiagram(db::Diagram diagram) = 0;
    virtual QCoro::Task<> deleteDiagram(qint64 diagramId) = 0;
    /// At most 10 diagrams of any category whose title contains the query without its "%" characters.
    virtual QCoro::Task<std::vector<db::Diagram>> searchDiagrams(QString query) = 0;
};

} // namespace zq
