#pragma once

#include "core/models/overlay_frame.h"
#include "multi_window/multi_window_client.h"
#include "shared/services/window_service_clock.h"

#include <QCborValue>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace zq::platform {
class PlatformOverlayService;
}

namespace zq::mw {
class MultiWindowHost;
}

namespace zq {

class OverlayShowWaiter;
class PendingOverlayShow;
struct EditorOpenRequest;

/// The main window's registry and driver of the sub-windows: creates an overlay kind's window on its first
/// show, shows and hides it, places it at its last known frame, sends it the state to display, keeps the
/// frames of the overlay windows, opens the board editor, and receives every report a sub-window sends to
/// the main window. Main thread only; nothing here throws except openEditor (see there).
///
/// A window belongs to its kind from the moment createWindow answers its id. Reports ("overlayReady",
/// "overlayHidden", the editor's results) count only when they come from the window the service holds
/// for that kind (or the recorded editor); a window that is given up (its first show timed out, its title
/// could not be set) is closed and forgotten, so the next show of its kind makes a new one. A ready report
/// that overtakes the answer naming its window waits for that answer.
class WindowService : public QObject {
    Q_OBJECT
public:
    using FrameChangedCallback = std::function<void(QString kind, zq::OverlayFrame frame)>;
    using KindCallback = std::function<void(QString kind)>;
    using EditorResultCallback = std::function<void(nlohmann::ordered_json result)>;

    static constexpr std::chrono::milliseconds readyTimeout { 10000 };
    static constexpr std::chrono::milliseconds editorCloseWait { 2000 };
    static constexpr std::chrono::milliseconds editorPollInterval { 50 };
    static constexpr std::chrono::milliseconds editorSettlePause { 150 };

    /// The main window's service, made on first use with the client given to setMainClient, the process's
    /// platformOverlayService and the system clock. Without a main client every channel call fails (and is
    /// logged where it is used).
    static WindowService& instance();
    /// The main window's client (over the host's in-process transport); call before the first instance().
    static void setMainClient(mw::MultiWindowClient client);

    /// For tests. `overlayService` is not owned and may be null (then no native frame is ever read); an
    /// empty clock means the system clock.
    WindowService(mw::MultiWindowClient client, platform::PlatformOverlayService* overlayService,
        std::shared_ptr<WindowServiceClock> clock = {}, QObject* parent = nullptr);
    /// A service as instance() makes it: it takes platform::platformOverlayService at each use, never keeps
    /// it, since a process that runs the main window program more than once fills that slot anew meanwhile.
    static std::unique_ptr<WindowService> overProcessOverlayService(
        mw::MultiWindowClient client, std::shared_ptr<WindowServiceClock> clock = {});
    ~WindowService() override;

    /// True when this call has just shown the overlay; false when the kind already counts as shown, when
    /// creating its window or setting its title fails, when the window has not reported ready within 10 s,
    /// or when sending "setFrame"/"show" could not show it.
    QCoro::Task<bool> show(QString kind);
    /// Takes the native frame of a shown overlay, then sends "hide". False only when sending "hide" failed;
    /// true at once, with nothing sent, for a kind that is not shown.
    QCoro::Task<bool> hide(QString kind);
    /// Sends the payload as JSON text in "updateState", only when the kind's window has reported ready
    /// (shown or hidden); otherwise the payload is dropped.
    QCoro::Task<> sendState(QString kind, nlohmann::ordered_json payload);
    /// Closes an open editor (waiting up to 2 s for it to go, then 150 ms), makes `onResult` the receiver of
    /// the new editor's results and opens it on `initialState` (an object, or none) with "lang" = `lang`;
    /// answers once it exists. One editor at a time: an open that comes while another is still closing the
    /// old editor or making the new one takes its place (the same diagram in the same language takes over
    /// the editor being made), and the earlier call answers at once. A failure to create or title the new
    /// editor throws to the caller (MultiWindowError).
    QCoro::Task<> openEditor(
        std::optional<nlohmann::ordered_json> initialState, QString lang, EditorResultCallback onResult);

    /// Stores both callbacks and installs the main window's one message handler on the client.
    void setupMethodHandler(KindCallback onOverlayHidden, KindCallback onOverlayReady);
    /// Stores frames read from the settings, in order: an unconfigured one is dropped with a log line; a kind
    /// that already has a frame keeps it.
    void hydrateFrames(const std::vector<std::pair<QString, zq::OverlayFrame>>& frames);
    /// Takes the native frame of every kind that has a window, in the order the kinds got their windows.
    void saveAllFrames();

    void setOnFrameChanged(FrameChangedCallback callback) { m_onFrameChanged = std::move(callback); }
    /// The interface language the overlays created from now on are started with.
    void setInterfaceLanguage(QString lang) { m_interfaceLanguage = std::move(lang); }
    /// Called once for each sub-window (overlay or editor) whose creation failed: its process did not
    /// start or never came up. The failure itself is logged where it happens.
    void setOnStartFailed(std::function<void()> callback) { m_onStartFailed = std::move(callback); }

    /// The host's report that a sub-window is gone (closed, exited, crashed): its kind is forgotten so the
    /// next show makes a new window (and a shown kind is reported hidden); a gone editor is forgotten.
    void subWindowGone(int windowId);
    /// Connects the host's subWindowGone signal to subWindowGone(), and asks the host isReconnecting().
    void watchHost(mw::MultiWindowHost* host);
    /// Whether the kind's window is connecting again, so the host holds the calls made to it until it is
    /// back or gone (at most its grace period). False without a watched host.
    bool isReconnecting(const QString& kind) const;

    /// The one message handler's dispatch (what setupMethodHandler installs); answers null.
    QCoro::Task<QCborValue> handleMessage(QString method, QCborValue argument, int fromWindowId);

    std::optional<int> windowId(const QString& kind) const;
    std::optional<zq::OverlayFrame> frame(const QString& kind) const;
    bool isReady(const QString& kind) const { return m_ready.contains(kind); }
    bool isShown(const QString& kind) const { return m_shown.contains(kind); }
    bool isCreating(const QString& kind) const { return m_creating.contains(kind); }
    std::optional<int> editorWindowId() const { return m_editorWindowId; }

    static zq::OverlayFrame defaultFrame(const QString& kind);
    /// The platform's untouched default window (10,10 1280x720 at one of the scales 1.0..2.5, each value
    /// within 2 px) rather than a place the user chose; never true for a frame with a value that is not a number.
    static bool isUnconfiguredFrame(const zq::OverlayFrame& frame);

private:
    using OverlayServiceSource = std::function<platform::PlatformOverlayService*()>;
    WindowService(mw::MultiWindowClient client, OverlayServiceSource overlayService,
        std::shared_ptr<WindowServiceClock> clock, QObject* parent);
    platform::PlatformOverlayService* overlayService() const { return m_overlayService(); }

    static QString quoted(const QString& kind);
    /// Closes the window in the background; a failure (the window is gone already) is not reported.
    static void closeQuietly(const mw::MultiWindowClient& client, int windowId);

    QCoro::Task<bool> createAndWait(QString kind);
    QCoro::Task<bool> waitFor(std::shared_ptr<OverlayShowWaiter> waiter);
    std::shared_ptr<OverlayShowWaiter> addWaiter(const QString& kind, std::optional<int> creatingWindowId);
    void giveUpCreation(const QString& kind, int windowId);
    void settlePending(const QString& kind, bool answer);
    QCoro::Task<bool> doShow(QString kind);
    void saveCurrentFrame(const QString& kind);
    void storeFrame(const QString& kind, const zq::OverlayFrame& frame);
    void setWindowId(const QString& kind, int windowId);
    void forgetWindow(const QString& kind);
    QCoro::Task<> pause(std::chrono::milliseconds delay);
    /// Serves the newest editor request until none is left; one runs at a time.
    QCoro::Task<> openWantedEditors();
    /// Asks the open editor to close and waits for it to go; its results still reach its own callback.
    QCoro::Task<> closeOpenEditor();
    QCoro::Task<> createEditor(std::shared_ptr<EditorOpenRequest> request);
    void reportStartFailure();

    QCoro::Task<> onOverlayReadyReport(QString kind, int fromWindowId);
    void logIgnoredReadyReport(const QString& kind, int fromWindowId);
    /// Hands the kind's ready reports that came before createWindow answered to the report handler when
    /// one is from `newWindowId`, the kind's new window; the others are logged and dropped.
    void takeEarlyReadyReports(const QString& kind, std::optional<int> newWindowId);
    void onOverlayHiddenReport(const QString& argument, int fromWindowId);
    void onEditorReport(const QString& method, const QCborValue& argument, int fromWindowId);

    mw::MultiWindowClient m_client;
    OverlayServiceSource m_overlayService;
    std::shared_ptr<WindowServiceClock> m_clock;
    /// In the order the kinds got their ids.
    std::vector<std::pair<QString, int>> m_windowIds;
    QHash<QString, zq::OverlayFrame> m_frames;
    FrameChangedCallback m_onFrameChanged;
    std::function<void()> m_onStartFailed;
    QString m_interfaceLanguage;
    QSet<QString> m_ready;
    QSet<QString> m_shown;
    QSet<QString> m_creating;
    QHash<QString, std::shared_ptr<PendingOverlayShow>> m_pendingShows;
    /// Ready reports (kind, window) of kinds whose createWindow had not answered yet when they came.
    std::vector<std::pair<QString, int>> m_earlyReadyReports;
    KindCallback m_onOverlayHidden;
    KindCallback m_onOverlayReady;
    /// The open editor and the receiver of its results.
    EditorResultCallback m_onEditorResult;
    std::optional<int> m_editorWindowId;
    QPointer<mw::MultiWindowHost> m_host;
    /// Editors asked to close that have not gone yet, each with the receiver of its results: the user may
    /// have saved in one just before it was replaced.
    std::vector<std::pair<int, EditorResultCallback>> m_closingEditors;
    /// The newest open not yet served, and whether openWantedEditors runs.
    std::shared_ptr<EditorOpenRequest> m_wantedEditor;
    bool m_openingEditor = false;
};

} // namespace zq
