#include "multi_window/reply_waiter.h"

#include "multi_window/multi_window_error.h"

#include <qcoro/qcorosignal.h>

namespace zq::mw {

void ReplyWaiter::settle(QCborValue value)
{
    if (m_settled)
        return;
    m_settled = true;
    m_value = std::move(value);
    Q_EMIT settled();
}

void ReplyWaiter::fail(QString error)
{
    if (m_settled)
        return;
    m_settled = true;
    m_error = error.isEmpty() ? QStringLiteral("unknown error") : std::move(error);
    Q_EMIT settled();
}

QCoro::Task<QCborValue> ReplyWaiter::wait(
    std::shared_ptr<ReplyWaiter> waiter, std::chrono::milliseconds timeout, QString what)
{
    if (!waiter->m_settled)
        co_await qCoro(waiter.get(), &ReplyWaiter::settled, timeout);
    if (!waiter->m_settled)
        throw MultiWindowError(what + QStringLiteral(" timed out"));
    if (!waiter->m_error.isNull())
        throw MultiWindowError(waiter->m_error);
    co_return QCborValue(waiter->m_value); // a copy: QCoro moves from an lvalue given to co_return
}

QCoro::Task<QCborValue> ReplyWaiter::wait(std::shared_ptr<ReplyWaiter> waiter)
{
    // A negative time-out arms no timer: the wait ends only once the waiter is settled.
    return wait(std::move(waiter), std::chrono::milliseconds(-1), QString());
}

} // namespace zq::mw

#include "moc_reply_waiter.cpp"
