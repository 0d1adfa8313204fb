#pragma once

#include "core/utils/log.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace zq {

/// Writes "<tag> <operation> error: <error>", the line a notifier logs for a failed store call.
inline void logOperationError(const QString& tag, const QString& operation, const QString& error)
{
    logLine(tag + QLatin1Char(' ') + operation + QStringLiteral(" error: ") + error);
}

/// Awaits one repository call made by `call`; a failure is logged under `operation` and answers false.
template <typename Call> QCoro::Task<bool> guardedCall(QString tag, QString operation, Call call)
{
    QString failure;
    try {
        auto written = call();
        co_await std::move(written);
    } catch (...) {
        failure = currentExceptionText();
    }
    if (failure.isNull())
        co_return true;
    logOperationError(tag, operation, failure);
    co_return false;
}

/// Awaits one repository read (or insert) made by `call`; a failure is logged under `operation` and answers
/// nothing.
template <typename T, typename Call>
QCoro::Task<std::optional<T>> guardedValue(QString tag, QString operation, Call call)
{
    std::optional<T> value;
    QString failure;
    try {
        auto read = call();
        value = co_await std::move(read);
    } catch (...) {
        failure = currentExceptionText();
    }
    if (!failure.isNull())
        logOperationError(tag, operation, failure);
    co_return value;
}

} // namespace zq
