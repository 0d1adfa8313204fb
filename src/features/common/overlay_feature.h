#pragma once

#include <qcoro/qcorotask.h>

namespace zq {

/// What start-up and the global shortcuts need of the feature that owns one overlay kind.
class OverlayFeature {
public:
    virtual ~OverlayFeature() = default;

    /// True while the feature counts its overlay as shown; while its call is held (isOverlayCallHeld), the
    /// visibility asked for.
    virtual bool isOverlayVisible() const = 0;
    /// Shows the overlay when hidden, hides it when shown; ignored while a toggle runs, unless that toggle's
    /// call is held: then it changes the wish the held call is to carry out. Errors pass on.
    virtual QCoro::Task<> toggleOverlay() = 0;
    /// Whether a toggle runs whose call the host holds because the overlay's window is connecting again.
    virtual bool isOverlayCallHeld() const = 0;
    /// Whether a toggle still awaits its answer (its flag then tells the state before it).
    virtual bool isOverlayToggling() const = 0;
    /// Sends the current payload again, without waiting (the overlay reported ready).
    virtual void resyncOverlay() = 0;
    /// The overlay hid itself: mark it hidden, send nothing.
    virtual void markOverlayHidden() = 0;
};

} // namespace zq
