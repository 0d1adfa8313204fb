#pragma once

#include "multi_window/reply_waiter.h"

#include <QCborValue>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>
#include <vector>

namespace zq::mw {

class FramedPeer;

/// Calls made while a connection is being made again: kept in the order they were made, then all sent on the
/// new connection at once (so they reach the other side in that order, before anything made later), or all
/// failed. Each caller gets the answer its call gets.
class HeldCalls {
public:
    /// Keeps a call; the task answers once it has been sent and answered, or fails with failAll()'s error. It
    /// waits at most `timeout` in all.
    QCoro::Task<QCborValue> hold(
        QString channel, QString method, QCborValue argument, std::chrono::milliseconds timeout);

    /// Sends every kept call on `peer`, in order.
    void sendAll(FramedPeer* peer);
    /// Fails every kept call with `error`.
    void failAll(const QString& error);

    bool isEmpty() const { return m_calls.empty(); }
    /// Whether one of the kept calls is `method`.
    bool holds(const QString& method) const;

private:
    struct Call {
        QString channel;
        QString method;
        QCborValue argument;
        std::shared_ptr<ReplyWaiter> answer;
    };
    std::vector<Call> m_calls;
};

} // namespace zq::mw
