#pragma once

namespace zq {

class ProviderRegistry;

/// Hands each feature what it reaches of another only through a callback: what activating each favourite
/// kind does, and how the library's phrase rows reach the message. Builds no notifier; calling it again
/// changes nothing. `registerFeatures` calls it.
void wireFeatures(ProviderRegistry& registry);

} // namespace zq
