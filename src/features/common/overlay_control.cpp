#include "features/common/overlay_control.h"

#include "core/providers/provider_registry.h"
#include "core/utils/spawn.h"
#include "features/common/overlay_window_port.h"

#include <exception>

namespace zq {

OverlayControl::OverlayControl(ProviderRegistry& registry, QObject* owner, QString kind, QString tag, Hooks hooks)
    : m_registry(registry)
    , m_owner(owner)
    , m_kind(std::move(kind))
    , m_tag(std::move(tag))
    , m_hooks(std::move(hooks))
{
}

QCoro::Task<> OverlayControl::toggle()
{
    if (m_toggling) {
        // Ignored, unless the running call waits only for a window to come back: a user who turns the
        // overlay back within those seconds must not be overruled by the older wish.
        const bool wish = !m_wish;
        if (isCallHeld() && (!wish || hasContent())) {
            m_wish = wish;
            m_flagIsWish = true;
            m_hooks.setVisible(wish);
        }
        co_return;
    }
    const bool wasVisible = m_hooks.isVisible();
    if (!wasVisible && !hasContent())
        co_return;
    m_toggling = true;
    m_wish = !wasVisible;
    m_shown = wasVisible;
    m_flagIsWish = false;
    const QPointer<QObject> owner = m_owner;
    bool answered = false;
    bool showed = false;
    std::exception_ptr failure;
    try {
        auto& port = m_registry.get<OverlayWindowPort>();
        while (m_wish != m_shown) {
            const bool show = m_wish;
            if (!m_flagIsWish && port.isReconnecting(m_kind)) {
                // Held for up to the grace period: the eye button and hide-all read the wish meanwhile.
                m_flagIsWish = true;
                m_hooks.setVisible(show);
            }
            auto call = show ? port.show(m_kind) : port.hide(m_kind);
            const bool answer = co_await std::move(call);
            // The notifier (and this control with it) may have been disposed during the wait.
            if (!owner)
                co_return;
            if (!answer)
                break;
            answered = true;
            m_shown = show;
            showed = showed || show;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!owner) {
        if (failure)
            std::rethrow_exception(failure);
        co_return;
    }
    m_toggling = false;
    if (answered || m_flagIsWish) {
        m_hooks.setVisible(m_shown);
        if (m_shown && showed)
            resync();
    }
    if (failure)
        std::rethrow_exception(failure);
}

bool OverlayControl::isCallHeld() const
{
    return m_toggling && m_registry.get<OverlayWindowPort>().isReconnecting(m_kind);
}

void OverlayControl::resync()
{
    if (!hasContent())
        return;
    auto& port = m_registry.get<OverlayWindowPort>();
    spawn(port.sendState(m_kind, m_hooks.payload()), m_tag, QStringLiteral("sendState"));
}

void OverlayControl::markHidden()
{
    m_shown = false;
    if (m_hooks.isVisible())
        m_hooks.setVisible(false);
}

} // namespace zq
