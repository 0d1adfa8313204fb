/*
 * Applies style edits to the notifier's state through hooks and persists them with one debounced
 * save: each change restarts the single save timer, so a burst of edits writes once, 300 ms after
 * the last. The load reads the stored row once and applies it without sending.
 */
#include "features/common/style_control.h"

#include "core/providers/provider_registry.h"
#include "core/utils/spawn.h"
#include "shared/repositories/style_repository.h"

namespace zq {

StyleControl::StyleControl(ProviderRegistry& registry, TickClock& clock, QObject* owner, QString target,
    OverlayStyle defaults, QString tag, Hooks hooks)
    : m_registry(registry)
    , m_owner(owner)
    , m_target(std::move(target))
    , m_defaults(std::move(defaults))
    , m_tag(std::move(tag))
    , m_hooks(std::move(hooks))
    , m_saveTimer(clock.createTimer())
{
}

StyleControl::~StyleControl() = default;

void StyleControl::updateOpacity(double opacity)
{
    auto next = m_hooks.current();
    // Only opacity is compared; the color and size setters always apply, notify and reschedule the
    // save, even for an unchanged value.
    if (next.opacity == opacity)
        return;
    next.opacity = opacity;
    change(next);
}

void StyleControl::updateColor(QString color)
{
    auto next = m_hooks.current();
    next.color = std::move(color);
    change(next);
}

void StyleControl::updateFontSize(double size)
{
    auto next = m_hooks.current();
    next.fontSize = size;
    change(next);
}

void StyleControl::resetStyle() { change(m_defaults); }

void StyleControl::startLoad() { spawn(load(), m_tag, QStringLiteral("_loadStyle")); }

void StyleControl::change(const OverlayStyle& next)
{
    m_hooks.apply(next);
    m_hooks.changed();
    scheduleSave();
}

void StyleControl::scheduleSave()
{
    // Starting the timer again replaces its pending firing, which is what makes the save wait for
    // the last change.
    m_saveTimer->start(saveDelay, [this] {
        // The values of the moment the save falls due, not of the change that scheduled it.
        spawn(save(m_hooks.current()), m_tag, m_hooks.saveName);
    });
}

QCoro::Task<> StyleControl::save(OverlayStyle style)
{
    auto& repository = m_registry.get<StyleRepository>();
    auto written = repository.saveStyle(m_target, std::move(style));
    co_await std::move(written);
}

QCoro::Task<> StyleControl::load()
{
    const QPointer<QObject> owner = m_owner;
    auto& repository = m_registry.get<StyleRepository>();
    auto read = repository.loadStyle(m_target);
    const auto stored = co_await std::move(read);
    // A missing row leaves the current style; with the owner gone, the hooks would reach its
    // destroyed state, so nothing is applied.
    if (!owner || !stored)
        co_return;
    m_hooks.apply(*stored);
}

} // namespace zq
