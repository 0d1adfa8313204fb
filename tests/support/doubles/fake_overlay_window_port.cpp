#include "fake_overlay_window_port.h"

#include <QFuture>

#include <qcoro/qcorofuture.h>

#include <stdexcept>

namespace zq {

// Overlay window port double. show and hide log their call text, then share answer. answer waits
// on the hold gate when one is set, then either throws the failure message or returns the answer
// flag as it stands after the wait. sendState keeps each payload as dumped JSON text.
QCoro::Task<bool> FakeOverlayWindowPort::show(QString kind)
{
    calls << QStringLiteral("show ") + kind;
    return answer(false);
}

QCoro::Task<bool> FakeOverlayWindowPort::hide(QString kind)
{
    calls << QStringLiteral("hide ") + kind;
    return answer(true);
}

QCoro::Task<> FakeOverlayWindowPort::sendState(QString kind, nlohmann::ordered_json payload)
{
    sent.append({ kind, payload.dump() });
    co_return;
}

void FakeOverlayWindowPort::hold()
{
    if (m_gate)
        return;
    m_gate = std::make_shared<QPromise<void>>();
    m_gate->start();
}

void FakeOverlayWindowPort::release()
{
    // std::exchange clears the gate before finishing it, so a hold() made while released calls
    // resume opens a fresh gate rather than reusing the finished one.
    if (auto gate = std::exchange(m_gate, nullptr))
        gate->finish();
}

QList<std::string> FakeOverlayWindowPort::sentTo(const QString& kind) const
{
    QList<std::string> texts;
    for (const auto& s : sent) {
        if (s.kind == kind)
            texts << s.text;
    }
    return texts;
}

QCoro::Task<bool> FakeOverlayWindowPort::answer(bool hide)
{
    // The fake outlives every call a test makes; it is read again after the wait.
    if (auto gate = m_gate) {
        QFuture<void> open = gate->future();
        ++m_waiting;
        co_await open;
        --m_waiting;
    }
    if (failure)
        throw std::runtime_error(failure->toStdString());
    co_return hide ? hideAnswer : showAnswer;
}

} // namespace zq
