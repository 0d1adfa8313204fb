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
///
/// Calls sent through send() are followed until answered: when their connection breaks first, keepInFlight()
/// keeps them again, ahead of those made later, so a break loses no call (the calls of a window's connection
/// are the kind one may send twice: a state, a frame, show, hide).
class HeldCalls {
public:
    /// Keeps a call; the task answers once it has been sent and answered, or fails with failAll()'s error. It
    /// waits at most `timeout` in all.
    QCoro::Task<QCborValue> hold(
        QString channel, QString method, QCborValue argument, std::chrono::milliseconds timeout);
    /// Sends a call on `peer` now and answers with its answer, unless its connection breaks first and
    /// keepInFlight() keeps it; it waits at most `timeout` in all.
    QCoro::Task<QCborValue> send(
        FramedPeer* peer, QString channel, QString method, QCborValue argument, std::chrono::milliseconds timeout);

    /// Sends every kept call on `peer`, in order.
    void sendAll(FramedPeer* peer);
    /// Fails every kept call with `error`.
    void failAll(const QString& error);
    /// The connection of the calls sent and not answered yet has ended: they are kept again, to go out with
    /// the others in the order they were first made.
    void keepInFlight();

    bool isEmpty() const { return m_calls.empty(); }
    /// Whether one of the kept calls is `method`.
    bool holds(const QString& method) const;

private:
    struct Call {
        QString channel;
        QString method;
        QCborValue argument;
        std::shared_ptr<ReplyWaiter> answer;
        quint64 order = 0;
        /// Counts the times it was sent: an answer from an earlier connection than the last is not this call's.
        quint64 sent = 0;
    };
    void start(FramedPeer* peer, const std::shared_ptr<Call>& call);

    std::vector<std::shared_ptr<Call>> m_calls;
    std::vector<std::shared_ptr<Call>> m_inFlight;
    quint64 m_nextOrder = 1;
};

} // namespace zq::mw
