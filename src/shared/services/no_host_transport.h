#pragma once

#include "multi_window/multi_window_transport.h"

namespace zq {

/// Stands in for the host when WindowService::instance() is made before setMainClient: every call fails
/// with MultiWindowError, and no call ever comes in.
class NoHostTransport final : public mw::MultiWindowTransport {
public:
    QCoro::Task<QCborValue> invoke(Channel channel, QString method, QCborValue argument) override;
    void setIncomingHandler(IncomingHandler) override { }
};

} // namespace zq
