/*
 * Implements DelayScheduler with one single-shot QTimer per call, kept by id in a table the
 * scheduler owns. Firing or cancelling takes the timer out of the table and deletes it later, and
 * destroying the scheduler deletes any timers still waiting.
 */
#include "shared/widgets/delay_scheduler.h"

#include <QHash>
#include <QTimer>

namespace zq::ui {

namespace {

    class QtDelayScheduler final : public DelayScheduler {
    public:
        ~QtDelayScheduler() override { qDeleteAll(m_timers); }

        Id schedule(int ms, std::function<void()> fn) override
        {
            // Ids start at 1 and rise by one per call.
            const Id id = ++m_next;
            auto* timer = new QTimer;
            timer->setSingleShot(true);
            // The timer is the connection's context, so deleting it also drops the callback.
            QObject::connect(timer, &QTimer::timeout, timer, [this, id, fn = std::move(fn)] {
                // Taken out before the call: fn may schedule or cancel.
                if (QTimer* t = m_timers.take(id))
                    t->deleteLater();
                fn();
            });
            m_timers.insert(id, timer);
            timer->start(ms);
            return id;
        }

        void cancel(Id id) override
        {
            if (QTimer* t = m_timers.take(id)) {
                t->stop();
                t->deleteLater();
            }
        }

    private:
        QHash<Id, QTimer*> m_timers;
        Id m_next = 0;
    };

} // namespace

std::shared_ptr<DelayScheduler> DelayScheduler::system() { return std::make_shared<QtDelayScheduler>(); }

} // namespace zq::ui
