#pragma once

#include "core/providers/provider_registry.h"
#include "features/common/overlay_control.h"
#include "features/common/overlay_feature.h"
#include "features/common/style_control.h"
#include "features/common/tick_clock.h"

#include <QString>

#include <functional>

namespace zq {

/// The part of a text overlay's notifier (countdown, stopwatch, message) that only passes on to its two
/// controls: the overlay commands and the four style setters. The notifier's state carries
/// `isOverlayVisible`, the style fields, `copyWith`, `toOverlayPayload` and `defaultStyle`.
class StyledOverlayFeature : public OverlayFeature {
public:
    bool isOverlayVisible() const override;
    QCoro::Task<> toggleOverlay() override;
    bool isOverlayCallHeld() const override { return m_overlay.isCallHeld(); }
    bool isOverlayToggling() const override { return m_overlay.isToggling(); }
    void resyncOverlay() override;
    void markOverlayHidden() override;

    void updateOpacity(double opacity);
    void updateColor(QString color);
    void updateFontSize(double size);
    void resetStyle();

protected:
    /// The controls of the overlay `kind` (also its style target) over `state`, the notifier's own member,
    /// which they read only once the notifier is built. `setState` replaces the notifier's state; a style
    /// change then sends the payload. `owner` is the notifier.
    template <typename State>
    StyledOverlayFeature(ProviderRegistry& registry, QObject* owner, const QString& kind, const QString& tag,
        const State& state, std::function<void(const State&)> setState)
        : m_overlay(registry, owner, kind, tag,
            { [&state] { return state.isOverlayVisible; },
                [&state, setState](bool visible) { setState(state.copyWith({ .isOverlayVisible = visible })); },
                [&state] { return state.toOverlayPayload(); } })
        , m_style(registry, registry.get<TickClock>(), owner, kind, State::defaultStyle(), tag,
              { [&state] { return state.style(); },
                  [&state, setState](const OverlayStyle& s) {
                      State next = state;
                      next.setStyle(s);
                      setState(next);
                  },
                  [this] { resyncOverlay(); } })
    {
    }

    OverlayControl m_overlay;
    StyleControl m_style;
};

} // namespace zq
