#pragma once

#include <QCoreApplication>

#include <qcoro/qcorotask.h>

#include <optional>
#include <utility>

namespace zq::bench {

/// Runs the task to its end on this thread's event loop and answers its value.
template <typename T> T finish(QCoro::Task<T> task)
{
    std::optional<T> value;
    auto wrapper = [](QCoro::Task<T> t, std::optional<T>* v) -> QCoro::Task<> { v->emplace(co_await std::move(t)); }(
                                                                 std::move(task), &value);
    while (!value)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return std::move(*value);
}

inline void finish(QCoro::Task<> task)
{
    bool done = false;
    auto wrapper = [](QCoro::Task<> t, bool* d) -> QCoro::Task<> {
        co_await std::move(t);
        *d = true;
    }(std::move(task), &done);
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

} // namespace zq::bench
