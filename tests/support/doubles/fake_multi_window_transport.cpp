/*
 * Scripted transport for tests. invoke records each call, then answers from the responder, a
 * per-method error, a per-method answer or null, in that order. Answers and errors come back as
 * coroutine tasks that finish at once. Incoming messages go the other way: deliver wraps the
 * arguments with the sender's window id and hands them to the handler the code under test
 * installed.
 */
#include "fake_multi_window_transport.h"

#include "multi_window/host_protocol.h"
#include "multi_window/multi_window_error.h"

#include <QCborMap>

namespace zq::mw {

namespace {
    QCoro::Task<QCborValue> ready(QCborValue value) { co_return value; }
    QCoro::Task<QCborValue> failed(QString error)
    {
        // The throw happens inside the coroutine, so the task stores it and the caller meets the
        // MultiWindowError when it awaits, not when invoke returns.
        throw MultiWindowError(error);
        co_return QCborValue();
    }
}

QCoro::Task<QCborValue> FakeMultiWindowTransport::invoke(Channel channel, QString method, QCborValue argument)
{
    const Call call { channel, method, argument };
    m_calls.append(call);
    if (m_responder) {
        try {
            if (auto answer = m_responder(call))
                return ready(*answer);
        } catch (const std::exception& e) {
            return failed(QString::fromUtf8(e.what()));
        }
    }
    if (m_errors.contains(method))
        return failed(m_errors.value(method));
    return ready(m_answers.value(method, QCborValue(nullptr)));
}

void FakeMultiWindowTransport::setIncomingHandler(IncomingHandler handler) { m_incoming = std::move(handler); }

void FakeMultiWindowTransport::setAnswer(const QString& method, QCborValue answer)
{
    // setAnswer and setError each clear the other's entry for the method, so whichever was set
    // last wins.
    m_errors.remove(method);
    m_answers.insert(method, std::move(answer));
}

void FakeMultiWindowTransport::setError(const QString& method, const QString& error)
{
    m_answers.remove(method);
    m_errors.insert(method, error);
}

void FakeMultiWindowTransport::setResponder(Responder responder) { m_responder = std::move(responder); }

QList<FakeMultiWindowTransport::Call> FakeMultiWindowTransport::callsOf(const QString& method) const
{
    QList<Call> result;
    for (const Call& c : m_calls)
        if (c.method == method)
            result.append(c);
    return result;
}

QCoro::Task<QCborValue> FakeMultiWindowTransport::deliver(QString method, QCborValue arguments, int fromWindowId)
{
    QCborMap map;
    map.insert(HostKey::fromWindowId, fromWindowId);
    map.insert(HostKey::arguments, arguments);
    return deliverRaw(method, map);
}

QCoro::Task<QCborValue> FakeMultiWindowTransport::deliverRaw(QString method, QCborValue argument)
{
    if (!m_incoming)
        return failed(QStringLiteral("no message handler"));
    return m_incoming(method, argument);
}

} // namespace zq::mw
