#pragma once

#include "app/app_startup_record.h"
#include "core/models/overlay_frame.h"
#include "multi_window/multi_window_client.h"

#include <QHash>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <optional>

class QStackedLayout;
class QTimer;

namespace zq {

class AppStartupProvider;
class FeatureDirectory;
class ProviderRegistry;
class WindowService;

}

namespace zq::ui {

class AppError;
class AppLoading;

/// The main window's first page. It follows the start-up provider: the loading page while it computes,
/// the error page ("Startup error:", a line break, the error, and Retry) when it fails, and the main page
/// once the record is there. The record is handed over once: stored modes, language and collapsed sections
/// go to their notifiers and features, the saved frames to the window service (whose frame changes are then
/// written to the settings), the 30-second frame save starts, the handler of sub-window messages is
/// installed and the global shortcuts start. Features are reached only through the FeatureDirectory;
/// missing ones are skipped.
///
/// Disposal stops the frame save and the shortcut polling and removes the message handler.
class AppStartupWidget final : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds frameSaveInterval { 30 };

    enum class Page { Loading, Error, Main };

    /// `messageClient`: the client whose one message handler the window service installs (it is removed
    /// through it at disposal); none leaves the handler in place.
    AppStartupWidget(ProviderRegistry& registry, WindowService& windowService,
        std::optional<mw::MultiWindowClient> messageClient = std::nullopt, QWidget* parent = nullptr);
    ~AppStartupWidget() override;

    Page page() const;
    /// Null until the first failure.
    ui::AppError* errorPage() const { return m_errorPage; }
    QWidget* mainPage() const { return m_mainPage; }

    bool isInitialized() const { return m_initialized; }
    bool isFrameSaveTimerActive() const;
    /// Whether a hide-all press still waits for the answers to its calls.
    bool isHideAllRunning() const { return m_hideAllRunning > 0; }
    /// Kind to the frame text last written to the settings in this run.
    const QHash<QString, QString>& lastPersistedFrames() const { return m_lastPersistedFrames; }

    /// The hand-over; runs once while the view stays initialised.
    void onStartupReady(const AppStartupRecord& record);
    /// The error page's action: computes the start-up record again.
    void retry();
    /// The multi-window host could not listen, so no overlay can open: the main window says so once its main
    /// page is up.
    void reportOverlaysUnavailable();

    /// The "hideAll" shortcut: with any overlay visible (message, timer, chrono, base, diagram in this
    /// order) each visible kind joins the hidden-overlay set and is toggled; with none the set is emptied and
    /// its kinds are toggled back in that order (one whose toggle fails joins the set again). The toggles
    /// are all sent before their answers are awaited. A press while an earlier press's toggle still runs is
    /// ignored, unless every such toggle's call is held for a window that is connecting again: then it acts
    /// at once on the flags, which tell those overlays' wishes. A press made at least `hideAllRepeatWindow`
    /// after the one still running is no repeat: on a busy machine the overlays have changed and only their
    /// answers are late, so it waits for them up to `hideAllLateAnswerWait` and then acts (one such press
    /// waits at a time; past the wait it is ignored). Any press also waits, within the same bound, while an
    /// overlay's own toggle (its eye button) awaits its answer, before reading the flags. Never fails: "[Zelqorin]
    /// Hotkey hideAll error: …" for each error.
    QCoro::Task<> hideAll();
    static constexpr std::chrono::milliseconds hideAllRepeatWindow { 400 };
    static constexpr std::chrono::milliseconds hideAllLateAnswerWait { 2000 };
    /// Milliseconds of a monotonic clock, for telling a repeat from a later press.
    void setHideAllClock(std::function<std::chrono::milliseconds()> clock) { m_hideAllClock = std::move(clock); }
    /// The "timerToggle" shortcut: starts or pauses the countdown. Never fails:
    /// "[Zelqorin] Hotkey timerToggle error: …".
    void timerToggle();
    /// Awaits the overlay toggle of the kind's feature, counted as hide-all's while it runs; nothing for a
    /// kind without one.
    QCoro::Task<> toggleByType(QString kind);
    /// Writes the frame's text to "overlayFrame_" + kind unless it equals the last text written in this run;
    /// the write is not awaited, and only a successful one is remembered (a failed one is retried at the
    /// next change). Kinds other than the five overlay kinds are ignored.
    void persistFrame(const QString& kind, const OverlayFrame& frame);
    /// The main window closes: takes every overlay's frame once more, as the 30-second save does, since a
    /// move since its last tick would otherwise be lost. The writes are queued at once, so they run before
    /// the database closes.
    void saveFramesAtClose();

private:
    void onProviderState();
    void showPage(Page page);
    QWidget* buildMainPage();
    void setupGlobalHotkeys();
    void onOverlayReady(const QString& kind);
    void onOverlayHidden(const QString& kind);
    QCoro::Task<> writeFrame(QString kind, QString text);
    /// Whether an earlier press's toggle still runs with a call that is not held for a returning window.
    bool isHideAllToggling() const;
    /// Whether an overlay's toggle that is not hide-all's still awaits an answer that is not held.
    bool isAnOverlayTogglingOnItsOwn() const;
    /// How often a waiting press looks whether the answers came.
    static constexpr std::chrono::milliseconds answerCheck { 20 };

    ProviderRegistry& m_registry;
    WindowService& m_windowService;
    std::optional<mw::MultiWindowClient> m_messageClient;
    AppStartupProvider& m_provider;
    FeatureDirectory& m_features;

    QStackedLayout* m_pages;
    ui::AppLoading* m_loadingPage;
    ui::AppError* m_errorPage = nullptr;
    QWidget* m_mainPage = nullptr;

    bool m_initialized = false;
    QTimer* m_frameSaveTimer = nullptr;
    QHash<QString, QString> m_lastPersistedFrames;
    /// Hide-all presses whose calls are still answered.
    int m_hideAllRunning = 0;
    /// Kind to the number of hide-all's toggles of it that still run.
    QHash<QString, int> m_hideAllToggles;
    std::function<std::chrono::milliseconds()> m_hideAllClock;
    /// When the last press that acted began.
    std::optional<std::chrono::milliseconds> m_hideAllStartedAt;
    /// Whether a later press waits for the answers of the one still running.
    bool m_hideAllPressWaits = false;
    bool m_hotkeysSet = false;
    bool m_overlaysUnavailable = false;
};

} // namespace zq::ui
