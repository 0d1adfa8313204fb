/*
 * Holds the process's current UrlLauncher in a function-local static that is made the system
 * launcher on first use; setUrlLauncher swaps it out.
 */
#include "shared/services/url_launcher.h"

#include <utility>

namespace zq {

namespace {

    std::unique_ptr<UrlLauncher>& slot()
    {
        static std::unique_ptr<UrlLauncher> launcher = UrlLauncher::system();
        return launcher;
    }

} // namespace

UrlLauncher& urlLauncher() { return *slot(); }

std::unique_ptr<UrlLauncher> setUrlLauncher(std::unique_ptr<UrlLauncher> launcher)
{
    // A null argument puts the system launcher back, so the slot never holds null and
    // urlLauncher() can always dereference it.
    if (!launcher)
        launcher = UrlLauncher::system();
    return std::exchange(slot(), std::move(launcher));
}

} // namespace zq
