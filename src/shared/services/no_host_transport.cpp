/*
 * Fails every outgoing call with a multi-window error naming the missing host.
 */
#include "shared/services/no_host_transport.h"

#include "multi_window/multi_window_error.h"

namespace zq {

QCoro::Task<QCborValue> NoHostTransport::invoke(Channel, QString, QCborValue)
{
    return mw::failedCall(QStringLiteral("no multi-window host"));
}

} // namespace zq
