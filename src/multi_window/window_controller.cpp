/*
 * Turns each per-window call into a request on the transport's control channel, with the window id
 * either in a map beside the call's own keys or as the sole argument. controlCall takes the
 * transport and its arguments by value, so the coroutine holds the transport after the controller
 * is dropped; it awaits the call and discards any answer.
 */
#include "multi_window/window_controller.h"

#include "multi_window/host_protocol.h"
#include "multi_window/multi_window_transport.h"

#include <QCborMap>

namespace zq::mw {

namespace {
    QCoro::Task<> controlCall(std::shared_ptr<MultiWindowTransport> transport, QString method, QCborValue argument)
    {
        co_await transport->invoke(MultiWindowTransport::Channel::Control, method, argument);
    }
}

WindowController::WindowController(std::shared_ptr<MultiWindowTransport> transport, int windowId)
    : m_transport(std::move(transport))
    , m_windowId(windowId)
{
}

QCoro::Task<> WindowController::setTitle(QString title) const
{
    QCborMap argument;
    argument.insert(HostKey::windowId, m_windowId);
    argument.insert(HostKey::title, title);
    return controlCall(m_transport, HostCall::setTitle, argument);
}

QCoro::Task<> WindowController::setFrame(zq::OverlayFrame frame) const
{
    QCborMap argument;
    argument.insert(HostKey::windowId, m_windowId);
    argument.insert(HostKey::left, double(frame.left));
    argument.insert(HostKey::top, double(frame.top));
    // The frame travels as its left and top edges plus width and height, all as reals, not as its
    // four edges.
    argument.insert(HostKey::width, double(frame.width()));
    argument.insert(HostKey::height, double(frame.height()));
    return controlCall(m_transport, HostCall::setFrame, argument);
}

QCoro::Task<> WindowController::show() const { return controlCall(m_transport, HostCall::show, m_windowId); }

QCoro::Task<> WindowController::hide() const { return controlCall(m_transport, HostCall::hide, m_windowId); }

QCoro::Task<> WindowController::close() const { return controlCall(m_transport, HostCall::close, m_windowId); }

} // namespace zq::mw
