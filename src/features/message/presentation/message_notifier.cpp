/*
 * Holds the message state and feeds the styled overlay through StyledOverlayFeature, which gets
 * the state and a setter callback at construction. Every change goes through setState, which emits
 * stateChanged only for a state that differs. The text methods store the text first and then
 * refresh the overlay, or show it if it is hidden.
 */
#include "features/message/presentation/message_notifier.h"

#include "core/constants/app_constants.h"
#include "core/providers/provider_registry.h"

namespace zq {

MessageNotifier::MessageNotifier(ProviderRegistry& registry, QObject* parent)
    : QObject(parent)
    , StyledOverlayFeature(registry, this, AppConstants::messageKind, tag(), m_state,
          std::function<void(const MessageState&)>([this](const MessageState& next) { setState(next); }))
{
    m_style.startLoad();
}

MessageNotifier::~MessageNotifier() = default;

std::unique_ptr<MessageNotifier> MessageNotifier::create(ProviderRegistry& registry)
{
    return std::make_unique<MessageNotifier>(registry);
}

void MessageNotifier::setState(const MessageState& next)
{
    // An equal state emits nothing, so a listener that writes the same text back causes no second
    // signal.
    if (next == m_state)
        return;
    m_state = next;
    Q_EMIT stateChanged(m_state);
}

void MessageNotifier::updateText(QString text)
{
    setState(m_state.copyWith({ .text = std::move(text) }));
    resyncOverlay();
}

void MessageNotifier::clearText() { updateText(QString()); }

QCoro::Task<> MessageNotifier::loadPhrase(QString text)
{
    setState(m_state.copyWith({ .text = std::move(text) }));
    // A visible overlay only needs the new payload; a hidden one is toggled, and that toggle is
    // awaited.
    if (m_state.isOverlayVisible) {
        resyncOverlay();
        co_return;
    }
    auto toggle = toggleOverlay();
    co_await std::move(toggle);
}

} // namespace zq

#include "moc_message_notifier.cpp"
