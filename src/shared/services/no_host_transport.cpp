#include "shared/services/no_host_transport.h"

#include "multi_window/multi_window_error.h"

namespace zq {

namespace {
    QCoro::Task<QCborValue> failForMissingHost()
    {
        throw mw::MultiWindowError(QStringLiteral("no multi-window host"));
        co_return QCborValue();
    }
}

QCoro::Task<QCborValue> NoHostTransport::invoke(Channel, QString, QCborValue) { return failForMissingHost(); }

} // namespace zq
