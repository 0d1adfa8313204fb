#pragma once

#include "shared/repositories/style_repository.h"

#include <functional>

namespace zq {

namespace db {
    class AppDatabase;
}

/// StyleRepository over the style data-access object of the application's database.
class StyleRepositoryImpl final : public StyleRepository {
public:
    /// Works on this one database for the repository's life.
    explicit StyleRepositoryImpl(db::AppDatabase& database);
    /// Asks the registry at each call, so a replaced database (start-up's Retry) is followed.
    explicit StyleRepositoryImpl(ProviderRegistry& registry);

    QCoro::Task<std::optional<OverlayStyle>> loadStyle(QString target) override;
    QCoro::Task<> saveStyle(QString target, OverlayStyle style) override;

private:
    std::function<db::AppDatabase&()> m_database;
};

} // namespace zq
