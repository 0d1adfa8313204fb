#pragma once

#include "shared/services/platform/platform_window_drag.h"

#include <optional>

namespace zq::platform {

/// The primary button held, let go or unknown as the test says; places nothing, so Qt's own call does.
class FakeWindowDrag final : public PlatformWindowDrag {
public:
    std::optional<bool> primaryDown = true;

    std::optional<bool> isPrimaryButtonDown() override { return primaryDown; }
    bool placeAheadOfQt(NativeHandle, const NativeWindowRect&) override { return false; }
};

/// Puts a FakeWindowDrag in as the process's one while it lives, then the factory's back.
class ScopedFakeWindowDrag {
public:
    ScopedFakeWindowDrag();
    ~ScopedFakeWindowDrag();
    ScopedFakeWindowDrag(const ScopedFakeWindowDrag&) = delete;
    ScopedFakeWindowDrag& operator=(const ScopedFakeWindowDrag&) = delete;

    FakeWindowDrag* operator->() const { return m_drag; }

private:
    FakeWindowDrag* m_drag;
};

} // namespace zq::platform
