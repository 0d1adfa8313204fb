/*
 * Checks that key names map to X11 keysyms, with page up and page down going to the Prior and Next
 * keysyms. It also checks that every name listed by the hotkey binding model maps to some keysym,
 * and that names outside the table, such as f13 and an upper-case letter, map to none.
 */
#include "core/models/hotkey_binding.h"
#include "shared/services/platform/x11/x11_hotkey_service.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

namespace {

TEST(X11HotkeyKeys, KeyNamesMapToKeysyms)
{
    struct Row {
        const char* name;
        int keysym;
    } rows[] = {
        { "a", XK_a },
        { "z", XK_z },
        { "0", XK_0 },
        { "9", XK_9 },
        { "f1", XK_F1 },
        { "f12", XK_F12 },
        { "space", XK_space },
        { "tab", XK_Tab },
        { "enter", XK_Return },
        { "delete", XK_Delete },
        { "insert", XK_Insert },
        { "home", XK_Home },
        { "end", XK_End },
        { "pageup", XK_Prior },
        { "pagedown", XK_Next },
    };
    for (const auto& r : rows)
        EXPECT_EQ(zq::platform::X11HotkeyService::keysymFor(r.name), r.keysym) << r.name;
    for (const QString& name : zq::HotkeyBinding::keyNames())
        EXPECT_TRUE(zq::platform::X11HotkeyService::keysymFor(name.toStdString())) << name.toStdString();
    EXPECT_FALSE(zq::platform::X11HotkeyService::keysymFor("f13"));
    EXPECT_FALSE(zq::platform::X11HotkeyService::keysymFor("Q"));
}

} // namespace
