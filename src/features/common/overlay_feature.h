#pragma once

#include <qcoro/qcorotask.h>

namespace zq {

/// What start-up and the global shortcuts need of the feature that owns one overlay kind.
class OverlayFeature {
public:
    virtual ~OverlayFeature() = default;

    /// True while the feature counts its overlay as shown.
    virtual bool isOverlayVisible() const = 0;
    /// Shows the overlay when hidden, hides it when shown; ignored while a toggle runs. Errors pass on.
    virtual QCoro::Task<> toggleOverlay() = 0;
    /// Sends the current payload again, without waiting (the overlay reported ready).
    virtual void resyncOverlay() = 0;
    /// The overlay hid itself: mark it hidden, send nothing.
    virtual void markOverlayHidden() = 0;
};

} // namespace zq
