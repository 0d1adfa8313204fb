#pragma once

#include <QWidget>

#include <nlohmann/json.hpp>

namespace zq::ui {

/// The content of one overlay kind. The overlay program hands every decoded payload to its view; a view
/// keeps no state of its own beyond what the payload says (the diagram's temporary annotations aside).
class OverlayView : public QWidget {
public:
    using QWidget::QWidget;

    /// Replaces the payload whole and redraws.
    virtual void setPayload(const nlohmann::ordered_json& payload) = 0;

    /// Set once the styled window has been shown; only the diagram view acts on it.
    virtual void setSurfaceReady(bool ready) { Q_UNUSED(ready); }
};

} // namespace zq::ui
