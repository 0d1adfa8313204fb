#include "app/window_entry.h"

namespace zq {

// Qt has only its own event dispatcher here, and a variable set for nothing would reach every child.
void preferQtEventDispatcher() { }

} // namespace zq
