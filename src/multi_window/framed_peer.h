#pragma once

#include "multi_window/frame_reader.h"
#include "multi_window/reply_waiter.h"

#include <QCborValue>
#include <QLocalSocket>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>

namespace zq::mw {

/// One end of a host/sub-window connection: calls in both directions over framed CBOR maps, each answered
/// by one reply with the same id. Every call gets an answer: the other side's value or error, a time-out,
/// or an error when the connection drops.
class FramedPeer : public QObject {
    Q_OBJECT
public:
    /// Answers an incoming call; a thrown exception becomes an error reply with its text.
    using CallHandler = std::function<QCoro::Task<QCborValue>(QString channel, QString method, QCborValue argument)>;

    static constexpr std::chrono::milliseconds defaultCallTimeout { 10000 };

    /// Takes ownership of a connected socket.
    explicit FramedPeer(QLocalSocket* socket, QObject* parent = nullptr);
    ~FramedPeer() override;

    void setCallHandler(CallHandler handler);

    /// Sends a call; throws MultiWindowError on an error reply, a time-out or a lost connection.
    QCoro::Task<QCborValue> call(
        QString channel, QString method, QCborValue argument, std::chrono::milliseconds timeout = defaultCallTimeout);

    /// Closes the connection once the reply to the call being answered now has been written.
    void closeAfterReply() { m_closeAfterReply = true; }

    /// Writes what is queued, then disconnects.
    void close();

    /// Writes each frame to the socket as it is sent instead of at the next turn of the event loop, so the
    /// other side can answer while this one is still busy; a broken connection then fails the send within
    /// it and emits disconnected() there.
    void setWritesAtOnce(bool atOnce) { m_writesAtOnce = atOnce; }

    bool isConnected() const;
    QLocalSocket* socket() const { return m_socket; }

    /// Why the connection ended, in the socket's words (or the frame reader's); empty while it lasts.
    QString endReason() const { return m_endReason; }

    /// Cuts the connection under the socket, the way the system does when it aborts the socket's I/O (on
    /// Windows the pending read then ends with "operation aborted"), and leaves the socket to find out by
    /// itself. A test seam.
    void breakConnection();

Q_SIGNALS:
    /// The connection ended (closed by either side or broken by a protocol error).
    void disconnected();

private:
    void onReadyRead();
    void onDisconnected();
    void handleFrame(const QCborMap& frame);
    void sendReply(qint64 id, const QCborValue& value, const QString& error);
    void send(const QCborMap& frame);
    void failPending(const QString& error);
    static QCoro::Task<> answer(QPointer<FramedPeer> self, CallHandler handler, qint64 id, QString channel,
        QString method, QCborValue argument);

    QLocalSocket* m_socket;
    FrameReader m_reader;
    CallHandler m_handler;
    qint64 m_nextId = 1;
    std::map<qint64, std::shared_ptr<ReplyWaiter>> m_pending;
    bool m_closeAfterReply = false;
    bool m_writesAtOnce = false;
    bool m_gone = false;
    QString m_socketError;
    QString m_endReason;
};

} // namespace zq::mw
