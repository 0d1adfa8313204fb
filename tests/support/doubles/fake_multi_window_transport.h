#pragma once

#include "multi_window/multi_window_transport.h"

#include <QCborValue>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace zq::mw {

/// Transport for tests: records every call and answers from a script. Unscripted calls answer nothing
/// (null). Incoming messages are delivered by the test through deliver().
class FakeMultiWindowTransport : public MultiWindowTransport {
public:
    struct Call {
        Channel channel;
        QString method;
        QCborValue argument;
    };

    /// Decides the answer of one call; return std::nullopt to fall back to the scripted answers.
    /// Throw MultiWindowError to fail the call.
    using Responder = std::function<std::optional<QCborValue>(const Call& call)>;

    QCoro::Task<QCborValue> invoke(Channel channel, QString method, QCborValue argument) override;
    void setIncomingHandler(IncomingHandler handler) override;

    /// Every later call of `method` answers `answer`.
    void setAnswer(const QString& method, QCborValue answer);
    /// Every later call of `method` fails with `error`.
    void setError(const QString& method, const QString& error);
    void setResponder(Responder responder);

    const QList<Call>& calls() const { return m_calls; }
    QList<Call> callsOf(const QString& method) const;
    void clearCalls() { m_calls.clear(); }

    bool hasIncomingHandler() const { return bool(m_incoming); }
    /// Hands an incoming message to the installed handler as the host would ({"fromWindowId",
    /// "arguments"}); throws MultiWindowError when none is installed.
    QCoro::Task<QCborValue> deliver(QString method, QCborValue arguments, int fromWindowId);
    /// The same with the raw argument map, to test malformed senders.
    QCoro::Task<QCborValue> deliverRaw(QString method, QCborValue argument);

private:
    QList<Call> m_calls;
    QHash<QString, QCborValue> m_answers;
    QHash<QString, QString> m_errors;
    Responder m_responder;
    IncomingHandler m_incoming;
};

} // namespace zq::mw
