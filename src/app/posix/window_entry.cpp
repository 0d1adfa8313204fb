/*
 * Sets QT_NO_GLIB to 1 unless the environment already sets it.
 */
#include "app/window_entry.h"

namespace zq {

void preferQtEventDispatcher()
{
    if (!qEnvironmentVariableIsSet("QT_NO_GLIB"))
        qputenv("QT_NO_GLIB", "1");
}

} // namespace zq
