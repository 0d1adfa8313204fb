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
    if (m_toggling)
        co_return;
    const bool wasVisible = m_hooks.isVisible();
    if (!wasVisible && !hasContent())
        co_return;
    m_toggling = true;
    const QPointer<QObject> owner = m_owner;
    bool answer = false;
    std::exception_ptr failure;
    try {
        auto& port = m_registry.get<OverlayWindowPort>();
        auto call = wasVisible ? port.hide(m_kind) : port.show(m_kind);
        answer = co_await std::move(call);
    } catch (...) {
        failure = std::current_exception();
    }
    // The notifier (and this control with it) may have been disposed during the wait.
    if (!owner) {
        if (failure)
            std::rethrow_exception(failure);
        co_return;
    }
    m_toggling = false;
    if (failure)
        std::rethrow_exception(failure);
    if (!answer)
        co_return;
    if (wasVisible) {
        m_hooks.setVisible(false);
    } else {
        m_hooks.setVisible(true);
        resync();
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
    if (m_hooks.isVisible())
        m_hooks.setVisible(false);
}

} // namespace zq
