#pragma once

#include <QLatin1StringView>

namespace zq::mw {

/// The wire names of the multi-window host's protocol. Each call names its channel and method and carries
/// one CBOR argument; "→" gives the answer (null when none is named). A sub-window may aim the per-window
/// calls only at itself; the main window (id 0) at any window.
namespace HostChannel {
    inline constexpr QLatin1StringView control { "control" }; // the calls of HostCall below
    inline constexpr QLatin1StringView message { "message" }; // named messages between windows, relayed
}

namespace HostCall {
    // sub-window → host, the first call of a connection: {token, windowId} → its window's
    // {left, top, width, height, frameless, windowId}; any other first call is refused, the connection closed
    inline constexpr QLatin1StringView hello { "hello" };
    // sub-window → host: null, once its window and page are built; ends the creator's wait
    inline constexpr QLatin1StringView ready { "ready" };
    // main window → host: {arguments (start text), left, top, width, height, frameless (optional)} → the new id
    inline constexpr QLatin1StringView createWindow { "createWindow" };
    // any window → host: null → the ids of the sub-windows that reported ready and are not closing
    inline constexpr QLatin1StringView getAllSubWindowIds { "getAllSubWindowIds" };
    // window → host → target window: {windowId, title}
    inline constexpr QLatin1StringView setTitle { "setTitle" };
    // window → host → target window: {windowId, left, top, width, height} (reals)
    inline constexpr QLatin1StringView setFrame { "setFrame" };
    // window → host → target window: the target's id alone
    inline constexpr QLatin1StringView show { "show" };
    inline constexpr QLatin1StringView hide { "hide" };
    inline constexpr QLatin1StringView close { "close" }; // the target's process ends with its connection
}

/// The map keys of the calls above and of the message channel: a message goes out as its name with
/// {targetWindowId, arguments} and reaches its target as {fromWindowId, arguments}, the sender's id taken
/// from its connection.
namespace HostKey {
    inline constexpr QLatin1StringView token { "token" };
    inline constexpr QLatin1StringView windowId { "windowId" };
    inline constexpr QLatin1StringView title { "title" };
    inline constexpr QLatin1StringView left { "left" };
    inline constexpr QLatin1StringView top { "top" };
    inline constexpr QLatin1StringView width { "width" };
    inline constexpr QLatin1StringView height { "height" };
    inline constexpr QLatin1StringView frameless { "frameless" };
    inline constexpr QLatin1StringView arguments { "arguments" };
    inline constexpr QLatin1StringView targetWindowId { "targetWindowId" };
    inline constexpr QLatin1StringView fromWindowId { "fromWindowId" };
}

/// The framing's own keys: every frame is a CBOR map {type: "call", id, channel, method, argument} or
/// {type: "reply", id, value} / {type: "reply", id, error (a text)}, the reply carrying its call's id.
namespace FrameKey {
    inline constexpr QLatin1StringView type { "type" };
    inline constexpr QLatin1StringView id { "id" };
    inline constexpr QLatin1StringView channel { "channel" };
    inline constexpr QLatin1StringView method { "method" };
    inline constexpr QLatin1StringView argument { "argument" };
    inline constexpr QLatin1StringView value { "value" };
    inline constexpr QLatin1StringView error { "error" };
}

namespace FrameType {
    inline constexpr QLatin1StringView call { "call" };
    inline constexpr QLatin1StringView reply { "reply" };
}

} // namespace zq::mw
