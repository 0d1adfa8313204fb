// The overlay program destroyed while its placement waits on the event loop's own timer, the last thing
// before the process ends: the placement's coroutine must end with the program, not stay suspended on a
// timer that will never fire (the sanitizer build reports such a frame as a leak at exit).
#include "overlay/overlay_app.h"

#include "fake_multi_window_transport.h"
#include "fake_overlay_service.h"

#include "test_support.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using zq::ui::OverlayApp;

TEST(OverlayAppTeardown, DestroyedWhileRetryingEndsItsPlacement)
{
    auto transport = std::make_shared<zq::mw::FakeMultiWindowTransport>();
    zq::platform::FakeOverlayService overlay; // finds no window: every try fails and waits for the next
    const auto tries = [&] {
        int n = 0;
        for (const auto& c : overlay.calls())
            n += c.operation == "preConfigureOverlay";
        return n;
    };
    const nlohmann::ordered_json start = { { "type", "timer" }, { "state", nlohmann::ordered_json::object() } };
    auto app = std::make_unique<OverlayApp>(zq::mw::MultiWindowClient(transport), 3, start, &overlay);
    ASSERT_TRUE(zq::test::waitUntil([&] { return tries() >= 2; }, 10s)) << "the placement never retried";
    ASSERT_LT(tries(), OverlayApp::placementTries) << "the placement ended before the test could catch it waiting";
    const int before = tries();
    app.reset();
    // Nothing runs the event loop from here to the end of the process: a wait still pending now never ends.
    EXPECT_EQ(tries(), before) << "the ended wait let the placement try again inside the destructor";
}

} // namespace
