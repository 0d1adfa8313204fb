/*
 * Keeps one X connection of its own and walks the window tree depth first, matching windows by
 * their UTF-8 _NET_WM_NAME, and reads 32-bit window properties. Each public lookup swaps in an
 * error handler that ignores everything; a scope guard syncs the connection and restores the old
 * handler on every return, so errors about windows that vanished mid-walk arrive while they are
 * still ignored.
 */
#include "x11_test_display.h"

#include <QScopeGuard>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace zq::test {

namespace {
    // Other processes create and destroy windows while a test walks the tree; Xlib's default handler would
    // end the test process on the first vanished window.
    int ignoreXError(Display*, XErrorEvent*) { return 0; }
}

// XOpenDisplay with no name uses $DISPLAY; on failure the pointer stays null, which isOpen reports
// and each member checks.
X11TestDisplay::X11TestDisplay()
    : m_display(XOpenDisplay(nullptr))
{
}

X11TestDisplay::~X11TestDisplay()
{
    if (m_display)
        XCloseDisplay(m_display);
}

unsigned long X11TestDisplay::findByTitle(const QString& title)
{
    if (!m_display)
        return 0;
    const auto previous = XSetErrorHandler(ignoreXError);
    const auto restore = qScopeGuard([this, previous] {
        XSync(m_display, False);
        XSetErrorHandler(previous);
    });
    return search(m_display, DefaultRootWindow(m_display), title.toUtf8(), false);
}

unsigned long X11TestDisplay::findViewable(Display* display, const QString& title)
{
    const auto previous = XSetErrorHandler(ignoreXError);
    const auto restore = qScopeGuard([display, previous] {
        XSync(display, False);
        XSetErrorHandler(previous);
    });
    return search(display, DefaultRootWindow(display), title.toUtf8(), true);
}

std::optional<X11WindowInfo> X11TestDisplay::find(const QString& title)
{
    const Window w = findByTitle(title);
    if (!w)
        return std::nullopt;
    // findByTitle has already restored the old handler, so the attribute read needs its own guard.
    const auto previous = XSetErrorHandler(ignoreXError);
    const auto restore = qScopeGuard([this, previous] {
        XSync(m_display, False);
        XSetErrorHandler(previous);
    });
    XWindowAttributes attributes {};
    if (!XGetWindowAttributes(m_display, w, &attributes))
        return std::nullopt;
    int x = 0;
    int y = 0;
    Window child = 0;
    // Translating the origin gives root coordinates; a reparented client's own x and y are
    // relative to its frame.
    XTranslateCoordinates(m_display, w, DefaultRootWindow(m_display), 0, 0, &x, &y, &child);
    return X11WindowInfo { w, QRect(x, y, attributes.width, attributes.height), attributes.map_state == IsViewable };
}

std::vector<long> X11TestDisplay::property32(unsigned long window, const char* property, unsigned long type)
{
    return property32(m_display, window, property, type);
}

std::vector<long> X11TestDisplay::property32(
    Display* display, unsigned long window, const char* property, unsigned long type)
{
    std::vector<long> values;
    if (!display)
        return values;
    const auto previous = XSetErrorHandler(ignoreXError);
    const auto restore = qScopeGuard([display, previous] {
        XSync(display, False);
        XSetErrorHandler(previous);
    });
    Atom actual = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // Reads at most 64 items (the length counts 32-bit units); the type must match `type`, or
    // AnyPropertyType is passed to take any.
    if (XGetWindowProperty(display, window, XInternAtom(display, property, False), 0, 64, False, type, &actual, &format,
            &count, &after, &data)
            == Success
        && data) {
        if (format == 32)
            values.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + count);
        XFree(data);
    }
    return values;
}

QByteArray X11TestDisplay::nameOf(Display* display, unsigned long window)
{
    const Atom netWmName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    QByteArray name;
    // Up to 1024 32-bit units, 4096 bytes; only a UTF8_STRING of format 8 counts, so a window
    // titled only through WM_NAME is never found.
    if (XGetWindowProperty(display, window, netWmName, 0, 1024, False, utf8, &type, &format, &count, &after, &data)
            == Success
        && data) {
        if (type == utf8 && format == 8)
            name = QByteArray(reinterpret_cast<const char*>(data), int(count));
        XFree(data);
    }
    return name;
}

unsigned long X11TestDisplay::search(Display* display, unsigned long window, const QByteArray& title, bool viewableOnly)
{
    // A window is tested before its children, so the first match in depth-first order wins.
    if (nameOf(display, window) == title) {
        XWindowAttributes attributes {};
        if (!viewableOnly || (XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable))
            return window;
    }
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    // A window destroyed during the walk makes XQueryTree fail, and its branch yields 0.
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return 0;
    unsigned long found = 0;
    // Stops at the first child branch that finds a match.
    for (unsigned int i = 0; i < count && !found; ++i)
        found = search(display, children[i], title, viewableOnly);
    if (children)
        XFree(children);
    return found;
}

} // namespace zq::test
