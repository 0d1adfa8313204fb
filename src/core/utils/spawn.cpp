#include "core/utils/spawn.h"

#include "core/utils/log.h"

namespace zq {

namespace {
    QCoro::Task<> guard(QCoro::Task<> task, QString tag, QString what)
    {
        QString failure;
        try {
            co_await std::move(task);
        } catch (...) {
            failure = currentExceptionText();
        }
        if (!failure.isNull()) {
            logLine(what.isEmpty() ? tag + QStringLiteral(" Error: ") + failure
                                   : tag + QLatin1Char(' ') + what + QStringLiteral(" error: ") + failure);
        }
    }
}

void spawn(QCoro::Task<> task, QString tag, QString what)
{
    // The guard task is eager and owns the wrapped one; dropping its handle leaves it running.
    auto running = guard(std::move(task), std::move(tag), std::move(what));
    Q_UNUSED(running);
}

} // namespace zq
