/*
 * Runs each service action while a local hook installed through setLogHook is in place, and
 * expects exactly one line, compared by its start. Each row builds its service inside the action,
 * so the service is gone before the previous hook is restored. Restoring the hook after each row
 * keeps the lambda from outliving the lines vector.
 */
#include "shared/services/platform/common/platform_log.h"
#include "shared/services/platform/x11/x11_hotkey_service.h"
#include "shared/services/platform/x11/x11_overlay_service.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using zq::platform::LogHook;

// The X11 services log as the Win32 ones do, through the process-wide hook, with the same texts.
TEST(X11PlatformLog, ServicesWriteThroughThePlatformHook)
{
    const struct {
        const char* name;
        std::function<void()> act;
        std::string expectedStart;
    } rows[] = {
        { "overlay service without a display",
            [] {
                zq::platform::X11OverlayService service(":65000");
                service.getFrame("Zelqorin — Timer");
            },
            "[X11OverlayService] getFrame error: cannot open X display :65000" },
        { "shortcut service with an unknown key",
            [] {
                zq::platform::X11HotkeyService service;
                // A binding whose key name is unknown logs one line that names the key.
                service.updateBindings({ { "hideAll", zq::platform::HotkeyCombo { true, true, false, "nokey" } } });
            },
            "[X11HotkeyService] Unknown key: nokey" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> lines;
        const LogHook previous = zq::platform::setLogHook([&](const std::string& line) { lines.push_back(line); });
        row.act();
        zq::platform::setLogHook(previous);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].substr(0, row.expectedStart.size()), row.expectedStart) << lines[0];
    }
}

} // namespace
