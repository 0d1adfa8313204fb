#pragma once

#include "multi_window/multi_window_clock.h"

namespace zq {

/// Time as the window service sees it: the multi-window facility's clock, a monotonic "now" and one-shot
/// callbacks on the event loop. Tests give a FakeWindowServiceClock, so the 10 s ready wait and the editor's
/// polling need no real waiting.
using WindowServiceClock = mw::MultiWindowClock;

} // namespace zq
