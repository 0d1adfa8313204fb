#pragma once

#include "x11_test_display.h"

#include <QImage>
#include <QString>

#include <chrono>

namespace zq::test {

/// Reads what an X window shows, from a connection of its own, so a test or a benchmark can see when a
/// window of another process has repainted. Waits spin this process's event loop between reads (when it
/// has one), so a main window living in the same process keeps working meanwhile.
class WindowPixels {
public:
    using Clock = std::chrono::steady_clock;

    WindowPixels() = default;
    WindowPixels(const WindowPixels&) = delete;
    WindowPixels& operator=(const WindowPixels&) = delete;

    bool isOpen() const { return m_display.isOpen(); }
    X11TestDisplay& display() { return m_display; }

    /// The window's pixels as the screen shows them; a null image when it is not viewable, gone, or not
    /// wholly on the screen.
    QImage grab(unsigned long window);
    /// The same for the window with exactly this title.
    QImage grab(const QString& title);

    /// Reads every `interval` until the image differs from `previous` (a null `previous` waits for any
    /// image); that image, or a null one at the deadline.
    QImage waitForChange(unsigned long window, const QImage& previous, std::chrono::milliseconds deadline,
        std::chrono::microseconds interval = std::chrono::milliseconds(1));
    /// Reads until an image has stayed the same for `quiet`; that image, or a null one at the deadline.
    /// `lastChange` (when given) is set to the moment that image was first read.
    QImage waitForStill(unsigned long window, std::chrono::milliseconds quiet, std::chrono::milliseconds deadline,
        Clock::time_point* lastChange = nullptr);

    /// Whether every pixel has one colour (a window mapped but not yet painted); true for a null image.
    static bool isUniform(const QImage& image);
    /// How many pixels are bright (grey above 170): text or an icon drawn on the dark theme.
    static int brightPixels(const QImage& image);
    /// Saves the image as a PNG, making the folder; false when it could not.
    static bool save(const QImage& image, const QString& path);

private:
    void pause(std::chrono::microseconds interval);

    X11TestDisplay m_display;
};

} // namespace zq::test
