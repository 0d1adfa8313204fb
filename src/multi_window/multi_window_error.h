#pragma once

#include <QCborValue>
#include <QString>

#include <qcoro/qcorotask.h>

#include <stdexcept>

namespace zq::mw {

/// A failed channel call: an error answer of the host or of the other window, a refusal, a time-out,
/// a lost connection or a malformed answer.
class MultiWindowError : public std::runtime_error {
public:
    explicit MultiWindowError(const QString& message)
        : std::runtime_error(message.toStdString())
    {
    }
};

/// A channel call that fails at once with a MultiWindowError of `message`, for a caller that answers a task.
QCoro::Task<QCborValue> failedCall(QString message);

} // namespace zq::mw
