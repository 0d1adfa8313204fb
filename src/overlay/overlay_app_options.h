#pragma once

#include "multi_window/multi_window_client.h"
#include "overlay/widgets/overlay_view.h"

#include <QString>
#include <QWidget>

#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>

namespace zq::ui {

/// What the overlay program takes from outside besides its start: waits, view builders, the fade's length.
struct OverlayAppOptions {
    /// Waits on the event loop; tests replace it so the placement runs without real time.
    using Wait = std::function<QCoro::Task<>(std::chrono::milliseconds)>;
    /// Builds the view of a kind (may throw).
    using ViewFactory = std::function<std::unique_ptr<OverlayView>(const QString& kind)>;
    /// Builds the board editor's page (may throw).
    using EditorFactory = std::function<std::unique_ptr<QWidget>(
        const zq::mw::MultiWindowClient& client, int windowId, const nlohmann::ordered_json& diagram)>;

    /// Empty: a timer of the event loop that ends early when the program's object goes.
    Wait wait;
    /// Empty: createOverlayView.
    ViewFactory viewFactory;
    /// Empty: createEditorView.
    EditorFactory editorFactory;
    std::chrono::milliseconds fadeDuration { 150 };
};

} // namespace zq::ui
