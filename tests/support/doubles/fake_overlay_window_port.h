#pragma once

#include "features/common/overlay_window_port.h"

#include <QList>
#include <QPromise>
#include <QSet>
#include <QStringList>

#include <memory>
#include <optional>
#include <string>

namespace zq {

/// An OverlayWindowPort for tests: answers show and hide as told (at once, or when released), can fail
/// them, and records every call and every payload sent, as its JSON text.
class FakeOverlayWindowPort final : public OverlayWindowPort {
public:
    struct Sent {
        QString kind;
        std::string text;
    };

    QCoro::Task<bool> show(QString kind) override;
    QCoro::Task<bool> hide(QString kind) override;
    QCoro::Task<> sendState(QString kind, nlohmann::ordered_json payload) override;
    bool isReconnecting(const QString& kind) const override { return reconnecting.contains(kind); }

    /// The answer of the next shows and hides (true at first).
    bool showAnswer = true;
    bool hideAnswer = true;
    /// When set, show and hide fail with this message.
    std::optional<QString> failure;
    /// The kinds whose window is connecting again.
    QSet<QString> reconnecting;

    /// From now on, show and hide wait until release(); each released call then answers as set at that time.
    void hold();
    void release();
    /// Calls waiting for release().
    int waiting() const { return m_waiting; }

    /// "show <kind>" and "hide <kind>", in order.
    QStringList calls;
    QList<Sent> sent;
    /// The texts sent to one kind, in order.
    QList<std::string> sentTo(const QString& kind) const;

private:
    QCoro::Task<bool> answer(bool hide);

    std::shared_ptr<QPromise<void>> m_gate;
    int m_waiting = 0;
};

} // namespace zq
