#pragma once

#include <QObject>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <coroutine>

namespace zq::ui {

/// Resumes the waiting coroutine after `duration`, or as soon as `owner` is destroyed: a timer that
/// never fires (the event loop ended first) would leave the coroutine suspended, and leaked, for good.
class OwnedDelay {
public:
    OwnedDelay(QObject* owner, std::chrono::milliseconds duration);

    /// The delay as a task: ends after `duration`, or at once when `owner` is gone or goes.
    static QCoro::Task<> task(QPointer<QObject> owner, std::chrono::milliseconds duration);

    bool await_ready() const noexcept { return !m_owner; }
    void await_suspend(std::coroutine_handle<> waiting);
    void await_resume() const noexcept { }

private:
    QPointer<QObject> m_owner;
    std::chrono::milliseconds m_duration;
};

} // namespace zq::ui
