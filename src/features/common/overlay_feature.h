#pragma once

#include <qcoro/qcorotask.h>

namespace zq {

/// What start-up and the global shortcuts need of the feature that owns one overlay kind.
class OverlayFeature {
public:
    virtual ~OverlayFeature() = default;

    /// True while the overlay is to be shown: the visibility asked for last, which its pending calls
    /// bring it to.
    virtual bool isOverlayVisible() const = 0;
    /// Shows the overlay when it is to be hidden, hides it when it is to be shown; while an earlier call
    /// for it still waits, only the wish changes and the call's toggle follows it. Errors pass on.
    virtual QCoro::Task<> toggleOverlay() = 0;
    /// Sends the current payload again, without waiting (the overlay reported ready).
    virtual void resyncOverlay() = 0;
    /// The overlay hid itself: mark it hidden, send nothing.
    virtual void markOverlayHidden() = 0;
};

} // namespace zq
