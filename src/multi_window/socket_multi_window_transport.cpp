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

    // The waiter holds the flag, not the transport: the connection may end after the transport has gone.
    QCoro::Task<QCborValue> windowCommand(
        QPointer<FramedPeer> peer, QString method, QCborValue argument, std::shared_ptr<const bool> windowClosed)
    {
        if (*windowClosed)
            co_return QCborValue(nullptr);
        if (!peer)
            throw MultiWindowError(QStringLiteral("not connected to the multi-window host"));
        QCborValue answer;
        std::exception_ptr error;
        try {
            answer = co_await peer->call(HostChannel::control, method, argument);
        } catch (...) {
            error = std::current_exception();
        }
        if (error && !*windowClosed)
            std::rethrow_exception(error);
        co_return error ? QCborValue(nullptr) : answer;
    }
}

SocketMultiWindowTransport::SocketMultiWindowTransport(FramedPeer* peer)
    : m_peer(peer)
    , m_handlers(std::make_shared<Handlers>())
{
    // The peer may outlive this transport: the handler holds the shared slots, not `this`.
    std::weak_ptr<Handlers> shared = m_handlers;
    m_peer->setCallHandler([shared](QString channel, QString method, QCborValue argument) {
        auto handlers = shared.lock();
        IncomingHandler handler;
        if (handlers)
            handler = channel == HostChannel::control ? handlers->control : handlers->message;
        if (!handler)
            return failedCall(QStringLiteral("this window has no handler for \"%1\"").arg(method));
        return handler(method, argument);
    });
}

QCoro::Task<QCborValue> SocketMultiWindowTransport::invoke(Channel channel, QString method, QCborValue argument)
{
    if (!m_peer)
        return failedCall(QStringLiteral("not connected to the multi-window host"));
    if (channel == Channel::Control && isWindowCommand(method))
        return windowCommand(m_peer, method, argument, m_windowClosed);
    return m_peer->call(channel == Channel::Control ? HostChannel::control : HostChannel::message, method, argument);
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
