#pragma once

#include "multi_window/multi_window_transport.h"
#include "multi_window/window_controller.h"

#include <QCborMap>
#include <QCborValue>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

namespace zq::mw {

/// One window's side of the multi-window facility: the control channel (create, list, per-window calls
/// through WindowController) and the message channel (send a named message, receive through one handler).
/// Copies share the transport and the one handler. Failures throw MultiWindowError; nothing is logged here.
class MultiWindowClient {
public:
    /// Receives one incoming message: its name, its "arguments" value and the sender's window id.
    /// Its result is the answer the sender gets.
    using MethodHandler
        = std::function<QCoro::Task<QCborValue>(QString method, QCborValue arguments, int fromWindowId)>;

    explicit MultiWindowClient(std::shared_ptr<MultiWindowTransport> transport);

    /// "createWindow" with {"arguments": startText, then the entries of `options` in their order}
    /// (the window service passes "left", "top", "width", "height", "frameless"). Fails when the answer
    /// is not an integer.
    QCoro::Task<WindowController> createWindow(QString startText, QCborMap options) const;

    /// "getAllSubWindowIds": the ids of the open sub-windows; no answer gives an empty list.
    QCoro::Task<QList<int>> getAllSubWindowIds() const;

    /// Sends `method` to a window with {"targetWindowId", "arguments"} (null when no argument is given);
    /// answers what the target's handler answered.
    QCoro::Task<QCborValue> invokeMethod(int targetWindowId, QString method, QCborValue argument = {}) const;

    /// Makes `handler` this window's one receiver of messages; an empty function removes it.
    void setMethodHandler(MethodHandler handler) const;

    /// A controller for a known id, without asking the host.
    WindowController controller(int windowId) const { return WindowController(m_transport, windowId); }

    const std::shared_ptr<MultiWindowTransport>& transport() const { return m_transport; }

private:
    std::shared_ptr<MultiWindowTransport> m_transport;
};

} // namespace zq::mw
