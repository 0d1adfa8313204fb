/*
 * The shared registry is built on first call and disposed at program exit.
 */
#include "core/providers/provider_registry.h"

namespace zq {

ProviderRegistry& ProviderRegistry::instance()
{
    static ProviderRegistry registry;
    return registry;
}

} // namespace zq
