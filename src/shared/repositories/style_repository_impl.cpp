#include "shared/repositories/style_repository_impl.h"

#include "core/database/app_database.h"
#include "core/providers/provider_registry.h"

#include <qcoro/qcorofuture.h>

namespace zq {

std::unique_ptr<StyleRepository> StyleRepository::create(ProviderRegistry& registry)
{
    return std::make_unique<StyleRepositoryImpl>(registry);
}

StyleRepositoryImpl::StyleRepositoryImpl(db::AppDatabase& database)
    : m_database([&database]() -> db::AppDatabase& { return database; })
{
}

StyleRepositoryImpl::StyleRepositoryImpl(ProviderRegistry& registry)
    : m_database([&registry]() -> db::AppDatabase& { return registry.get<db::AppDatabase>(); })
{
}

// Both coroutines touch `this` only before their one await: the caller may drop the repository meanwhile.

QCoro::Task<std::optional<OverlayStyle>> StyleRepositoryImpl::loadStyle(QString target)
{
    // Futures are made outside the await: GCC 12 mishandles capturing temporaries inside co_await.
    auto read
        = m_database().run([target = std::move(target)](db::AppDatabase& d) { return d.styleDao.getStyleFor(target); });
    auto row = co_await read;
    if (!row)
        co_return std::nullopt;
    co_return OverlayStyle { row->fontFamily, row->fontSize, row->color, row->opacity };
}

QCoro::Task<> StyleRepositoryImpl::saveStyle(QString target, OverlayStyle style)
{
    auto companion = db::StyleConfigsCompanion::insert(
        std::move(target), std::move(style.fontFamily), style.fontSize, std::move(style.color), style.opacity);
    auto written = m_database().run(
        [companion = std::move(companion)](db::AppDatabase& d) { d.styleDao.upsertStyle(companion); });
    co_await written;
}

} // namespace zq
