#include "multi_window/window_controller.h"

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
    argument.insert(QStringLiteral("windowId"), m_windowId);
    argument.insert(QStringLiteral("title"), title);
    return controlCall(m_transport, QStringLiteral("setTitle"), argument);
}

QCoro::Task<> WindowController::setFrame(zq::OverlayFrame frame) const
{
    QCborMap argument;
    argument.insert(QStringLiteral("windowId"), m_windowId);
    argument.insert(QStringLiteral("left"), double(frame.left));
    argument.insert(QStringLiteral("top"), double(frame.top));
    argument.insert(QStringLiteral("width"), double(frame.width()));
    argument.insert(QStringLiteral("height"), double(frame.height()));
    return controlCall(m_transport, QStringLiteral("setFrame"), argument);
}

QCoro::Task<> WindowController::show() const { return controlCall(m_transport, QStringLiteral("show"), m_windowId); }

QCoro::Task<> WindowController::hide() const { return controlCall(m_transport, QStringLiteral("hide"), m_windowId); }

QCoro::Task<> WindowController::close() const { return controlCall(m_transport, QStringLiteral("close"), m_windowId); }

} // namespace zq::mw
