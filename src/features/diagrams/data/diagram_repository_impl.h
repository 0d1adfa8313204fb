#pragma once

#include "features/diagrams/domain/diagram_repository.h"

#include <functional>

namespace zq {

namespace db {
    class AppDatabase;
}

/// DiagramRepository over the diagram data-access object of the application's database.
class DiagramRepositoryImpl final : public DiagramRepository {
public:
    /// Works on this one database for the repository's life.
    explicit DiagramRepositoryImpl(db::AppDatabase& database);
    /// Asks the registry at each call, so a replaced database is followed.
    explicit DiagramRepositoryImpl(ProviderRegistry& registry);

    QCoro::Task<std::vector<db::DiagramCategory>> getAllCategories() override;
    QCoro::Task<std::vector<db::Diagram>> getDiagramsForCategory(qint64 categoryId) override;
    QCoro::Task<qint64> addCategory(QString name) override;
    QCoro::Task<> renameCategory(qint64 categoryId, QString name) override;
    QCoro::Task<> deleteCategory(qint64 categoryId) override;
    QCoro::Task<qint64> addDiagram(qint64 categoryId, QString fen, QString title, QString description = {},
        QString highlights = QStringLiteral("[]"), QString arrows = QStringLiteral("[]"),
        bool orientation = true) override;
    QCoro::Task<> updateDiagram(db::Diagram diagram) override;
    QCoro::Task<> deleteDiagram(qint64 diagramId) override;
    QCoro::Task<std::vector<db::Diagram>> searchDiagrams(QString query) override;

private:
    std::function<db::AppDatabase&()> m_database;
};

} // namespace zq
