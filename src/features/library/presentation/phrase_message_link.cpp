/*
 * Creates a PhraseMessageLink with its default callbacks; the registry goes unused.
 */
#include "features/library/presentation/phrase_message_link.h"

namespace zq {

std::unique_ptr<PhraseMessageLink> PhraseMessageLink::create(ProviderRegistry&)
{
    return std::make_unique<PhraseMessageLink>();
}

} // namespace zq
