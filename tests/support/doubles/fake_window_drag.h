#pragma once

#include "shared/services/platform/platform_window_drag.h"

#include <optional>

namespace zq::platform {

/// The primary button held, let go or unknown as the test says; places nothing, so Qt's own call does;
/// counts the questions and the drops.
class FakeWindowDrag final : public PlatformWindowDrag {
public:
    std::optional<bool> primaryDown = true;
    int asked = 0;
    int cancels = 0;

    std::optional<bool> isPrimaryButtonDown() override
    {
        ++asked;
        return primaryDown;
    }
    bool placeAheadOfQt(NativeHandle, const NativeWindowRect&) override { return false; }
    void cancelHandedDrag(NativeHandle) override { ++cancels; }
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
