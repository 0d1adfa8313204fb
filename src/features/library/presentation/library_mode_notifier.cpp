/*
 * Binds the stored-mode base to the library mode, starting as phrases; setMode switches and stores
 * through the base, while hydrateMode only switches.
 */
#include "features/library/presentation/library_mode_notifier.h"

namespace zq {

LibraryModeNotifier::LibraryModeNotifier(ProviderRegistry& registry, QObject* parent)
    : QObject(parent)
    , StoredModeNotifier(registry, LibraryMode::phrases)
{
}

void LibraryModeNotifier::setMode(LibraryMode mode) { switchAndStore(mode); }

void LibraryModeNotifier::hydrateMode() { setState(LibraryMode::diagrams); }

} // namespace zq

#include "moc_library_mode_notifier.cpp"
