#pragma once

#include "shared/services/platform/platform_window_drag.h"

#include <cstdint>

namespace zq::platform {

/// Works over Qt's own X connection, so the answers are for the display this process's events come from;
/// nothing is known and nothing placed when Qt draws elsewhere (offscreen, another display server).
class X11WindowDrag final : public PlatformWindowDrag {
public:
    std::optional<bool> isPrimaryButtonDown() override;
    bool placeAheadOfQt(NativeHandle window, const NativeWindowRect& rect) override;
    void cancelHandedDrag(NativeHandle window) override;

private:
    std::uint32_t m_moveResize = 0;
};

} // namespace zq::platform
