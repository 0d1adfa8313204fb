#pragma once

#include "fake_multi_window_transport.h"
#include "multi_window/multi_window_transport.h"

#include <QHash>
#include <QPromise>
#include <QString>

#include <memory>

namespace zq::mw {

/// Forwards to the fake transport; a held method waits until released, then goes through. A method whose
/// answer is held goes through at once (the fake records it and makes its answer), and its caller gets the
/// answer only once released: what a window sends meanwhile overtakes it.
class GatedTransport final : public MultiWindowTransport {
public:
    explicit GatedTransport(std::shared_ptr<FakeMultiWindowTransport> inner);

    QCoro::Task<QCborValue> invoke(Channel channel, QString method, QCborValue argument) override;
    void setIncomingHandler(IncomingHandler handler) override;

    void hold(const QString& method);
    void holdAnswer(const QString& method);
    /// Opens the method's gate, or its answer's.
    void release(const QString& method);
    int waiting() const { return m_waiting; }

private:
    QCoro::Task<QCborValue> gated(Channel channel, QString method, QCborValue argument);

    std::shared_ptr<FakeMultiWindowTransport> m_inner;
    QHash<QString, std::shared_ptr<QPromise<void>>> m_gates;
    QHash<QString, std::shared_ptr<QPromise<void>>> m_answerGates;
    int m_waiting = 0;
};

} // namespace zq::mw
