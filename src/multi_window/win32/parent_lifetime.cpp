/*
 * Binding does nothing here; the host's job object ends its children instead.
 */
#include "multi_window/parent_lifetime.h"

namespace zq::mw {

void ParentLifetime::bind() { }

} // namespace zq::mw
