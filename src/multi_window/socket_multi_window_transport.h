#pragma once

#include "multi_window/multi_window_transport.h"

#include <QPointer>

#include <memory>

namespace zq::mw {

class FramedPeer;

/// A sub-window's transport: calls travel over its authenticated connection to the host. Incoming
/// control calls (the host applying "setTitle", "setFrame", "show", "hide", "close" to this window) go to
/// the control handler that the sub-window runtime installs; incoming messages go to the client's handler.
class SocketMultiWindowTransport : public MultiWindowTransport {
public:
    explicit SocketMultiWindowTransport(FramedPeer* peer);

    QCoro::Task<QCborValue> invoke(Channel channel, QString method, QCborValue argument) override;
    void setIncomingHandler(IncomingHandler handler) override;
    void setControlHandler(IncomingHandler handler);

    /// The host has closed this window. A window command still unanswered then, or sent later, ends with
    /// no answer instead of the closed connection's error: the window it was for is gone with the process.
    void windowClosed() { *m_windowClosed = true; }

private:
    struct Handlers {
        IncomingHandler message;
        IncomingHandler control;
    };
    QPointer<FramedPeer> m_peer;
    std::shared_ptr<Handlers> m_handlers;
    std::shared_ptr<bool> m_windowClosed = std::make_shared<bool>(false);
};

} // namespace zq::mw
