#include "app/feature_directory.h"

#include "core/providers/provider_registry.h"

namespace zq {

void registerFeatures(ProviderRegistry& registry, FeatureDirectory& directory)
{
    Q_UNUSED(registry);
    Q_UNUSED(directory);
}

} // namespace zq
