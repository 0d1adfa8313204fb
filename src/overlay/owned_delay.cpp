/*
 * An awaitable delay tied to an owner object. The timer is the owner's child, so destroying the
 * owner deletes the timer, and the destroyed connection resumes the coroutine; a normal time-out
 * resumes it instead.
 */
#include "overlay/owned_delay.h"

#include <QTimer>

#include <memory>

namespace zq::ui {

OwnedDelay::OwnedDelay(QObject* owner, std::chrono::milliseconds duration)
    : m_owner(owner)
    , m_duration(duration)
{
}

QCoro::Task<> OwnedDelay::task(QPointer<QObject> owner, std::chrono::milliseconds duration)
{
    co_await OwnedDelay(owner, duration);
}

void OwnedDelay::await_suspend(std::coroutine_handle<> waiting)
{
    auto* timer = new QTimer(m_owner);
    timer->setSingleShot(true);
    // Exactly one of the two resumes: the time-out cuts the other off first.
    auto ownerGone = std::make_shared<QMetaObject::Connection>();
    *ownerGone = QObject::connect(timer, &QObject::destroyed, [waiting] { waiting.resume(); });
    QObject::connect(timer, &QTimer::timeout, timer, [timer, waiting, ownerGone] {
        QObject::disconnect(*ownerGone);
        // deleteLater and not delete, because the timer is still inside its own timeout emission
        // here.
        timer->deleteLater();
        waiting.resume();
    });
    timer->start(m_duration);
}

} // namespace zq::ui
