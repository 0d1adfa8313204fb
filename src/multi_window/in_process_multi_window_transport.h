#pragma once

#include "multi_window/multi_window_transport.h"

#include <QPointer>

namespace zq::mw {

class MultiWindowHost;

/// The main window's transport: calls go straight to the host in this process, as window 0.
class InProcessMultiWindowTransport : public MultiWindowTransport {
public:
    explicit InProcessMultiWindowTransport(MultiWindowHost* host);

    QCoro::Task<QCborValue> invoke(Channel channel, QString method, QCborValue argument) override;
    void setIncomingHandler(IncomingHandler handler) override;

private:
    QPointer<MultiWindowHost> m_host;
};

} // namespace zq::mw
