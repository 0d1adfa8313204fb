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

/// The other side's text as this side's log lines quote it: in double quotes, cut after `maxCharacters`
/// characters, with every control, format or separator character and the quote and backslash escaped, so it can
/// neither begin a line of its own nor drive a terminal.
QString quotedPeerText(QStringView text, qsizetype maxCharacters = 40);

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

    /// Until trust(), the other side has not said who it is. Its frames may be at most `sizeLimit` bytes,
    /// refused by their length before their body is read (the socket buffers no more than one such frame), and
    /// only its first frame is read, which must be a call: the connection closes once that call is answered,
    /// unless trust() came first. Anything else closes it at once, and refused() says why.
    void distrust(quint32 sizeLimit);
    /// The other side is known: frames up to FrameReader::maxFrameSize, as many as it sends.
    void trust();
    bool isTrusted() const { return !m_untrusted; }
    /// Closes an untrusted connection at once; refused(why) unless it was already being closed.
    void refuse(const QString& why);

    /// Reads what the system already holds for this connection and handles it now, not at a later turn of the
    /// event loop (which may come too late when the loop was held up).
    void readWaiting();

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
    /// An untrusted connection broke the rules and is closed: why, in this side's words (the other side's own
    /// text only as quotedPeerText() gives it). At most once, and never for a connection this side was
    /// already closing.
    void refused(const QString& why);

private:
    void onReadyRead();
    void onDisconnected();
    void handleFrame(const QCborMap& frame);
    void handleUntrustedFrame(const QCborMap& frame);
    void dispatchCall(qint64 id, const QCborMap& frame);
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
    bool m_untrusted = false;
    /// An untrusted side's one call was taken.
    bool m_callTaken = false;
    /// This side is ending the connection (refused, or closing after a reply): nothing more is read.
    bool m_ending = false;
    bool m_writesAtOnce = false;
    bool m_gone = false;
    QString m_socketError;
    QString m_endReason;
};

} // namespace zq::mw
