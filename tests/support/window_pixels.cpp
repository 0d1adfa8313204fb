/*
 * Reads an X window's pixels into a QImage over a connection of its own, and polls those reads
 * until the picture changes or settles. grab swaps in an error handler that ignores everything,
 * reads, then syncs before restoring the old handler, so errors from a window that vanished
 * mid-read are swallowed. toImage converts X's pixel layout; waitForChange and waitForStill repeat
 * grab with pause between reads, which runs this process's event loop when there is one.
 */
#include "window_pixels.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstring>

namespace zq::test {

namespace {
    // The window may be unmapped or destroyed by its process between the check and the read.
    int ignoreXError(Display*, XErrorEvent*) { return 0; }

    QImage toImage(XImage* image, int depth)
    {
        const int width = image->width;
        const int height = image->height;
        // Depth 32 is a translucent window's visual: keep its alpha so that a change of opacity counts too.
        QImage result(width, height, depth == 32 ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        // 32-bit little-endian pixels are copied whole rows at a time; any other layout goes pixel
        // by pixel through XGetPixel.
        if (image->bits_per_pixel == 32 && image->byte_order == LSBFirst) {
            for (int y = 0; y < height; ++y)
                std::memcpy(result.scanLine(y), image->data + qsizetype(y) * image->bytes_per_line, size_t(width) * 4);
        } else {
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    result.setPixel(x, y, QRgb(XGetPixel(image, x, y)));
        }
        // Without an alpha visual the top byte from X carries no meaning; forcing it opaque, e.g.
        // 0x00102030 to 0xff102030, lets equal pictures compare equal.
        if (depth != 32)
            for (int y = 0; y < height; ++y) {
                auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
                for (int x = 0; x < width; ++x)
                    line[x] |= 0xff000000u;
            }
        return result;
    }
}

QImage WindowPixels::grab(unsigned long window)
{
    Display* display = m_display.display();
    if (!display || !window)
        return {};
    const auto previous = XSetErrorHandler(ignoreXError);
    XWindowAttributes attributes {};
    QImage result;
    // An unmapped or empty window is not read at all, giving a null image.
    if (XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable && attributes.width > 0
        && attributes.height > 0) {
        XImage* image = XGetImage(
            display, window, 0, 0, unsigned(attributes.width), unsigned(attributes.height), AllPlanes, ZPixmap);
        if (image) {
            result = toImage(image, attributes.depth);
            XDestroyImage(image);
        }
    }
    // Errors from the reads above are delivered before the ignoring handler is removed.
    XSync(display, False);
    XSetErrorHandler(previous);
    return result;
}

QImage WindowPixels::grab(const QString& title) { return grab(m_display.findByTitle(title)); }

QImage WindowPixels::waitForChange(unsigned long window, const QImage& previous, std::chrono::milliseconds deadline,
    std::chrono::microseconds interval)
{
    const auto end = Clock::now() + deadline;
    for (;;) {
        QImage now = grab(window);
        // A null read is no change, so a window that vanished keeps the wait going until the
        // deadline.
        if (!now.isNull() && now != previous)
            return now;
        if (Clock::now() >= end)
            return {};
        pause(interval);
    }
}

QImage WindowPixels::waitForStill(unsigned long window, std::chrono::milliseconds quiet,
    std::chrono::milliseconds deadline, Clock::time_point* lastChange)
{
    const auto end = Clock::now() + deadline;
    QImage current;
    Clock::time_point since = Clock::now();
    for (;;) {
        const auto readAt = Clock::now();
        QImage now = grab(window);
        // A null read also counts as a change. With `quiet` 200 ms and a picture unchanged from
        // 1.00 s on, the first read at or after 1.20 s returns it with `lastChange` set to 1.00 s.
        if (now != current) {
            current = now;
            since = readAt;
        } else if (!current.isNull() && readAt - since >= quiet) {
            if (lastChange)
                *lastChange = since;
            return current;
        }
        // The deadline is checked after a read, so one last read happens at the end.
        if (readAt >= end)
            return {};
        pause(std::chrono::milliseconds(5));
    }
}

bool WindowPixels::isUniform(const QImage& image)
{
    if (image.isNull())
        return true;
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != first)
                return false;
    return true;
}

int WindowPixels::brightPixels(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += qGray(image.pixel(x, y)) > 170 ? 1 : 0;
    return n;
}

bool WindowPixels::save(const QImage& image, const QString& path)
{
    return !image.isNull() && QDir().mkpath(QFileInfo(path).absolutePath()) && image.save(path, "PNG");
}

void WindowPixels::pause(std::chrono::microseconds interval)
{
    // Sleeps even without an application, so a benchmark with no event loop still paces its reads.
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    QThread::usleep(static_cast<unsigned long>(interval.count()));
}

} // namespace zq::test
