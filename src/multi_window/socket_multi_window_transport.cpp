/*
 * Routes a sub-window's outgoing calls over its connection to the host, and incoming calls to the
 * installed handlers. The shared Link state (peer, suspended flag, failure, held calls) decides in
 * send() whether a call waits in HeldCalls, fails at once or goes out. suspend(), setPeer(),
 * resume() and fail() change that state while the runtime connects again. Window commands always
 * go through HeldCalls so that a break can send them again, and windowCommand() turns their error
 * into a null answer once the window is closed.
 */
#include "multi_window/socket_multi_window_transport.h"

#include "multi_window/framed_peer.h"
#include "multi_window/host_protocol.h"
#include "multi_window/multi_window_error.h"

#include <exception>

namespace zq::mw {

namespace {
    bool isWindowCommand(const QString& method)
    {
        return method == HostCall::setTitle || method == HostCall::setFrame || method == HostCall::show
            || method == HostCall::hide || method == HostCall::close;
    }

    QCoro::Task<QCborValue> noAnswer() { co_return QCborValue(nullptr); }

    // The waiter holds the flag, not the transport: the connection may end after the transport has gone.
    QCoro::Task<QCborValue> windowCommand(QCoro::Task<QCborValue> call, std::shared_ptr<const bool> windowClosed)
    {
        QCborValue answer;
        std::exception_ptr error;
        try {
            answer = co_await std::move(call);
        } catch (...) {
            error = std::current_exception();
        }
        // An error counts only while the window is open; after the host's close, the ended
        // connection's error is dropped and the command answers null.
        if (error && !*windowClosed)
            std::rethrow_exception(error);
        co_return error ? QCborValue(nullptr) : answer;
    }
}

SocketMultiWindowTransport::SocketMultiWindowTransport(FramedPeer* peer)
    : m_handlers(std::make_shared<Handlers>())
{
    setPeer(peer);
}

void SocketMultiWindowTransport::setPeer(FramedPeer* peer)
{
    m_link->peer = peer;
    // The peer may outlive this transport: the handler holds the shared slots, not `this`.
    std::weak_ptr<Handlers> shared = m_handlers;
    // The handler reads the control or message slot at call time, so handlers installed after
    // setPeer() still take effect.
    peer->setCallHandler([shared](QString channel, QString method, QCborValue argument) {
        auto handlers = shared.lock();
        IncomingHandler handler;
        if (handlers)
            handler = channel == HostChannel::control ? handlers->control : handlers->message;
        // A call that comes after the transport is gone, or before a handler is installed, fails
        // at once instead of going unanswered.
        if (!handler)
            return failedCall(QStringLiteral("this window has no handler for \"%1\"").arg(method));
        return handler(method, argument);
    });
}

void SocketMultiWindowTransport::resume()
{
    m_link->suspended = false;
    m_link->held.sendAll(m_link->peer);
}

void SocketMultiWindowTransport::fail(const QString& error)
{
    m_link->suspended = false;
    m_link->failure = error;
    // With no peer left, only the recorded failure answers later calls.
    m_link->peer = nullptr;
    m_link->held.failAll(error);
}

QCoro::Task<QCborValue> SocketMultiWindowTransport::invoke(Channel channel, QString method, QCborValue argument)
{
    const bool command = channel == Channel::Control && isWindowCommand(method);
    // Once closed, window commands are not sent at all and end with null at once.
    if (command && *m_windowClosed)
        return noAnswer();
    const QString name = channel == Channel::Control ? HostChannel::control : HostChannel::message;
    QCoro::Task<QCborValue> call = send(name, method, argument);
    if (!command)
        return call;
    return windowCommand(std::move(call), m_windowClosed);
}

QCoro::Task<QCborValue> SocketMultiWindowTransport::send(QString channel, QString method, QCborValue argument)
{
    // While suspended, a call waits in HeldCalls until resume() sends it or fail() ends it, at
    // most heldCallTimeout.
    if (m_link->suspended)
        return m_link->held.hold(channel, method, argument, heldCallTimeout);
    if (!m_link->failure.isNull())
        return failedCall(m_link->failure);
    if (!m_link->peer)
        return failedCall(QStringLiteral("not connected to the multi-window host"));
    // A window command is carried out by the host however often it comes: one that a break left unanswered
    // goes again on the next connection.
    if (channel == HostChannel::control && isWindowCommand(method))
        return m_link->held.send(
            m_link->peer, channel, method, argument, heldCallTimeout + FramedPeer::defaultCallTimeout);
    return m_link->peer->call(channel, method, argument);
}

void SocketMultiWindowTransport::setIncomingHandler(IncomingHandler handler)
{
    m_handlers->message = std::move(handler);
}

void SocketMultiWindowTransport::setControlHandler(IncomingHandler handler)
{
    m_handlers->control = std::move(handler);
}

} // namespace zq::mw
