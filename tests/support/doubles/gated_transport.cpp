/*
 * Forwards each invoke through up to two per-method gates: a QPromise awaited before the inner
 * call, and another awaited after its answer arrives. release finishes and drops both gates for
 * that method. m_waiting counts the coroutines currently parked on either gate.
 */
#include "gated_transport.h"

#include <QFuture>

#include <qcoro/qcorofuture.h>

namespace zq::mw {

GatedTransport::GatedTransport(std::shared_ptr<FakeMultiWindowTransport> inner)
    : m_inner(std::move(inner))
{
}

QCoro::Task<QCborValue> GatedTransport::invoke(Channel channel, QString method, QCborValue argument)
{
    return gated(channel, method, argument);
}

void GatedTransport::setIncomingHandler(IncomingHandler handler) { m_inner->setIncomingHandler(std::move(handler)); }

void GatedTransport::hold(const QString& method)
{
    auto gate = std::make_shared<QPromise<void>>();
    gate->start();
    m_gates.insert(method, gate);
}

void GatedTransport::holdAnswer(const QString& method)
{
    auto gate = std::make_shared<QPromise<void>>();
    gate->start();
    m_answerGates.insert(method, gate);
}

void GatedTransport::release(const QString& method)
{
    // take removes the gate, so later calls of the method pass straight through until it is held
    // again.
    if (const auto gate = m_gates.take(method))
        gate->finish();
    if (const auto gate = m_answerGates.take(method))
        gate->finish();
}

QCoro::Task<QCborValue> GatedTransport::gated(Channel channel, QString method, QCborValue argument)
{
    // value() leaves the gate in the map, so every call of a held method waits on the same promise
    // until release.
    if (const auto gate = m_gates.value(method)) {
        QFuture<void> open = gate->future();
        ++m_waiting;
        co_await open;
        --m_waiting;
    }
    const QCborValue answer = co_await m_inner->invoke(channel, method, argument);
    // The inner call has already completed here, so the fake has recorded it even while the caller
    // still waits.
    if (const auto gate = m_answerGates.value(method)) {
        QFuture<void> open = gate->future();
        ++m_waiting;
        co_await open;
        --m_waiting;
    }
    co_return answer;
}

} // namespace zq::mw
