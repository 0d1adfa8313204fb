#include "multi_window/framed_peer.h"

#include "core/utils/log.h"
#include "multi_window/multi_window_error.h"
#include "multi_window/socket_break.h"

#include <QCoreApplication>
#include <QPointer>

namespace zq::mw {

namespace {
    const QString kType = QStringLiteral("type");
    const QString kId = QStringLiteral("id");
    const QString kChannel = QStringLiteral("channel");
    const QString kMethod = QStringLiteral("method");
    const QString kArgument = QStringLiteral("argument");
    const QString kValue = QStringLiteral("value");
    const QString kError = QStringLiteral("error");
    const QString kCall = QStringLiteral("call");
    const QString kReply = QStringLiteral("reply");
}

FramedPeer::FramedPeer(QLocalSocket* socket, QObject* parent)
    : QObject(parent)
    , m_socket(socket)
{
    m_socket->setParent(this);
    connect(m_socket, &QLocalSocket::readyRead, this, &FramedPeer::onReadyRead);
    connect(m_socket, &QLocalSocket::disconnected, this, &FramedPeer::onDisconnected);
    connect(m_socket, &QLocalSocket::errorOccurred, this, [this](QLocalSocket::LocalSocketError error) {
        // Kept as it happens: closing the socket afterwards may replace the text.
        if (!m_gone)
            m_socketError = m_socket->errorString();
        if (error != QLocalSocket::PeerClosedError && m_socket->state() != QLocalSocket::ConnectedState)
            onDisconnected();
    });
    if (m_socket->bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, &FramedPeer::onReadyRead, Qt::QueuedConnection);
}

FramedPeer::~FramedPeer()
{
    m_gone = true;
    failPending(QStringLiteral("connection closed"));
}

void FramedPeer::setCallHandler(CallHandler handler) { m_handler = std::move(handler); }

bool FramedPeer::isConnected() const { return !m_gone && m_socket->state() == QLocalSocket::ConnectedState; }

QCoro::Task<QCborValue> FramedPeer::call(
    QString channel, QString method, QCborValue argument, std::chrono::milliseconds timeout)
{
    auto waiter = std::make_shared<ReplyWaiter>();
    const QString what = QStringLiteral("call \"%1\"").arg(method);
    if (!isConnected()) {
        waiter->fail(QStringLiteral("not connected"));
    } else {
        const qint64 id = m_nextId++;
        m_pending.emplace(id, waiter);
        QCborMap frame;
        frame.insert(kType, kCall);
        frame.insert(kId, id);
        frame.insert(kChannel, channel);
        frame.insert(kMethod, method);
        frame.insert(kArgument, argument);
        send(frame);
    }
    // The waiter, not this peer, is what the caller's coroutine holds across the wait.
    QPointer<FramedPeer> self(this);
    QCborValue value;
    QString failure;
    try {
        value = co_await ReplyWaiter::wait(waiter, timeout, what);
    } catch (const std::exception& e) {
        failure = errorText(e);
    }
    if (self) {
        for (auto it = self->m_pending.begin(); it != self->m_pending.end(); ++it) {
            if (it->second == waiter) {
                self->m_pending.erase(it);
                break;
            }
        }
    }
    if (!failure.isNull())
        throw MultiWindowError(failure);
    co_return value;
}

void FramedPeer::close()
{
    if (m_socket->state() == QLocalSocket::UnconnectedState) {
        onDisconnected();
        return;
    }
    m_socket->disconnectFromServer();
}

void FramedPeer::onReadyRead()
{
    if (m_gone)
        return;
    m_reader.append(m_socket->readAll());
    QPointer<FramedPeer> self(this);
    while (auto frame = m_reader.next()) {
        handleFrame(*frame);
        if (!self || m_gone)
            return;
    }
    if (m_reader.hasFailed()) {
        logLine(QStringLiteral("[MultiWindow] Dropping connection: ") + m_reader.error());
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
    if (!m_socketError.isEmpty())
        m_endReason = m_socketError;
    else if (m_socket->error() != QLocalSocket::UnknownSocketError
        || text != QCoreApplication::translate("QIODevice", "Unknown error"))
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
    failPending(QStringLiteral("connection closed"));
    Q_EMIT disconnected();
}

void FramedPeer::breakConnection()
{
    const qintptr descriptor = m_socket->socketDescriptor();
    if (descriptor == -1)
        return;
    SocketBreak::cut(descriptor);
}

void FramedPeer::failPending(const QString& error)
{
    auto pending = std::move(m_pending);
    m_pending.clear();
    for (auto& [id, waiter] : pending)
        waiter->fail(error);
}

void FramedPeer::handleFrame(const QCborMap& frame)
{
    const QString type = frame.value(kType).toString();
    const QCborValue idValue = frame.value(kId);
    if (!idValue.isInteger()) {
        logLine(QStringLiteral("[MultiWindow] Ignoring a frame without an id"));
        return;
    }
    const qint64 id = idValue.toInteger();
    if (type == kReply) {
        auto it = m_pending.find(id);
        if (it == m_pending.end())
            return; // answer to a call that already timed out
        auto waiter = it->second;
        m_pending.erase(it);
        const QCborValue error = frame.value(kError);
        if (error.isString())
            waiter->fail(error.toString());
        else
            waiter->settle(frame.value(kValue));
        return;
    }
    if (type == kCall) {
        const QCborValue method = frame.value(kMethod);
        const QCborValue channel = frame.value(kChannel);
        if (!method.isString() || !channel.isString()) {
            sendReply(id, {}, QStringLiteral("malformed call"));
            return;
        }
        if (!m_handler) {
            sendReply(id, {}, QStringLiteral("no handler for calls on this connection"));
            return;
        }
        auto running = answer(
            QPointer<FramedPeer>(this), m_handler, id, channel.toString(), method.toString(), frame.value(kArgument));
        Q_UNUSED(running);
        return;
    }
    logLine(QStringLiteral("[MultiWindow] Ignoring a frame of unknown type \"%1\"").arg(type));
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
    if (self)
        self->sendReply(id, value, failure);
}

void FramedPeer::sendReply(qint64 id, const QCborValue& value, const QString& error)
{
    if (!isConnected())
        return;
    QCborMap frame;
    frame.insert(kType, kReply);
    frame.insert(kId, id);
    if (error.isNull())
        frame.insert(kValue, value);
    else
        frame.insert(kError, error.isEmpty() ? QStringLiteral("unknown error") : error);
    send(frame);
    if (m_closeAfterReply) {
        m_socket->flush();
        m_socket->disconnectFromServer();
    }
}

void FramedPeer::send(const QCborMap& frame)
{
    m_socket->write(FrameReader::encode(frame));
    if (m_writesAtOnce)
        m_socket->flush();
}

} // namespace zq::mw

#include "moc_framed_peer.cpp"
