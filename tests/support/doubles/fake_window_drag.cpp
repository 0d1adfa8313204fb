/*
 * Swaps a FakeWindowDrag in as the platform drag while this object lives, and null afterwards.
 */
#include "fake_window_drag.h"

#include <memory>

namespace zq::platform {

ScopedFakeWindowDrag::ScopedFakeWindowDrag()
{
    auto drag = std::make_unique<FakeWindowDrag>();
    // Taken before the move, which empties drag.
    m_drag = drag.get();
    setPlatformWindowDrag(std::move(drag));
}

ScopedFakeWindowDrag::~ScopedFakeWindowDrag() { setPlatformWindowDrag(nullptr); }

} // namespace zq::platform
