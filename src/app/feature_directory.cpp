/*
 * Creates a directory and lets registerFeatures fill it. Overlay kinds map to getters that run
 * only on lookup, so a feature is reached only when first asked for.
 */
#include "app/feature_directory.h"

namespace zq {

std::unique_ptr<FeatureDirectory> FeatureDirectory::create(ProviderRegistry& registry)
{
    auto directory = std::make_unique<FeatureDirectory>();
    registerFeatures(registry, *directory);
    return directory;
}

OverlayFeature* FeatureDirectory::overlayFeature(const QString& kind) const
{
    const auto it = m_overlayFeatures.constFind(kind);
    // An empty getter counts as no owner, just like a kind that was never set.
    return it == m_overlayFeatures.constEnd() || !*it ? nullptr : (*it)();
}

void FeatureDirectory::setOverlayFeature(const QString& kind, std::function<OverlayFeature*()> get)
{
    m_overlayFeatures.insert(kind, std::move(get));
}

} // namespace zq
