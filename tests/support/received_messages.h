#pragma once

#include <QCborValue>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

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

} // namespace zq::test
