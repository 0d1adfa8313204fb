/*
 * Yields a task whose awaiter receives MultiWindowError(message).
 */
#include "multi_window/multi_window_error.h"

namespace zq::mw {

QCoro::Task<QCborValue> failedCall(QString message)
{
    throw MultiWindowError(message);
    co_return QCborValue();
}

} // namespace zq::mw
