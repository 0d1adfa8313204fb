/*
 * Keeps calls across reconnects. hold() stores a Call with a rising order number, and send()
 * starts one at once. Each started call is tracked in m_inFlight until its waiter settles.
 * sendAll() starts every kept call on a new peer, keepInFlight() moves unanswered started calls
 * back among the kept ones by order, and failAll() fails what is kept. The `sent` counter lets a
 * failure from an outdated sending be ignored, while an answer from it still settles the call.
 */
#include "multi_window/held_calls.h"
#include "core/constants/log_tags.h"

#include "core/utils/log.h"
#include "core/utils/spawn.h"
#include "multi_window/framed_peer.h"
#include "multi_window/multi_window_error.h"

#include <QPointer>

#include <algorithm>
#include <functional>

namespace zq::mw {

namespace {
    // Starts eagerly: the call's frame is written before this returns, so the calls go out in order. `isCurrent`
    // says whether this sending is still the call's: one whose connection broke and that was kept again is not,
    // and only an answer settles it then (the failure of the broken connection is not the call's).
    QCoro::Task<> sendHeld(QPointer<FramedPeer> peer, QString channel, QString method, QCborValue argument,
        std::shared_ptr<ReplyWaiter> answer, std::function<bool()> isCurrent)
    {
        QCborValue value;
        QString failure;
        try {
            // A peer already destroyed becomes a "not connected" failure.
            if (!peer)
                throw MultiWindowError(QStringLiteral("not connected"));
            // The peer's default time-out applies to this sending. The caller's overall time-out
            // is on the answer's own wait.
            value = co_await peer->call(channel, method, argument);
        } catch (...) {
            failure = currentExceptionText();
        }
        // Suppose a call is sent (sent 1), its connection breaks and keepInFlight makes sent 2.
        // The first sending's failure then sees 1 ≠ 2 and is dropped, while an answer settles the
        // call either way.
        if (failure.isNull())
            answer->settle(value);
        else if (isCurrent())
            answer->fail(failure);
    }
}

QCoro::Task<QCborValue> HeldCalls::hold(
    QString channel, QString method, QCborValue argument, std::chrono::milliseconds timeout)
{
    auto answer = std::make_shared<ReplyWaiter>();
    // `method` is copied rather than moved because it still names the call in the wait's text.
    m_calls.push_back(
        std::make_shared<Call>(Call { std::move(channel), method, std::move(argument), answer, m_nextOrder++, 0 }));
    return ReplyWaiter::wait(answer, timeout, QStringLiteral("call \"%1\"").arg(method));
}

QCoro::Task<QCborValue> HeldCalls::send(
    FramedPeer* peer, QString channel, QString method, QCborValue argument, std::chrono::milliseconds timeout)
{
    auto answer = std::make_shared<ReplyWaiter>();
    start(peer,
        std::make_shared<Call>(Call { std::move(channel), method, std::move(argument), answer, m_nextOrder++, 0 }));
    return ReplyWaiter::wait(answer, timeout, QStringLiteral("call \"%1\"").arg(method));
}

void HeldCalls::start(FramedPeer* peer, const std::shared_ptr<Call>& call)
{
    // Settled calls are pruned on each start, so m_inFlight holds only those still waiting.
    std::erase_if(m_inFlight, [](const std::shared_ptr<Call>& c) { return c->answer->isSettled(); });
    m_inFlight.push_back(call);
    // The lambda holds a weak_ptr, so it does not keep the Call alive. A Call already freed counts
    // as current.
    const quint64 sending = ++call->sent;
    const std::weak_ptr<Call> weak = call;
    zq::spawn(sendHeld(QPointer<FramedPeer>(peer), call->channel, call->method, call->argument, call->answer,
                  [weak, sending] {
                      const auto c = weak.lock();
                      return !c || c->sent == sending;
                  }),
        LogTag::multiWindow);
}

void HeldCalls::sendAll(FramedPeer* peer)
{
    // m_calls is emptied first. Calls settled meanwhile, such as ones timed out, are not sent
    // again.
    const auto calls = std::exchange(m_calls, {});
    for (const auto& call : calls)
        if (!call->answer->isSettled())
            start(peer, call);
}

void HeldCalls::keepInFlight()
{
    // Unanswered calls get a new `sent` so that failures of the old connection are ignored. The
    // stable sort restores first-made order: in-flight calls 1 and 3 with held call 2 go out as 1,
    // 2, 3.
    auto calls = std::exchange(m_inFlight, {});
    std::erase_if(calls, [](const std::shared_ptr<Call>& c) { return c->answer->isSettled(); });
    for (const auto& call : calls)
        ++call->sent;
    m_calls.insert(m_calls.end(), calls.begin(), calls.end());
    std::stable_sort(m_calls.begin(), m_calls.end(),
        [](const std::shared_ptr<Call>& a, const std::shared_ptr<Call>& b) { return a->order < b->order; });
}

bool HeldCalls::holds(const QString& method) const
{
    // Only kept calls are searched, not those in flight.
    return std::any_of(
        m_calls.begin(), m_calls.end(), [&](const std::shared_ptr<Call>& call) { return call->method == method; });
}

void HeldCalls::failAll(const QString& error)
{
    // Calls in flight are left to their own connection.
    const auto calls = std::exchange(m_calls, {});
    for (const auto& call : calls)
        call->answer->fail(error);
}

} // namespace zq::mw
