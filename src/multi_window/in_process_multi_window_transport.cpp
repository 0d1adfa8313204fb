/*
 * Routes the main window's calls straight into MultiWindowHost::handleCall as caller 0, and
 * installs its incoming-message handler on the host. Once the host is destroyed, calls fail and
 * handler changes are dropped.
 */
#include "multi_window/in_process_multi_window_transport.h"

#include "multi_window/multi_window_error.h"
#include "multi_window/multi_window_host.h"

namespace zq::mw {

InProcessMultiWindowTransport::InProcessMultiWindowTransport(MultiWindowHost* host)
    : m_host(host)
{
}

QCoro::Task<QCborValue> InProcessMultiWindowTransport::invoke(Channel channel, QString method, QCborValue argument)
{
    if (!m_host)
        return failedCall(QStringLiteral("the multi-window host is gone"));
    return m_host->handleCall(0, channel, method, argument);
}

void InProcessMultiWindowTransport::setIncomingHandler(IncomingHandler handler)
{
    if (m_host)
        m_host->setMainMessageHandler(std::move(handler));
}

} // namespace zq::mw
