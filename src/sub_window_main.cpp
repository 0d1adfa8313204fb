// The sub-window program: an overlay or the board editor, started by the main window's multi-window host.
// Linked on its own so that it carries only what those windows draw.
#include "app/window_entry.h"
#include "multi_window/sub_window_arguments.h"

#include <cstdio>

int main(int argc, char** argv)
{
    zq::preferQtEventDispatcher();
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (!zq::mw::SubWindowArguments::isSubWindow(arguments)) {
        std::fputs("zelqorin-window: this program is started by zelqorin for its overlays and editor\n", stderr);
        return 2;
    }
    return zq::runSubWindow(argc, argv, arguments);
}
