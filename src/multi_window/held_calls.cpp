#include "multi_window/held_calls.h"
#include "core/constants/log_tags.h"

#include "core/utils/log.h"
#include "core/utils/spawn.h"
#include "multi_window/framed_peer.h"
#include "multi_window/multi_window_error.h"

#include <QPointer>

#include <algorithm>

namespace zq::mw {

namespace {
    // Starts eagerly: the call's frame is written before this returns, so the calls go out in order.
    QCoro::Task<> sendHeld(QPointer<FramedPeer> peer, QString channel, QString method, QCborValue argument,
        std::shared_ptr<ReplyWaiter> answer)
    {
        QCborValue value;
        QString failure;
        try {
            if (!peer)
                throw MultiWindowError(QStringLiteral("not connected"));
            value = co_await peer->call(channel, method, argument);
        } catch (...) {
            failure = currentExceptionText();
        }
        if (failure.isNull())
            answer->settle(value);
        else
            answer->fail(failure);
    }
}

QCoro::Task<QCborValue> HeldCalls::hold(
    QString channel, QString method, QCborValue argument, std::chrono::milliseconds timeout)
{
    auto answer = std::make_shared<ReplyWaiter>();
    m_calls.push_back({ std::move(channel), method, std::move(argument), answer });
    return ReplyWaiter::wait(answer, timeout, QStringLiteral("call \"%1\"").arg(method));
}

void HeldCalls::sendAll(FramedPeer* peer)
{
    const std::vector<Call> calls = std::exchange(m_calls, {});
    for (const Call& call : calls)
        zq::spawn(sendHeld(QPointer<FramedPeer>(peer), call.channel, call.method, call.argument, call.answer),
            LogTag::multiWindow);
}

bool HeldCalls::holds(const QString& method) const
{
    return std::any_of(m_calls.begin(), m_calls.end(), [&](const Call& call) { return call.method == method; });
}

void HeldCalls::failAll(const QString& error)
{
    const std::vector<Call> calls = std::exchange(m_calls, {});
    for (const Call& call : calls)
        call.answer->fail(error);
}

} // namespace zq::mw
