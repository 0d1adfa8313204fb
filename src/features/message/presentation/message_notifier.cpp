#include "features/message/presentation/message_notifier.h"

#include "core/providers/provider_registry.h"


namespace zq {

MessageNotifier::MessageNotifier(ProviderRegistry& registry, QObject* parent)
    : QObject(parent)
    , m_overlay(registry, this, QStringLiteral("message"), tag(),
          { [this] { return m_state.isOverlayVisible; },
              [this](bool visible) { setState(m_state.copyWith({ .isOverlayVisible = visible })); },
              [this] { return m_state.toOverlayPayload(); } })
    , m_style(registry, registry.get<TickClock>(), this, QStringLiteral("message"), MessageState::defaultStyle(),
          tag(),
          { [this] { return m_state.style(); },
              [this](const OverlayStyle& s) {
                  MessageState next = m_state;
                  next.setStyle(s);
                  setState(next);
              },
              [this] { resyncOverlay(); } })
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
    if (m_state.isOverlayVisible) {
        resyncOverlay();
        co_return;
    }
    auto toggle = toggleOverlay();
    co_await std::move(toggle);
}

QCoro::Task<> MessageNotifier::toggleOverlay() { return m_overlay.toggle(); }

void MessageNotifier::resyncOverlay() { m_overlay.resync(); }

void MessageNotifier::markOverlayHidden() { m_overlay.markHidden(); }

void MessageNotifier::updateOpacity(double opacity) { m_style.updateOpacity(opacity); }

void MessageNotifier::updateColor(QString color) { m_style.updateColor(std::move(color)); }

void MessageNotifier::updateFontSize(double size) { m_style.updateFontSize(size); }

void MessageNotifier::resetStyle() { m_style.resetStyle(); }

} // namespace zq

#include "moc_message_notifier.cpp"
