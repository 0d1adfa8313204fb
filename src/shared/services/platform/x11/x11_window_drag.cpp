/*
 * Works on Qt's own xcb connection rather than a separate one, so its requests are ordered with
 * Qt's. It reports whether the first mouse button is down, places a window before Qt hands a drag
 * to the window manager, and asks the window manager to cancel a move-resize. Each call gives up
 * quietly when Qt runs without a usable X11 connection.
 */
#include "shared/services/platform/x11/x11_window_drag.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace zq::platform {

namespace {
    xcb_connection_t* qtConnection()
    {
        // Null when there is no QGuiApplication, when Qt is not on X11, or when the connection has
        // already failed.
        auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
        return connection && !xcb_connection_has_error(connection) ? connection : nullptr;
    }
}

std::optional<bool> X11WindowDrag::isPrimaryButtonDown()
{
    xcb_connection_t* connection = qtConnection();
    if (!connection)
        return std::nullopt;
    // The first screen's root is enough for the query.
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen)
        return std::nullopt;
    // The mask is the server's, whatever screen the pointer is on.
    const std::unique_ptr<xcb_query_pointer_reply_t, decltype(&std::free)> reply(
        xcb_query_pointer_reply(connection, xcb_query_pointer(connection, screen->root), nullptr), &std::free);
    if (!reply)
        return std::nullopt;
    // Only the first button counts; other buttons held at the same time do not change the answer.
    return (reply->mask & XCB_BUTTON_MASK_1) != 0;
}

bool X11WindowDrag::placeAheadOfQt(NativeHandle window, const NativeWindowRect& rect)
{
    xcb_connection_t* connection = qtConnection();
    if (!connection || window == 0 || rect.width <= 0 || rect.height <= 0)
        return false;
    // Sent before Qt's request to the window manager on the same connection, so the manager places the window
    // first and then starts from the place.
    const std::uint16_t mask
        = XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT;
    // The casts keep the bit pattern of a negative x or y, which the server reads back as signed.
    const std::uint32_t values[]
        = { std::uint32_t(rect.x), std::uint32_t(rect.y), std::uint32_t(rect.width), std::uint32_t(rect.height) };
    xcb_configure_window(connection, xcb_window_t(window), mask, values);
    return true;
}

void X11WindowDrag::cancelHandedDrag(NativeHandle window)
{
    xcb_connection_t* connection = qtConnection();
    if (!connection || window == 0)
        return;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen)
        return;
    // The atom is looked up once and cached in m_moveResize. If the lookup fails nothing is sent,
    // and the next call tries again.
    if (!m_moveResize) {
        static constexpr char name[] = "_NET_WM_MOVERESIZE";
        const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
            xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr),
            &std::free);
        if (!atom)
            return;
        m_moveResize = atom->atom;
    }
    constexpr std::uint32_t cancel = 11; // _NET_WM_MOVERESIZE_CANCEL
    xcb_client_message_event_t event {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = xcb_window_t(window);
    event.type = m_moveResize;
    // The event is zero-initialised, so only the action slot is set and the other data words stay
    // 0.
    event.data.data32[2] = cancel;
    xcb_send_event(connection, 0, screen->root,
        XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
        reinterpret_cast<const char*>(&event));
    // No reply is awaited, so the flush makes the cancel leave at once instead of waiting for Qt's
    // next flush.
    xcb_flush(connection);
}

} // namespace zq::platform
