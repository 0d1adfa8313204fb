/*
 * Sends log lines to a replaceable sink, or to stderr when none is set, and turns the exception
 * being handled into text. The sink lives in a function-local static behind a function-local
 * mutex, so both exist before the first use from any thread.
 */
#include "core/utils/log.h"

#include <QException>
#include <QMutex>

#include <cstdio>
#include <exception>

namespace zq {

namespace {
    QMutex& sinkMutex()
    {
        static QMutex m;
        return m;
    }
    LogSink& sinkSlot()
    {
        static LogSink s;
        return s;
    }
}

void logLine(const QString& line)
{
    // The sink is copied under the lock and called outside it. A sink that logs or calls
    // setLogSink therefore does not deadlock on the non-recursive mutex.
    LogSink sink;
    {
        QMutexLocker lock(&sinkMutex());
        sink = sinkSlot();
    }
    if (sink) {
        sink(line);
        return;
    }
    const QByteArray bytes = line.toUtf8();
    std::fprintf(stderr, "%s\n", bytes.constData());
    std::fflush(stderr);
}

LogSink setLogSink(LogSink sink)
{
    QMutexLocker lock(&sinkMutex());
    LogSink previous = std::move(sinkSlot());
    sinkSlot() = std::move(sink);
    return previous;
}

QString errorText(const std::exception& e) { return QString::fromUtf8(e.what()); }

QString currentExceptionText()
{
    try {
        // This rethrows the exception currently being handled, so it must be called inside a catch
        // block. Without one, "throw;" calls std::terminate.
        throw;
    } catch (const QUnhandledException& e) {
        // A worker's exception arrives wrapped by the future; its own text is the one worth logging.
        if (const std::exception_ptr inner = e.exception()) {
            try {
                std::rethrow_exception(inner);
            } catch (const std::exception& x) {
                return errorText(x);
            } catch (...) {
            }
        }
        return errorText(e);
    } catch (const std::exception& e) {
        return errorText(e);
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

} // namespace zq
