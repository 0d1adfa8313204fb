#pragma once

#include "multi_window/multi_window_client.h"

#include <nlohmann/json.hpp>

#include <functional>

class QWidget;

namespace zq::mw {

/// Everything a sub-window's program starts from.
struct SubWindowContext {
    /// This window's client (copies share the connection and the one message handler).
    MultiWindowClient client;
    /// The id from the command line (0 when it was missing or not a number; the host then refuses every
    /// window command for 0, since it knows this process by its connection).
    int windowId = 0;
    /// The decoded start object (an empty object when it did not decode).
    nlohmann::ordered_json startObject;
    /// The process's top-level widget: its hidden native window already exists, at the creation frame.
    /// The program fills it (e.g. with a layout); the runtime owns it and applies the host's title, frame,
    /// show and hide commands to it.
    QWidget* window = nullptr;
};

/// Starts a sub-window's program (the overlay window program, the board editor). Called once, on the
/// event loop, after the native window exists and before the host is told the window is ready; it must
/// not block. What it creates should be parented to `context.window` or otherwise owned by it.
using SubWindowProgram = std::function<void(const SubWindowContext& context)>;

} // namespace zq::mw
