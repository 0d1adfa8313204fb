#pragma once

#include <QCborValue>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

namespace zq::mw {

/// How one window's client reaches the multi-window host: in-process (main window), over the local
/// socket (sub-windows), or a fake (tests). A transport moves calls; it gives them no meaning.
class MultiWindowTransport {
public:
    enum class Channel { Control, Message };

    /// Answers one incoming call of the message channel (name, {"fromWindowId", "arguments"}).
    using IncomingHandler = std::function<QCoro::Task<QCborValue>(QString method, QCborValue argument)>;

    virtual ~MultiWindowTransport() = default;

    /// One call on a channel, answered by the host's (or the target window's) value; throws
    /// MultiWindowError on an error answer.
    virtual QCoro::Task<QCborValue> invoke(Channel channel, QString method, QCborValue argument) = 0;

    /// Installs the receiver of incoming message-channel calls; an empty function removes it, and then
    /// incoming calls fail back to their sender.
    virtual void setIncomingHandler(IncomingHandler handler) = 0;
};

} // namespace zq::mw
