/*
 * Uses a display name that is expected to have no server, so each overlay operation fails on its
 * own when called. The log is collected through LogCapture, and the test expects exactly one line
 * per operation, in call order.
 */
#include "shared/services/platform/x11/x11_overlay_service.h"

#include "test_support.h"

#include <gtest/gtest.h>

using zq::platform::OverlayRect;
using zq::platform::X11OverlayService;

// Without a display every operation fails on its own, logs once under its name and answers neutrally.
TEST(X11OverlayServiceWithoutDisplay, EveryOperationLogsAndAnswersNeutrally)
{
    zq::test::LogCapture capture;
    X11OverlayService service(":65000");
    EXPECT_FALSE(service.preConfigureOverlay("Zelqorin — Timer"));
    EXPECT_EQ(service.getFrame("Zelqorin — Timer"), std::nullopt);
    service.beginDrag("Zelqorin — Timer");
    service.resize("Zelqorin — Timer", false, 5, 5);
    EXPECT_TRUE(service.isRectOnScreen(OverlayRect { 0, 0, 10, 10 }));

    const QStringList lines = capture.lines();
    const QStringList operations { "preConfigureOverlay", "getFrame", "beginDrag", "resize", "isRectOnScreen" };
    ASSERT_EQ(lines.size(), operations.size()) << lines.join('\n').toStdString();
    // Only the start of each line is compared, so any detail the display error adds after the
    // display name is ignored.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(operations[i].toStdString());
        EXPECT_TRUE(lines[i].startsWith(
            QStringLiteral("[X11OverlayService] %1 error: cannot open X display :65000").arg(operations[i])))
            << lines[i].toStdString();
    }
}
