#pragma once

#include <QCborValue>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>

namespace zq::mw {

/// One answer that a coroutine waits for: settled once with a value or an error text.
/// Held through std::shared_ptr by the waiting coroutine, so it outlives whoever settles it.
class ReplyWaiter : public QObject {
    Q_OBJECT
public:
    void settle(QCborValue value);
    void fail(QString error);
    bool isSettled() const { return m_settled; }

    /// Waits for the answer at most `timeout`; throws MultiWindowError on an error or a time-out
    /// ("<what> timed out").
    static QCoro::Task<QCborValue> wait(
        std::shared_ptr<ReplyWaiter> waiter, std::chrono::milliseconds timeout, QString what);
    /// Waits for the answer for as long as it takes (whoever settles it keeps the time); throws
    /// MultiWindowError on an error.
    static QCoro::Task<QCborValue> wait(std::shared_ptr<ReplyWaiter> waiter);

Q_SIGNALS:
    void settled();

private:
    bool m_settled = false;
    QCborValue m_value;
    QString m_error;
};

} // namespace zq::mw
