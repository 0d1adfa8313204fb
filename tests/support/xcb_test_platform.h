#pragma once

#include <QByteArray>
#include <QGuiApplication>
#include <QLatin1String>
#include <QtGlobal>

namespace zq::test {

/// XTest reaches only real X windows: with a display, this process draws through xcb. Must run before the
/// test main creates the application, so call it from a namespace-scope initializer of the test file:
///     [[maybe_unused]] const bool usesXcb = zq::test::drawThroughXcbWhenDisplayed();
inline bool drawThroughXcbWhenDisplayed()
{
    if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    return true;
}

/// Whether this process's windows are real X windows, the ones XTest input and window reads reach.
inline bool drawsThroughXcb()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") && QGuiApplication::platformName() == QLatin1String("xcb");
}

/// Why a test that needs drawsThroughXcb() skips.
inline constexpr const char* needsXcbDisplay = "needs an X display (run under xvfb-run with scripts/with-wm)";

} // namespace zq::test
