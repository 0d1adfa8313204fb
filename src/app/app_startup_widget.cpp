/*
 * Shows a loading, error or main page in a stacked layout, following the AppStartupProvider's
 * status. On the first Ready it applies the record to the notifiers and features, gives the saved
 * frames to the window service, starts a periodic frame save, and installs the overlay method
 * handler and the global hotkeys. m_initialized keeps that setup from running twice, and Retry
 * clears it before asking the provider to recompute. Callbacks given to the window and hotkey
 * services capture a QPointer and do nothing once the widget is gone. The hide-all hotkey hides
 * the visible overlays or restores the hidden ones, using per-kind counts of toggles in progress
 * to decide whether a press runs, waits or is dropped.
 */
#include "app/app_startup_widget.h"

#include "app/app_startup_provider.h"
#include "app/feature_directory.h"
#include "app/main_screen/zelqorin_title_bar.h"
#include "app/main_window_manager.h"
#include "core/constants/app_constants.h"
#include "core/constants/log_tags.h"
#include "core/constants/stored_settings.h"
#include "core/database/app_database.h"
#include "core/l10n/notice_texts.h"
#include "core/providers/app_language_notifier.h"
#include "core/providers/hidden_overlays_notifier.h"
#include "core/providers/is_dark_mode_notifier.h"
#include "core/providers/provider_registry.h"
#include "core/providers/section_collapse_notifier.h"
#include "core/utils/frame_codec.h"
#include "core/utils/log.h"
#include "core/utils/spawn.h"
#include "features/common/overlay_feature.h"
#include "shared/services/platform/platform_hotkey_service.h"
#include "shared/services/window_service.h"
#include "shared/widgets/app_error.h"
#include "shared/widgets/app_loading.h"
#include "shared/widgets/snack_messages.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotimer.h>

#include <exception>
#include <utility>
#include <vector>

namespace zq::ui {

AppStartupWidget::AppStartupWidget(ProviderRegistry& registry, WindowService& windowService,
    std::optional<mw::MultiWindowClient> messageClient, QWidget* parent)
    : QWidget(parent)
    , m_registry(registry)
    , m_windowService(windowService)
    , m_messageClient(std::move(messageClient))
    , m_provider(registry.get<AppStartupProvider>())
    , m_features(registry.get<FeatureDirectory>())
    , m_pages(new QStackedLayout(this))
    , m_loadingPage(new AppLoading(this))
{
    m_pages->setContentsMargins(0, 0, 0, 0);
    m_pages->addWidget(m_loadingPage);
    m_pages->setCurrentWidget(m_loadingPage);

    // The connection is made before ensureStarted, so no stateChanged emitted while starting is
    // missed.
    connect(&m_provider, &AppStartupProvider::stateChanged, this, &AppStartupWidget::onProviderState);
    m_provider.ensureStarted();
    // ensureStarted emits nothing when the provider has already started, for example when it is
    // already Ready, so the current status is applied directly.
    onProviderState();
}

AppStartupWidget::~AppStartupWidget()
{
    // The timer's slot reaches m_windowService, so it is stopped before the widget is torn down.
    if (m_frameSaveTimer)
        m_frameSaveTimer->stop();
    if (m_hotkeysSet) {
        if (auto* hotkeys = platform::platformHotkeyService()) {
            hotkeys->unregister();
            // The service outlives this view: its actions must not reach a view that is gone.
            hotkeys->setOnHideAll({});
            hotkeys->setOnTimerToggle({});
        }
    }
    if (m_initialized && m_messageClient) {
        // A throw from clearing the handler is swallowed, so no exception leaves the destructor.
        try {
            m_messageClient->setMethodHandler({});
        } catch (...) {
        }
    }
}

AppStartupWidget::Page AppStartupWidget::page() const
{
    QWidget* current = m_pages->currentWidget();
    // Both page pointers stay null until their page is first made, so a null current widget never
    // matches them.
    if (current && current == m_errorPage)
        return Page::Error;
    if (current && current == m_mainPage)
        return Page::Main;
    return Page::Loading;
}

bool AppStartupWidget::isFrameSaveTimerActive() const { return m_frameSaveTimer && m_frameSaveTimer->isActive(); }

void AppStartupWidget::onProviderState()
{
    switch (m_provider.status()) {
    case AppStartupProvider::Status::NotStarted:
    case AppStartupProvider::Status::Loading:
        showPage(Page::Loading);
        break;
    case AppStartupProvider::Status::Failed:
        // Made on first need: its icon font would otherwise load before the first page can paint.
        if (!m_errorPage) {
            m_errorPage = new AppError(
                QString(), [this] { retry(); }, this);
            m_pages->addWidget(m_errorPage);
        }
        // One error page is reused across failures, and each failure replaces its message.
        m_errorPage->setMessage(QStringLiteral("Startup error:\n") + m_provider.error());
        showPage(Page::Error);
        break;
    case AppStartupProvider::Status::Ready:
        // This runs on every Ready, but onStartupReady does its work only once until retry clears
        // m_initialized.
        onStartupReady(*m_provider.record());
        showPage(Page::Main);
        break;
    }
}

// The main page is built on first use and kept through later retries. The Error case relies on
// onProviderState having created m_errorPage first.
void AppStartupWidget::showPage(Page page)
{
    QWidget* target = m_loadingPage;
    if (page == Page::Error)
        target = m_errorPage;
    else if (page == Page::Main) {
        if (!m_mainPage) {
            m_mainPage = buildMainPage();
            m_pages->addWidget(m_mainPage);
        }
        target = m_mainPage;
    }
    if (m_pages->currentWidget() == target)
        return;
    m_pages->setCurrentWidget(target);
}

QWidget* AppStartupWidget::buildMainPage()
{
    // A factory that is empty, returns null or throws falls through to the fallback page. A throw
    // is logged.
    if (m_features.mainScreen) {
        try {
            if (QWidget* screen = m_features.mainScreen(this))
                return screen;
        } catch (...) {
            logLine(LogTag::zelqorin + QStringLiteral(" Main screen error: ") + currentExceptionText());
        }
    }
    // No main screen in this build: an empty page that still lets the frameless window be moved and closed.
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("emptyMainPage"));
    page->setAutoFillBackground(true);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new ZelqorinTitleBar(m_registry.get<MainWindowManager>(), m_registry.get<IsDarkModeNotifier>().state(),
        m_registry.get<AppLanguageNotifier>().state(), page);
    // The bar follows later theme changes, and the connection goes away with the bar.
    connect(&m_registry.get<IsDarkModeNotifier>(), &IsDarkModeNotifier::stateChanged, bar, &ZelqorinTitleBar::setDark);
    column->addWidget(bar);
    column->addStretch(1);
    return page;
}

void AppStartupWidget::retry()
{
    // This is cleared before invalidate, whose synchronous stateChanged shows the loading page, so
    // the next Ready applies the record again.
    m_initialized = false;
    m_provider.invalidate();
}

void AppStartupWidget::reportOverlaysUnavailable()
{
    // The flag is kept. Before initialization no snack is shown, and onStartupReady calls this
    // again so an early report is shown then.
    m_overlaysUnavailable = true;
    if (m_initialized)
        SnackMessages::show(
            this, noticeText(QStringLiteral("overlay_host_error"), m_registry.get<AppLanguageNotifier>().state()));
}

void AppStartupWidget::onStartupReady(const AppStartupRecord& record)
{
    if (m_initialized)
        return;
    m_initialized = true;

    if (record.isDark)
        m_registry.get<IsDarkModeNotifier>().setState(*record.isDark);
    // Only "chrono" and "diagrams" are passed on. Any other stored text, or none, leaves the
    // feature as it is.
    if (record.timeMode == QLatin1String("chrono") && m_features.hydrateTimeMode)
        m_features.hydrateTimeMode(QStringLiteral("chrono"));
    if (record.libraryMode == QLatin1String("diagrams") && m_features.hydrateLibraryMode)
        m_features.hydrateLibraryMode(QStringLiteral("diagrams"));
    if (record.lang)
        m_registry.get<AppLanguageNotifier>().hydrate(*record.lang);
    // This is called even with an empty map, so a retry also resets the collapse state.
    m_registry.get<SectionCollapseNotifier>().hydrate(record.sectionCollapsed);

    m_windowService.hydrateFrames(record.overlayFrames);
    // The window service keeps its callbacks after this view is gone.
    QPointer<AppStartupWidget> self(this);
    m_windowService.setOnFrameChanged([self](QString kind, OverlayFrame frame) {
        if (self)
            self->persistFrame(kind, frame);
    });
    m_windowService.setOnStartFailed([self] {
        if (self)
            SnackMessages::show(self,
                noticeText(QStringLiteral("window_start_error"), self->m_registry.get<AppLanguageNotifier>().state()));
    });

    if (m_overlaysUnavailable)
        reportOverlaysUnavailable();

    // The timer is created once and reused after a retry. start restarts it if it is already
    // running.
    if (!m_frameSaveTimer) {
        m_frameSaveTimer = new QTimer(this);
        m_frameSaveTimer->setInterval(frameSaveInterval);
        connect(m_frameSaveTimer, &QTimer::timeout, this, [this] { m_windowService.saveAllFrames(); });
    }
    // While it runs, every frameSaveInterval asks the window service to save all frames.
    m_frameSaveTimer->start();

    m_windowService.setupMethodHandler(
        [self](QString kind) {
            if (self)
                self->onOverlayHidden(kind);
        },
        [self](QString kind) {
            if (self)
                self->onOverlayReady(kind);
        });

    setupGlobalHotkeys();
}

void AppStartupWidget::onOverlayReady(const QString& kind)
{
    if (OverlayFeature* feature = m_features.overlayFeature(kind))
        feature->resyncOverlay();
}

void AppStartupWidget::onOverlayHidden(const QString& kind)
{
    if (OverlayFeature* feature = m_features.overlayFeature(kind))
        feature->markOverlayHidden();
}

void AppStartupWidget::setupGlobalHotkeys()
{
    platform::PlatformHotkeyService* hotkeys = platform::platformHotkeyService();
    if (!hotkeys)
        return;
    QPointer<AppStartupWidget> self(this);
    hotkeys->setOnHideAll([self] {
        if (self)
            spawn(self->hideAll(), LogTag::zelqorin, QStringLiteral("Hotkey hideAll"));
    });
    hotkeys->setOnTimerToggle([self] {
        if (self)
            self->timerToggle();
    });
    m_hotkeysSet = true;
    hotkeys->registerHotkeys();
}

void AppStartupWidget::timerToggle()
{
    try {
        if (m_features.timerToggle)
            m_features.timerToggle();
    } catch (...) {
        logLine(LogTag::zelqorin + QStringLiteral(" Hotkey timerToggle error: ") + currentExceptionText());
    }
}

bool AppStartupWidget::isHideAllToggling() const
{
    // A call held for a window that is connecting again may wait seconds; only such a wait lets a press in
    // before the last one is done, and the flags it reads are then those overlays' wishes.
    for (auto it = m_hideAllToggles.cbegin(); it != m_hideAllToggles.cend(); ++it) {
        // Toggles started by hideAll are counted per kind. A kind whose only pending call is held
        // does not count as toggling.
        const OverlayFeature* feature = m_features.overlayFeature(it.key());
        if (feature && !feature->isOverlayCallHeld())
            return true;
    }
    return false;
}

bool AppStartupWidget::isAnOverlayTogglingOnItsOwn() const
{
    for (const QString& kind : AppConstants::overlayKinds()) {
        const OverlayFeature* feature = m_features.overlayFeature(kind);
        // This looks for overlays toggling from their own controls, meaning any kind that hideAll
        // is not currently toggling.
        if (feature && feature->isOverlayToggling() && !feature->isOverlayCallHeld()
            && !m_hideAllToggles.contains(kind))
            return true;
    }
    return false;
}

QCoro::Task<> AppStartupWidget::hideAll()
{
    QPointer<AppStartupWidget> self(this);
    const auto now = [this] {
        // The injected clock, when set, replaces steady_clock, so the repeat window can be driven
        // by a supplied time.
        return m_hideAllClock ? m_hideAllClock()
                              : std::chrono::duration_cast<std::chrono::milliseconds>(
                                  std::chrono::steady_clock::now().time_since_epoch());
    };
    const bool afterAPress = isHideAllToggling();
    // A press that arrives while an earlier one is still toggling is dropped when another press is
    // already waiting, or when the earlier press started less than hideAllRepeatWindow ago.
    if (afterAPress
        && (m_hideAllPressWaits || (m_hideAllStartedAt && now() - *m_hideAllStartedAt < hideAllRepeatWindow)))
        co_return;
    // On a busy machine the windows have changed and only the answers are late: a later press waits (one at a
    // time) for those of the press still running, and any press for those of an overlay's own toggle (its eye
    // button), whose flag tells the state before it until then.
    if (afterAPress)
        m_hideAllPressWaits = true;
    QElapsedTimer waited;
    waited.start();
    // The wait is bounded by hideAllLateAnswerWait and checked every answerCheck. It leaves at
    // once when the widget is destroyed during a sleep.
    while (((afterAPress && isHideAllToggling()) || isAnOverlayTogglingOnItsOwn())
        && std::chrono::milliseconds(waited.elapsed()) < hideAllLateAnswerWait) {
        co_await QCoro::sleepFor(answerCheck);
        if (!self)
            co_return;
    }
    if (afterAPress)
        m_hideAllPressWaits = false;
    // If the earlier press is still toggling after the wait, this press is dropped.
    if (isHideAllToggling())
        co_return;
    m_hideAllStartedAt = now();
    ++m_hideAllRunning;
    HiddenOverlaysNotifier* hidden = &m_registry.get<HiddenOverlaysNotifier>();
    // Every toggle is sent before any answer is awaited: an overlay whose window is connecting again holds
    // only its own call.
    std::vector<std::pair<QString, QCoro::Task<>>> toggles;
    bool restoring = false;
    try {
        QStringList visible;
        for (const QString& kind : AppConstants::overlayKinds()) {
            const OverlayFeature* feature = m_features.overlayFeature(kind);
            if (feature && feature->isOverlayVisible())
                visible << kind;
        }
        if (!visible.isEmpty()) {
            for (const QString& kind : visible) {
                // Each kind enters the hidden set before its toggle is started, so the set already
                // shows it while the answer is pending.
                QSet<QString> next = hidden->state();
                next.insert(kind);
                hidden->setState(next);
                toggles.emplace_back(kind, toggleByType(kind));
            }
        } else if (!hidden->isEmpty()) {
            restoring = true;
            const QSet<QString> kinds = hidden->state();
            // The set is cleared before any restore is sent. The kinds are then toggled in
            // overlayKinds order.
            hidden->clear();
            for (const QString& kind : AppConstants::overlayKinds()) {
                if (kinds.contains(kind))
                    toggles.emplace_back(kind, toggleByType(kind));
            }
        }
    } catch (...) {
        logLine(LogTag::zelqorin + QStringLiteral(" Hotkey hideAll error: ") + currentExceptionText());
    }
    // Answers are awaited in the order the toggles were sent. A failure is logged and the loop
    // goes on with the next kind.
    for (auto& entry : toggles) {
        const QString kind = entry.first;
        std::optional<QString> error;
        try {
            co_await std::move(entry.second);
        } catch (...) {
            error = currentExceptionText();
        }
        if (!error)
            continue;
        logLine(LogTag::zelqorin + QStringLiteral(" Hotkey hideAll error: ") + *error);
        // A kind that failed to come back stays in the set, for the next press to bring back.
        if (restoring && self) {
            QSet<QString> next = hidden->state();
            next.insert(kind);
            hidden->setState(next);
        }
    }
    // The counter is a member, so it is only touched while the widget is alive.
    if (self)
        --m_hideAllRunning;
}

QCoro::Task<> AppStartupWidget::toggleByType(QString kind)
{
    OverlayFeature* feature = m_features.overlayFeature(kind);
    if (!feature)
        co_return;
    QPointer<AppStartupWidget> self(this);
    // The count lets isHideAllToggling see this toggle from when it starts until it is answered.
    ++m_hideAllToggles[kind];
    std::exception_ptr failure;
    try {
        auto toggle = feature->toggleOverlay();
        co_await std::move(toggle);
    } catch (...) {
        failure = std::current_exception();
    }
    // For example, two overlapping toggles of one kind make the count 2. The first to finish
    // leaves 1, and the second removes the entry. The failure is rethrown only after this, so the
    // count stays balanced.
    if (self && --m_hideAllToggles[kind] <= 0)
        m_hideAllToggles.remove(kind);
    if (failure)
        std::rethrow_exception(failure);
}

void AppStartupWidget::persistFrame(const QString& kind, const OverlayFrame& frame)
{
    // Kinds outside overlayKinds are never written.
    if (!AppConstants::overlayKinds().contains(kind))
        return;
    const QString text = encodeFrame(frame);
    const auto last = m_lastPersistedFrames.constFind(kind);
    // A text identical to the last successful write for this kind is skipped. A failed write never
    // updates the cache, so the next change tries again.
    if (last != m_lastPersistedFrames.constEnd() && *last == text)
        return;
    spawn(writeFrame(kind, text), LogTag::zelqorin, QStringLiteral("Frame persist"));
}

// This asks the window service to save every frame at once instead of waiting for the periodic
// timer.
void AppStartupWidget::saveFramesAtClose() { m_windowService.saveAllFrames(); }

QCoro::Task<> AppStartupWidget::writeFrame(QString kind, QString text)
{
    QPointer<AppStartupWidget> self(this);
    db::AppDatabase& database = m_registry.get<db::AppDatabase>();
    const QString key = Setting::overlayFramePrefix + kind;
    // The key and text are copied into the job, so it does not depend on this coroutine's locals.
    auto write = database.run([key, text](db::AppDatabase& d) { d.settingsDao.setValue(key, text); });
    std::optional<QString> error;
    try {
        co_await write;
    } catch (...) {
        error = currentExceptionText();
    }
    if (error) {
        logLine(LogTag::zelqorin + QStringLiteral(" Frame persist error: ") + *error);
        co_return;
    }
    // The cache is updated only after the write succeeded and only if the widget still exists.
    if (self)
        m_lastPersistedFrames.insert(kind, text);
}

} // namespace zq::ui

#include "moc_app_startup_widget.cpp"
