/*
 * Runs one end of a call protocol of length-prefixed CBOR maps over a local socket. Bytes from
 * readyRead go through the FrameReader. Each complete frame is either matched by id to an outgoing
 * call waiting in m_pending (a reply) or handed to the call handler in a coroutine whose result
 * goes back as a reply. Every path that ends the connection passes through onDisconnected, which
 * runs once, records endReason and fails every waiting call. An untrusted side goes through
 * handleUntrustedFrame instead, which admits one call and closes after its reply. Signals and
 * handlers may delete or end the peer, so QPointer checks and the m_gone and m_ending flags guard
 * each step after them.
 */
#include "multi_window/framed_peer.h"
#include "core/constants/log_tags.h"

#include "core/utils/log.h"
#include "multi_window/host_protocol.h"
#include "multi_window/multi_window_error.h"
#include "multi_window/socket_break.h"

#include <QCoreApplication>
#include <QPointer>

namespace zq::mw {

// Walks the text by code point, joining a high surrogate with a following low one, and counts code
// points, not UTF-16 units, against maxCharacters. With maxCharacters 3 and "abcd", count reaches
// 3 before 'd' and an ellipsis ends the text instead. A lone surrogate stays one unit, falls into
// Other_Surrogate and is escaped.
QString quotedPeerText(QStringView text, qsizetype maxCharacters)
{
    QString quoted = QStringLiteral("\"");
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++count) {
        if (count == maxCharacters) {
            quoted += QStringLiteral("\u2026");
            break;
        }
        char32_t code = text[i].unicode();
        qsizetype length = 1;
        if (QChar::isHighSurrogate(code) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(text[i], text[i + 1]);
            length = 2;
        }
        // The quote and backslash are escaped so the quoted text can end only at its own closing
        // quote.
        if (code == u'"' || code == u'\\') {
            quoted += QLatin1Char('\\');
            quoted += QChar(char16_t(code));
            i += length;
            continue;
        }
        switch (QChar::category(code)) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Other_Surrogate:
        case QChar::Other_PrivateUse:
        case QChar::Other_NotAssigned:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            quoted += QStringLiteral("\\u{%1}").arg(uint(code), 0, 16);
            break;
        default:
            quoted += text.mid(i, length);
        }
        i += length;
    }
    return quoted + QLatin1Char('"');
}

FramedPeer::FramedPeer(QLocalSocket* socket, QObject* parent)
    : QObject(parent)
    , m_socket(socket)
{
    // The socket becomes this peer's child and is deleted with it.
    m_socket->setParent(this);
    connect(m_socket, &QLocalSocket::readyRead, this, &FramedPeer::onReadyRead);
    connect(m_socket, &QLocalSocket::disconnected, this, &FramedPeer::onDisconnected);
    connect(m_socket, &QLocalSocket::errorOccurred, this, [this](QLocalSocket::LocalSocketError error) {
        // A wait of readWaiting() that found nothing is no fault of the connection.
        if (error == QLocalSocket::SocketTimeoutError)
            return;
        // Kept as it happens: closing the socket afterwards may replace the text.
        if (!m_gone)
            m_socketError = m_socket->errorString();
        // Only an error that leaves the socket unconnected ends the peer here. PeerClosedError is
        // left to the disconnected signal connected above.
        if (error != QLocalSocket::PeerClosedError && m_socket->state() != QLocalSocket::ConnectedState)
            onDisconnected();
    });
    // Bytes already buffered before the connections above were made are read at the next turn of
    // the event loop.
    if (m_socket->bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, &FramedPeer::onReadyRead, Qt::QueuedConnection);
}

FramedPeer::~FramedPeer()
{
    // Marked gone first, so that socket signals raised while the child socket is torn down return
    // early from onDisconnected. The waiters still get their failure here.
    m_gone = true;
    failPending(QStringLiteral("connection closed"));
}

void FramedPeer::setCallHandler(CallHandler handler) { m_handler = std::move(handler); }

// False once onDisconnected ran, even if the socket itself reports a connected state afterwards.
bool FramedPeer::isConnected() const { return !m_gone && m_socket->state() == QLocalSocket::ConnectedState; }

QCoro::Task<QCborValue> FramedPeer::call(
    QString channel, QString method, QCborValue argument, std::chrono::milliseconds timeout)
{
    // Shared, so a reply, a disconnect or the time-out settles the same object, whichever comes
    // first.
    auto waiter = std::make_shared<ReplyWaiter>();
    const QString what = QStringLiteral("call \"%1\"").arg(method);
    // No frame is sent. The waiter is failed up front and the wait below reports that failure.
    if (!isConnected()) {
        waiter->fail(QStringLiteral("not connected"));
    } else {
        // Ids rise from 1 and are never reused on this peer, so a late reply to a timed-out call
        // finds no entry.
        const qint64 id = m_nextId++;
        m_pending.emplace(id, waiter);
        QCborMap frame;
        frame.insert(FrameKey::type, FrameType::call);
        frame.insert(FrameKey::id, id);
        frame.insert(FrameKey::channel, channel);
        frame.insert(FrameKey::method, method);
        frame.insert(FrameKey::argument, argument);
        send(frame);
    }
    // The waiter, not this peer, is what the caller's coroutine holds across the wait.
    QPointer<FramedPeer> self(this);
    QCborValue value;
    QString failure;
    // The failure is kept as text so that the m_pending cleanup below runs on both paths before it
    // is thrown again.
    try {
        value = co_await ReplyWaiter::wait(waiter, timeout, what);
    } catch (const std::exception& e) {
        failure = errorText(e);
    }
    // The peer may have been destroyed during the wait. The entry is found by waiter because a
    // reply or failPending may already have removed it.
    if (self) {
        for (auto it = self->m_pending.begin(); it != self->m_pending.end(); ++it) {
            if (it->second == waiter) {
                self->m_pending.erase(it);
                break;
            }
        }
    }
    // A null text means success. An empty but non-null text still throws.
    if (!failure.isNull())
        throw MultiWindowError(failure);
    co_return value;
}

void FramedPeer::close()
{
    // An unconnected socket gives no disconnect through its signal, so onDisconnected runs
    // directly: waiters fail and disconnected() is emitted.
    if (m_socket->state() == QLocalSocket::UnconnectedState) {
        onDisconnected();
        return;
    }
    m_socket->disconnectFromServer();
}

void FramedPeer::distrust(quint32 sizeLimit)
{
    m_untrusted = true;
    m_reader.setSizeLimit(sizeLimit);
    // The length comes first: the bytes of one allowed frame are enough to refuse a larger one.
    m_socket->setReadBufferSize(qint64(sizeLimit) + 4);
}

void FramedPeer::trust()
{
    m_untrusted = false;
    m_reader.setSizeLimit(FrameReader::maxFrameSize);
    // A read buffer size of 0 means unlimited in QIODevice.
    m_socket->setReadBufferSize(0);
}

// refused() is emitted at most once, guarded by m_ending. A slot may delete or end the peer, so it
// is checked again after the emit.
void FramedPeer::refuse(const QString& why)
{
    if (m_gone)
        return;
    if (!m_ending) {
        m_ending = true;
        QPointer<FramedPeer> self(this);
        Q_EMIT refused(why);
        if (!self || m_gone)
            return;
    }
    // The first recorded reason wins. A socket error already kept stays the end reason.
    if (m_socketError.isEmpty())
        m_socketError = why;
    m_socket->abort();
    onDisconnected();
}

void FramedPeer::readWaiting()
{
    // Once ending, nothing more is read.
    if (m_gone || m_ending)
        return;
    QPointer<FramedPeer> self(this);
    // Where the toolkit has not fetched the bytes yet, this fetches them and handles them through readyRead.
    if (m_socket->bytesAvailable() == 0)
        m_socket->waitForReadyRead(0);
    // waitForReadyRead may already have emitted readyRead and run onReadyRead, whose handlers can
    // delete the peer. Bytes still left are handled here.
    if (self && !m_gone && m_socket->bytesAvailable() > 0)
        onReadyRead();
}

void FramedPeer::onReadyRead()
{
    if (m_gone || m_ending)
        return;
    m_reader.append(m_socket->readAll());
    QPointer<FramedPeer> self(this);
    // After each frame, a handler may have deleted or ended the peer. The frames left in the
    // reader are then dropped.
    while (auto frame = m_reader.next()) {
        if (m_untrusted)
            handleUntrustedFrame(*frame);
        else
            handleFrame(*frame);
        if (!self || m_gone || m_ending)
            return;
    }
    // An untrusted failure goes through refuse() so that refused() is emitted. A trusted one is
    // only logged, and the reader's error becomes the end reason.
    if (m_reader.hasFailed() && m_untrusted) {
        refuse(m_reader.error());
    } else if (m_reader.hasFailed()) {
        logLine(LogTag::multiWindow + QStringLiteral(" Dropping connection: ") + m_reader.error());
        m_socketError = m_reader.error();
        m_socket->abort();
        onDisconnected();
    }
}

void FramedPeer::onDisconnected()
{
    if (m_gone)
        return;
    m_gone = true;
    // An error Qt has no name for still has a text of its own (on Windows, the system's error number).
    const QString text = m_socket->errorString();
    const QLocalSocket::LocalSocketError error = m_socket->error();
    // The reason is chosen in order: a text kept earlier, then the socket's own text unless it is
    // a time-out or the generic unknown error, then a fixed text. For example, refuse("x") leaves
    // "x".
    if (!m_socketError.isEmpty())
        m_endReason = m_socketError;
    else if (error != QLocalSocket::SocketTimeoutError
        && (error != QLocalSocket::UnknownSocketError
            || text != QCoreApplication::translate("QIODevice", "Unknown error")))
        m_endReason = text;
    else
        m_endReason = QStringLiteral("closed without an error");
    // Qt on Windows can report a connection ended by an aborted read while it still holds the pipe, and the
    // other end then waits on it for ever; handed back its own handle, the socket closes the pipe as usual.
    const qintptr held = m_socket->socketDescriptor();
    if (m_socket->state() == QLocalSocket::UnconnectedState && held != -1) {
        m_socket->setSocketDescriptor(held, QLocalSocket::ConnectedState, QIODevice::ReadWrite);
        m_socket->abort();
    }
    // Waiters are failed before the signal.
    failPending(QStringLiteral("connection closed"));
    Q_EMIT disconnected();
}

void FramedPeer::breakConnection()
{
    const qintptr descriptor = m_socket->socketDescriptor();
    // A descriptor of -1 means there is no connection to cut.
    if (descriptor == -1)
        return;
    SocketBreak::cut(descriptor);
}

void FramedPeer::failPending(const QString& error)
{
    // The map is moved out first. A waiter's failure that re-enters this peer then sees an empty
    // map, not the one being walked. clear() gives the moved-from map a defined empty state.
    auto pending = std::move(m_pending);
    m_pending.clear();
    for (auto& [id, waiter] : pending)
        waiter->fail(error);
}

void FramedPeer::handleFrame(const QCborMap& frame)
{
    const QString type = frame.value(FrameKey::type).toString();
    const QCborValue idValue = frame.value(FrameKey::id);
    // A frame without an integer id is dropped, a reply included.
    if (!idValue.isInteger()) {
        logLine(LogTag::multiWindow + QStringLiteral(" Ignoring a frame without an id"));
        return;
    }
    const qint64 id = idValue.toInteger();
    if (type == FrameType::reply) {
        auto it = m_pending.find(id);
        if (it == m_pending.end())
            return; // answer to a call that already timed out
        auto waiter = it->second;
        m_pending.erase(it);
        const QCborValue error = frame.value(FrameKey::error);
        // A reply with a text error fails the waiter. Otherwise its value settles it, and a
        // missing value settles it with an undefined QCborValue.
        if (error.isString())
            waiter->fail(error.toString());
        else
            waiter->settle(frame.value(FrameKey::value));
        return;
    }
    if (type == FrameType::call) {
        dispatchCall(id, frame);
        return;
    }
    // The type is quoted through quotedPeerText so the other side's text cannot break the log
    // line. A non-text type shows as "".
    logLine(LogTag::multiWindow + QStringLiteral(" Ignoring a frame of unknown type ") + quotedPeerText(type));
}

void FramedPeer::handleUntrustedFrame(const QCborMap& frame)
{
    // Checked first: any frame after the one call is refused, whatever it holds.
    if (m_callTaken) {
        refuse(QStringLiteral("a second frame came before its first call was answered"));
        return;
    }
    const QString type = frame.value(FrameKey::type).toString();
    if (type != FrameType::call) {
        refuse(QStringLiteral("a frame of type %1 is not a call").arg(quotedPeerText(type)));
        return;
    }
    const QCborValue id = frame.value(FrameKey::id);
    if (!id.isInteger()) {
        refuse(QStringLiteral("a call without an id"));
        return;
    }
    // Set before dispatch, so a frame arriving while the handler runs is refused.
    m_callTaken = true;
    dispatchCall(id.toInteger(), frame);
}

void FramedPeer::dispatchCall(qint64 id, const QCborMap& frame)
{
    const QCborValue method = frame.value(FrameKey::method);
    const QCborValue channel = frame.value(FrameKey::channel);
    if (!method.isString() || !channel.isString()) {
        // An untrusted side is told through refused() and still gets the error reply. sendReply
        // then closes the connection.
        if (m_untrusted)
            Q_EMIT refused(QStringLiteral("a call without a channel or method"));
        sendReply(id, {}, QStringLiteral("malformed call"));
        return;
    }
    if (!m_handler) {
        sendReply(id, {}, QStringLiteral("no handler for calls on this connection"));
        return;
    }
    // The task starts at once and runs until its first suspension. It holds its own copy of the
    // handler and a QPointer, so replacing m_handler or deleting the peer does not disturb it.
    auto running = answer(QPointer<FramedPeer>(this), m_handler, id, channel.toString(), method.toString(),
        frame.value(FrameKey::argument));
    Q_UNUSED(running);
}

QCoro::Task<> FramedPeer::answer(
    QPointer<FramedPeer> self, CallHandler handler, qint64 id, QString channel, QString method, QCborValue argument)
{
    QCborValue value;
    QString failure;
    try {
        value = co_await handler(channel, method, argument);
    } catch (...) {
        failure = currentExceptionText();
    }
    // The reply is written only if the peer still exists.
    if (self)
        self->sendReply(id, value, failure);
}

void FramedPeer::sendReply(qint64 id, const QCborValue& value, const QString& error)
{
    // With the connection gone, the reply is dropped.
    if (!isConnected())
        return;
    QCborMap frame;
    frame.insert(FrameKey::type, FrameType::reply);
    frame.insert(FrameKey::id, id);
    // A null error means success. An empty exception text becomes "unknown error".
    if (error.isNull())
        frame.insert(FrameKey::value, value);
    else
        frame.insert(FrameKey::error, error.isEmpty() ? QStringLiteral("unknown error") : error);
    send(frame);
    // An untrusted side gets the answer to its one call, and nothing more.
    if (m_closeAfterReply || m_untrusted) {
        // m_ending stops onReadyRead from taking further frames. The flush pushes the reply out
        // before the disconnect.
        m_ending = true;
        m_socket->flush();
        m_socket->disconnectFromServer();
    }
}

void FramedPeer::send(const QCborMap& frame)
{
    // Without m_writesAtOnce, the bytes are only queued and are written at a later turn of the
    // event loop.
    m_socket->write(FrameReader::encode(frame));
    if (m_writesAtOnce)
        m_socket->flush();
}

} // namespace zq::mw

#include "moc_framed_peer.cpp"
