#pragma once

#include "core/models/overlay_frame.h"
#include "multi_window/multi_window_client.h"
#include "multi_window/sub_window_context.h"
#include "overlay/first_drawing_preparation.h"
#include "overlay/overlay_app_options.h"
#include "overlay/overlay_sleep.h"
#include "overlay/widgets/overlay_view.h"

#include <QCborValue>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace zq::platform {
class PlatformOverlayService;
}

namespace zq::ui {

class OverlayCloseButton;
class OverlayFade;
class OverlayResizeGrip;

/// The program of every sub-window. For an overlay kind it is the overlay window itself: it titles its
/// window, has the overlay service find and style the native window by that title (31 tries, two waits
/// of 15 ms apart), shows it 50 ms after styling, fades in over 150 ms and only then reports
/// "overlayReady" to window 0; after 31 failed tries it places the window at the start frame, shows it
/// unstyled and reports ready, its content faded out until "show". It draws a black rounded background
/// (radius 16) at the payload's "opacity" with the kind's view, moves the window by a drag, resizes it
/// by the lower right grip and hides it by the close button, reporting "overlayHidden". It obeys
/// "updateState", "setFrame", "show" and "hide" from window 0. Once hidden it sleeps: no fade, no repaint,
/// payloads only kept until the next show presents the latest. For "editor" it only hosts the board
/// editor's page. It never closes its window.
class OverlayApp final : public QWidget {
    Q_OBJECT
public:
    using Options = OverlayAppOptions;

    static constexpr int placementTries = 31;
    static constexpr std::chrono::milliseconds tryWait { 15 };
    static constexpr std::chrono::milliseconds showDelay { 50 };
    static constexpr double defaultBackgroundOpacity = 0.75;
    static constexpr double cornerRadius = 16;

    /// Starts the program: titles the window and, for overlays, schedules the placement for the next turn
    /// of the event loop; installs the message handler. `overlayService` may be null (nothing is found).
    OverlayApp(zq::mw::MultiWindowClient client, int windowId, nlohmann::ordered_json startObject,
        zq::platform::PlatformOverlayService* overlayService, Options options = {}, QWidget* parent = nullptr);
    /// Removes the message handler.
    ~OverlayApp() override;

    /// Runs the program in a sub-window: fills `context.window` with it, taking the overlay service from
    /// platformOverlayService; the editor's window gets the dark theme.
    static OverlayApp* start(const zq::mw::SubWindowContext& context, Options options = {});

    /// The window's one message handler (installed by the constructor); answers null to everything.
    QCoro::Task<QCborValue> onMethodCall(QString method, QCborValue arguments, int fromWindowId);

    QString kind() const { return m_type; }
    QString title() const { return m_title; }
    const nlohmann::ordered_json& payload() const { return m_payload; }
    /// The start frame, when the start object has "frame".
    std::optional<zq::OverlayFrame> startFrame() const { return m_startFrame; }
    bool isOverlayVisible() const { return m_visible; }
    bool isHovered() const { return m_hovered; }
    bool isDragging() const { return m_dragging; }
    bool isSurfaceReady() const { return m_surfaceReady; }
    bool hasReportedReady() const { return m_readySent; }
    double backgroundOpacity() const { return m_backgroundOpacity; }
    /// The fade's current value: the opacity of the whole content.
    double contentOpacity() const;
    /// The view of the kind (or the empty view that replaced a failing one); null for "editor".
    OverlayView* view() const { return m_view; }
    QWidget* editorPage() const { return m_editorPage; }
    OverlayCloseButton* closeButton() const { return m_closeButton; }
    OverlayResizeGrip* resizeGrip() const { return m_grip; }
    /// The content layer that a primary-button drag moves the window from.
    QWidget* contentLayer() const { return m_content; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// Runs a window command or message without waiting; a failure that surfaces later is logged as an
    /// uncaught asynchronous error of the window.
    static void detach(QCoro::Task<> task);
    static QCoro::Task<QCborValue> answerNothing();

    bool isEditor() const;
    /// Loads the overlay's font family and, for the diagram, the piece images, once, so that the first
    /// drawing does not wait for them.
    void prepareFirstDrawing();
    void buildOverlayLook();
    void buildEditorPage();
    void installView(std::unique_ptr<OverlayView> view);
    void buildView();
    void presentPayload();
    void layoutControls();
    void setHovered(bool hovered);

    QCoro::Task<> configurePositionAndShow();
    void fallback();
    void showOverlay();
    void hideOverlay(bool notifyMain);
    void notifyReady();
    void updateState(const QCborValue& arguments);
    QCoro::Task<> setFrameMessage(QCborValue arguments);

    QCoro::Task<> wait(std::chrono::milliseconds duration) const;
    std::string nativeTitle() const { return m_title.toStdString(); }

    /// Goes first when this object goes; the placement's waits end with it.
    QObject* m_lifetime = nullptr;
    zq::mw::MultiWindowClient m_client;
    int m_windowId;
    nlohmann::ordered_json m_startObject;
    zq::platform::PlatformOverlayService* m_overlayService;
    Options m_options;

    QString m_type;
    QString m_title;
    nlohmann::ordered_json m_payload;
    std::optional<zq::OverlayFrame> m_startFrame;
    bool m_visible = false;
    bool m_hovered = false;
    bool m_dragging = false;
    double m_backgroundOpacity = defaultBackgroundOpacity;
    bool m_surfaceReady = false;
    bool m_readySent = false;
    bool m_pointerDown = false;
    bool m_viewFailed = false;
    /// Hidden by "hide" or the close button: payloads are kept, not presented, until "show".
    OverlaySleep m_sleep;
    FirstDrawingPreparation m_firstDrawing;

    /// None for "editor".
    std::unique_ptr<OverlayFade> m_fade;
    QWidget* m_content = nullptr;
    QPointer<OverlayView> m_view;
    QPointer<QWidget> m_editorPage;
    OverlayCloseButton* m_closeButton = nullptr;
    OverlayResizeGrip* m_grip = nullptr;
};

} // namespace zq::ui
