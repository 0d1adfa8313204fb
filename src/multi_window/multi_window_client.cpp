/*
 * Builds the CBOR requests a window sends over its transport and checks the answers before handing
 * them on. Control calls (create a window, list sub-window ids) and messages each go through a
 * free coroutine that takes the transport by shared pointer, so the call keeps the transport alive
 * even if the client copy that started it is gone. Incoming messages are unwrapped by dispatch,
 * which takes the sender id and the "arguments" value out of the host's envelope before calling
 * the user's handler.
 */
#include "multi_window/multi_window_client.h"

#include "multi_window/host_protocol.h"
#include "multi_window/multi_window_error.h"

#include <QCborArray>

#include <limits>

namespace zq::mw {

namespace {
    using Channel = MultiWindowTransport::Channel;

    bool isNothing(const QCborValue& v) { return v.isNull() || v.isUndefined(); }

    // Window ids travel as CBOR integers of up to 64 bits; anything outside int's range, such as
    // 2^31, is rejected rather than truncated.
    bool fitsWindowId(const QCborValue& v)
    {
        return v.isInteger() && v.toInteger() >= std::numeric_limits<int>::min()
            && v.toInteger() <= std::numeric_limits<int>::max();
    }

    QCoro::Task<WindowController> create(std::shared_ptr<MultiWindowTransport> transport, QCborMap argument)
    {
        const QCborValue answer = co_await transport->invoke(Channel::Control, HostCall::createWindow, argument);
        if (!fitsWindowId(answer))
            throw MultiWindowError(QStringLiteral("createWindow answered no window id"));
        co_return WindowController(transport, int(answer.toInteger()));
    }

    QCoro::Task<QList<int>> listIds(std::shared_ptr<MultiWindowTransport> transport)
    {
        const QCborValue answer
            = co_await transport->invoke(Channel::Control, HostCall::getAllSubWindowIds, QCborValue(nullptr));
        QList<int> ids;
        // A null or undefined answer counts as no sub-windows, while any other non-array answer is
        // an error.
        if (isNothing(answer))
            co_return ids;
        if (!answer.isArray())
            throw MultiWindowError(QStringLiteral("getAllSubWindowIds answered no list"));
        for (const QCborValue& v : answer.toArray()) {
            if (!fitsWindowId(v))
                throw MultiWindowError(QStringLiteral("getAllSubWindowIds answered a non-integer id"));
            ids.append(int(v.toInteger()));
        }
        co_return ids;
    }

    QCoro::Task<QCborValue> send(std::shared_ptr<MultiWindowTransport> transport, QString method, QCborMap argument)
    {
        co_return co_await transport->invoke(Channel::Message, method, argument);
    }

    QCoro::Task<QCborValue> dispatch(MultiWindowClient::MethodHandler handler, QString method, QCborValue argument)
    {
        // A non-map argument reads as an empty map, so a missing fromWindowId arrives undefined
        // and fails the integer check.
        const QCborValue from = argument.toMap().value(HostKey::fromWindowId);
        if (!fitsWindowId(from))
            throw MultiWindowError(QStringLiteral("message \"%1\" has no integer fromWindowId").arg(method));
        co_return co_await handler(method, argument.toMap().value(HostKey::arguments), int(from.toInteger()));
    }
}

MultiWindowClient::MultiWindowClient(std::shared_ptr<MultiWindowTransport> transport)
    : m_transport(std::move(transport))
{
}

QCoro::Task<WindowController> MultiWindowClient::createWindow(QString startText, QCborMap options) const
{
    QCborMap argument;
    argument.insert(HostKey::arguments, startText);
    // Options are inserted after the start text, so an options entry keyed "arguments" replaces
    // it.
    for (auto it = options.cbegin(); it != options.cend(); ++it)
        argument.insert(it.key(), it.value());
    return create(m_transport, argument);
}

QCoro::Task<QList<int>> MultiWindowClient::getAllSubWindowIds() const { return listIds(m_transport); }

QCoro::Task<QCborValue> MultiWindowClient::invokeMethod(int targetWindowId, QString method, QCborValue argument) const
{
    QCborMap map;
    map.insert(HostKey::targetWindowId, targetWindowId);
    // Both null and undefined are sent as null, so the target always receives an explicit value.
    map.insert(HostKey::arguments, isNothing(argument) ? QCborValue(nullptr) : argument);
    return send(m_transport, method, map);
}

void MultiWindowClient::setMethodHandler(MethodHandler handler) const
{
    if (!handler) {
        m_transport->setIncomingHandler({});
        return;
    }
    m_transport->setIncomingHandler(
        [handler](QString method, QCborValue argument) { return dispatch(handler, method, argument); });
}

} // namespace zq::mw
