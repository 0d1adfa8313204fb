#pragma once

#include <QFuture>
#include <QPromise>

#include <optional>

namespace zq {

/// One `show` call waiting for its kind's ready report, with its own 10 s deadline. The first answer counts;
/// the future ends when it is given (or, cancelled, when the waiter goes without one).
class OverlayShowWaiter {
public:
    OverlayShowWaiter() { m_promise.start(); }

    void finish(bool value)
    {
        if (m_answer)
            return;
        m_answer = value;
        m_promise.finish();
    }

    std::optional<bool> answer() const { return m_answer; }
    QFuture<void> future() { return m_promise.future(); }

private:
    QPromise<void> m_promise;
    std::optional<bool> m_answer;
};

} // namespace zq
