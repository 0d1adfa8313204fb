#pragma once

#include "multi_window/multi_window_client.h"

#include <QCborMap>
#include <QCborValue>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>

namespace zq::test {

/// One message a window's handler received: its name, its argument and the sender's window id.
struct ReceivedMessage {
    QString method;
    QCborValue arguments;
    int from = 0;
};

/// A window's message handler that keeps each message in `into` and answers null.
inline QCoro::Task<QCborValue> collectMessage(
    QList<ReceivedMessage>* into, QString method, QCborValue arguments, int from)
{
    into->append({ method, arguments, from });
    co_return QCborValue(nullptr);
}

/// Asks the host for a window with the start text "{}" and `options`; `error` takes a failure's text and
/// `done` is set once the call has ended, for a test that looks at the host meanwhile.
inline QCoro::Task<> createWindowInto(
    mw::MultiWindowClient client, QCborMap options, std::optional<QString>* error, bool* done)
{
    try {
        co_await client.createWindow(QStringLiteral("{}"), options);
    } catch (const std::exception& e) {
        *error = QString::fromUtf8(e.what());
    }
    *done = true;
}

} // namespace zq::test
