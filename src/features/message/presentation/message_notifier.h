#pragma once

#include "core/constants/log_tags.h"
#include "features/common/styled_overlay_feature.h"
#include "features/message/domain/message_state.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

namespace zq {

class ProviderRegistry;

/// The free-text message: owns the MessageState, shows and feeds the "message" overlay and keeps its style
/// (style target "message"). Main thread only. Log tag "[MessageNotifier]".
class MessageNotifier final : public QObject, public StyledOverlayFeature {
    Q_OBJECT
public:
    /// Starts the style load without waiting.
    explicit MessageNotifier(ProviderRegistry& registry, QObject* parent = nullptr);
    ~MessageNotifier() override;

    static std::unique_ptr<MessageNotifier> create(ProviderRegistry& registry);

    const MessageState& state() const { return m_state; }

    /// The text replaced, the payload sent.
    void updateText(QString text);
    /// The text becomes "", the payload sent.
    void clearText();
    /// The text replaced first; a hidden overlay is then shown (awaited toggle, whose payload carries the
    /// new text), a shown one gets the payload. A refused show keeps the text. Toggle errors pass on.
    QCoro::Task<> loadPhrase(QString text);

    static QString tag() { return LogTag::messageNotifier; }

Q_SIGNALS:
    void stateChanged(const zq::MessageState& state);

private:
    void setState(const MessageState& next);

    MessageState m_state;
};

} // namespace zq
