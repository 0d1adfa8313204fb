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
    const bool wish = !m_hooks.isVisible();
    if (wish && !hasContent())
        co_return;
    m_hooks.setVisible(wish);
    if (m_toggling)
        co_return;
    m_toggling = true;
    const QPointer<QObject> owner = m_owner;
    std::exception_ptr failure;
    try {
        auto& port = m_registry.get<OverlayWindowPort>();
        while (m_hooks.isVisible() != m_shown) {
            const bool show = m_hooks.isVisible();
            auto call = show ? port.show(m_kind) : port.hide(m_kind);
            const bool answer = co_await std::move(call);
            // The notifier (and this control with it) may have been disposed during the wait.
            if (!owner)
                co_return;
            if (answer) {
                m_shown = show;
                if (show)
                    resync();
            } else if (m_hooks.isVisible() == show) {
                // Refused, and still what was asked last: the flag tells the overlay as it is.
                m_hooks.setVisible(m_shown);
            }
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
    if (failure) {
        m_hooks.setVisible(m_shown);
        std::rethrow_exception(failure);
    }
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
