#pragma once

#include "multi_window/held_calls.h"
#include "multi_window/multi_window_transport.h"

#include <QPointer>

#include <memory>

namespace zq::mw {

class FramedPeer;

/// A sub-window's transport: calls travel over its authenticated connection to the host. Incoming
/// control calls (the host applying "setTitle", "setFrame", "show", "hide", "close" to this window) go to
/// the control handler that the sub-window runtime installs; incoming messages go to the client's handler.
/// While the runtime makes its connection again, calls wait for the new one; so do the window commands the
/// break left unanswered.
class SocketMultiWindowTransport : public MultiWindowTransport {
public:
    /// How long a call made while the connection is being made again waits in all.
    static constexpr std::chrono::milliseconds heldCallTimeout { 20000 };

    explicit SocketMultiWindowTransport(FramedPeer* peer);

    QCoro::Task<QCborValue> invoke(Channel channel, QString method, QCborValue argument) override;
    void setIncomingHandler(IncomingHandler handler) override;
    void setControlHandler(IncomingHandler handler);

    /// The host has closed this window. A window command still unanswered then, or sent later, ends with
    /// no answer instead of the closed connection's error: the window it was for is gone with the process.
    void windowClosed() { *m_windowClosed = true; }

    /// The connection ended: calls made from now on, and the window commands it left unanswered, wait for
    /// resume() or fail().
    void suspend()
    {
        m_link->suspended = true;
        m_link->held.keepInFlight();
    }
    /// A new connection: incoming calls are answered on it at once; the waiting calls still wait for resume().
    void setPeer(FramedPeer* peer);
    /// Sends the waiting calls on the new connection, in the order they were made, and the next ones directly.
    void resume();
    /// No new connection: the waiting calls, and the ones made from now on, fail with `error`.
    void fail(const QString& error);

private:
    QCoro::Task<QCborValue> send(QString channel, QString method, QCborValue argument);

    struct Handlers {
        IncomingHandler message;
        IncomingHandler control;
    };
    struct Link {
        QPointer<FramedPeer> peer;
        bool suspended = false;
        QString failure;
        HeldCalls held;
    };
    std::shared_ptr<Link> m_link = std::make_shared<Link>();
    std::shared_ptr<Handlers> m_handlers;
    std::shared_ptr<bool> m_windowClosed = std::make_shared<bool>(false);
};

} // namespace zq::mw
