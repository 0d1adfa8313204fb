#pragma once

#include "features/library/domain/library_repository.h"

#include <functional>

namespace zq {

namespace db {
    class AppDatabase;
}

/// LibraryRepository over the phrase data-access object of the application's database.
class LibraryRepositoryImpl final : public LibraryRepository {
public:
    /// Works on this one database for the repository's life.
    explicit LibraryRepositoryImpl(db::AppDatabase& database);
    /// Asks the registry at each call, so a replaced database is followed.
    explicit LibraryRepositoryImpl(ProviderRegistry& registry);

    QCoro::Task<std::vector<db::Category>> getAllCategories() override;
    QCoro::Task<std::vector<db::Phrase>> getPhrasesForCategory(qint64 categoryId) override;
    QCoro::Task<qint64> addCategory(QString name) override;
    QCoro::Task<qint64> addPhrase(qint64 categoryId, QString content) override;
    QCoro::Task<> updatePhraseContent(qint64 phraseId, QString content) override;
    QCoro::Task<> deletePhrase(qint64 phraseId) override;
    QCoro::Task<> reorderPhrases(std::vector<qint64> phraseIds) override;
    QCoro::Task<> renameCategory(qint64 categoryId, QString name) override;
    QCoro::Task<> deleteCategory(qint64 categoryId) override;

private:
    std::function<db::AppDatabase&()> m_database;
};

} // namespace zq
