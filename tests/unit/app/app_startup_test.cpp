// The start-up record, the hand-over to the window service and the features, frame persistence and the two
// global shortcut actions, over a real database in a temporary folder, fake features, the fake overlay and
// shortcut services and the window service on the fake transport.
#include "app/app_startup_provider.h"
#include "app/app_startup_widget.h"
#include "app/feature_directory.h"
#include "core/constants/app_constants.h"
#include "core/constants/log_tags.h"
#include "core/constants/window_messages.h"
#include "core/database/app_database.h"
#include "core/database/connection.h"
#include "core/providers/app_language_notifier.h"
#include "core/providers/hidden_overlays_notifier.h"
#include "core/providers/is_dark_mode_notifier.h"
#include "core/providers/provider_registry.h"
#include "core/providers/section_collapse_notifier.h"
#include "fake_hotkey_service.h"
#include "fake_multi_window_transport.h"
#include "fake_overlay_service.h"
#include "fake_overlay_window_port.h"
#include "features/common/overlay_control.h"
#include "multi_window/host_protocol.h"
#include "multi_window/multi_window_client.h"
#include "shared/services/hotkey_bindings_notifier.h"
#include "shared/services/window_service.h"
#include "shared/widgets/app_error.h"

#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPromise>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <qcoro/qcorofuture.h>

#include <map>
#include <memory>
#include <stdexcept>

namespace {

using zq::AppStartupProvider;
using zq::OverlayFrame;
using zq::test::await;
using zq::test::waitUntil;
using zq::ui::AppStartupWidget;

/// An overlay feature that records its toggles (in a list shared by all kinds) and runs them through the overlay
/// control over a port of its own: `port` holds, refuses or fails its calls and tells whether its window is
/// connecting again.
class FakeFeature final : public zq::OverlayFeature {
public:
    // Each feature has a registry of its own, so the overlay port it overrides is separate from
    // every other kind's. The control reads and writes `visible` through the two lambdas and sends
    // an empty JSON payload.
    FakeFeature(QString kind, QStringList* toggles)
        : m_toggles(toggles)
        , m_control(m_registry, &m_owner, kind, QStringLiteral("[Test]"),
              { [this] { return visible; }, [this](bool v) { visible = v; }, [] { return nlohmann::ordered_json {}; } })
    {
        m_registry.override<zq::OverlayWindowPort>(
            [](zq::ProviderRegistry&) { return std::make_unique<zq::FakeOverlayWindowPort>(); });
        // The factory above builds a FakeOverlayWindowPort, which is what makes this downcast
        // valid.
        port = &static_cast<zq::FakeOverlayWindowPort&>(m_registry.get<zq::OverlayWindowPort>());
    }

    bool isOverlayVisible() const override { return visible; }
    // The kind is recorded before the toggle runs. The shared list therefore shows the order of
    // the calls even when a toggle is still waiting on a held port.
    QCoro::Task<> toggleOverlay() override
    {
        m_toggles->append(m_control.kind());
        return m_control.toggle();
    }
    bool isOverlayCallHeld() const override { return m_control.isCallHeld(); }
    bool isOverlayToggling() const override { return m_control.isToggling(); }
    // Only counted; the tests read the count to see whether a ready report reached this kind.
    void resyncOverlay() override { ++resyncs; }
    void markOverlayHidden() override
    {
        ++hiddenMarks;
        m_control.markHidden();
    }

    /// Holds the calls of this kind alone (its window connecting again, when `away`).
    void hold(bool away)
    {
        port->hold();
        if (away)
            port->reconnecting.insert(m_control.kind());
    }
    // The reconnecting mark is cleared first, so calls let go by the release no longer find their
    // kind listed as away.
    void release()
    {
        port->reconnecting.clear();
        port->release();
    }

    // The overlay's shown state. Tests set it directly, and the control flips it through the
    // lambdas given in the constructor.
    bool visible = false;
    int resyncs = 0;
    int hiddenMarks = 0;
    zq::FakeOverlayWindowPort* port = nullptr;

private:
    QStringList* m_toggles;
    QObject m_owner;
    // Declared before m_control because the control is built with a reference to this registry and
    // to m_owner, and members are initialised in declaration order.
    zq::ProviderRegistry m_registry;
    zq::OverlayControl m_control;
};

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        // The fake overlay and shortcut services replace process-wide services. The shortcut
        // setter hands back the installed object, which is why its result can be cast to the fake.
        zq::platform::platformOverlayService = std::make_unique<zq::platform::FakeOverlayService>();
        overlays = static_cast<zq::platform::FakeOverlayService*>(zq::platform::platformOverlayService.get());
        hotkeys = static_cast<zq::platform::FakeHotkeyService*>(
            zq::platform::setPlatformHotkeyService(std::make_unique<zq::platform::FakeHotkeyService>()));
        // One fake feature is made for each overlay kind, and all of them append to the shared
        // `toggles` list.
        for (const QString& kind : zq::AppConstants::overlayKinds())
            features[kind] = std::make_unique<FakeFeature>(kind, &toggles);

        const QString folder = home.path();
        // The database lives in the temporary folder. The directory is built lazily through
        // makeDirectory, so a test can still override it before the widget starts.
        registry.override<zq::db::AppDatabase>(
            [folder](zq::ProviderRegistry&) { return std::make_unique<zq::db::AppDatabase>(folder); });
        registry.override<zq::FeatureDirectory>([this](zq::ProviderRegistry&) { return makeDirectory(); });

        // Each createWindow call gets the next id: the first window is 1, the next is 2. Every
        // other host call gets no answer.
        transport->setResponder(
            [this](const zq::mw::FakeMultiWindowTransport::Call& call) -> std::optional<QCborValue> {
                if (call.method == zq::mw::HostCall::createWindow)
                    return QCborValue(nextWindowId++);
                return std::nullopt;
            });
        windowService = std::make_unique<zq::WindowService>(zq::mw::MultiWindowClient(transport), overlays);
    }

    void TearDown() override
    {
        // The widget holds references to the registry and the window service, so it goes first.
        // The service goes before the registry is disposed, and the global services are cleared
        // last.
        widget.reset();
        windowService.reset();
        registry.dispose();
        zq::platform::setPlatformHotkeyService(nullptr);
        zq::platform::platformOverlayService.reset();
    }

    // Overlay features are looked up by kind only when the directory asks for them. The other
    // hooks record a call in `calls`, and the two flags make them throw.
    std::unique_ptr<zq::FeatureDirectory> makeDirectory()
    {
        auto directory = std::make_unique<zq::FeatureDirectory>();
        for (const QString& kind : zq::AppConstants::overlayKinds())
            directory->setOverlayFeature(kind, [this, kind] { return features.at(kind).get(); });
        directory->timerToggle = [this] {
            calls << QStringLiteral("timerToggle");
            if (timerToggleFails)
                throw std::runtime_error("no countdown");
        };
        directory->hydrateTimeMode = [this](QString mode) { calls << QStringLiteral("timeMode:") + mode; };
        directory->hydrateLibraryMode = [this](QString mode) { calls << QStringLiteral("libraryMode:") + mode; };
        directory->importKnowledgeBase = [this](QString lang) { return background(QStringLiteral("import:"), lang); };
        directory->seedReferenceDiagrams = [this](QString lang) { return background(QStringLiteral("seed:"), lang); };
        return directory;
    }

    // The call is recorded before the throw, so `calls` shows the attempt even when it fails. A
    // throw inside this coroutine reaches whoever awaits the task.
    QCoro::Task<> background(QString what, QString lang)
    {
        calls << what + lang;
        if (backgroundFails)
            throw std::runtime_error("shipped files missing");
        co_return;
    }

    // Each helper blocks until the database job ends, so a following load or check sees the write.
    void store(const QString& key, const QString& value)
    {
        auto job = registry.get<zq::db::AppDatabase>().run(
            [key, value](zq::db::AppDatabase& d) { d.settingsDao.setValue(key, value); });
        job.waitForFinished();
    }
    std::optional<QString> stored(const QString& key)
    {
        auto job = registry.get<zq::db::AppDatabase>().run(
            [key](zq::db::AppDatabase& d) { return d.settingsDao.getValue(key); });
        return job.result();
    }
    void execute(const QString& sql)
    {
        auto job
            = registry.get<zq::db::AppDatabase>().run([sql](zq::db::AppDatabase& d) { d.connection().execute(sql); });
        job.waitForFinished();
    }

    // Waits for the page to leave Loading, so callers find Main or Error. EXPECT is used instead
    // of ASSERT because the helper returns a reference.
    AppStartupWidget& startWidget()
    {
        widget = std::make_unique<AppStartupWidget>(registry, *windowService, zq::mw::MultiWindowClient(transport));
        EXPECT_TRUE(waitUntil([&] { return widget->page() != AppStartupWidget::Page::Loading; }));
        return *widget;
    }

    /// Shows `kind` through creation and its ready report; answers show's answer.
    bool showReady(const QString& kind)
    {
        const int id = nextWindowId;
        auto task = windowService->show(kind);
        await(transport->deliver(zq::WindowMessage::overlayReady, kind, id));
        return await(std::move(task));
    }

    // `at` throws for a kind that has no fake feature.
    FakeFeature& feature(const char* kind) { return *features.at(QString::fromLatin1(kind)); }
    QSet<QString> hiddenSet() { return registry.get<zq::HiddenOverlaysNotifier>().state(); }

    QTemporaryDir home;
    zq::ProviderRegistry registry;
    std::map<QString, std::unique_ptr<FakeFeature>> features;
    QStringList toggles;
    QStringList calls;
    bool timerToggleFails = false;
    bool backgroundFails = false;
    zq::platform::FakeOverlayService* overlays = nullptr;
    zq::platform::FakeHotkeyService* hotkeys = nullptr;
    std::shared_ptr<zq::mw::FakeMultiWindowTransport> transport = std::make_shared<zq::mw::FakeMultiWindowTransport>();
    std::unique_ptr<zq::WindowService> windowService;
    std::unique_ptr<AppStartupWidget> widget;
    int nextWindowId = 1;
    zq::test::LogCapture log;
};

// ---- The start-up record ------------------------------------------------------------------------------

TEST_F(StartupTest, ANewDatabaseGivesItsDefaultsAndSchedulesImportThenSeedingInTheBuildLanguage)
{
    // On an empty database the record gets dark mode on and language fr. Import and seeding are
    // nonetheless called with ru, one after the other, import first.
    const auto record = await(AppStartupProvider::load(registry));
    EXPECT_EQ(record.isDark, std::optional<bool>(true));
    EXPECT_EQ(record.lang, std::optional<QString>(QStringLiteral("fr")));
    EXPECT_FALSE(record.timeMode);
    EXPECT_FALSE(record.libraryMode);
    EXPECT_TRUE(record.sectionCollapsed.isEmpty());
    EXPECT_TRUE(record.overlayFrames.empty());
    EXPECT_EQ(calls, (QStringList { QStringLiteral("import:ru"), QStringLiteral("seed:ru") }));
}

TEST_F(StartupTest, StoredSettingsBecomeTheRecordAsStored)
{
    struct Row {
        const char* name;
        const char* key;
        const char* value;
        std::function<void(const zq::AppStartupRecord&)> check;
    };
    // The rows share one database and run in order. Each row's check reads only its own key, so a
    // later store, such as the second isDarkMode, simply overwrites the earlier one. Only the
    // exact text false or true decides dark mode here: TRUE reads as false. In sectionCollapsed
    // only the JSON value true collapses a section; 1 and the string "true" give false.
    const Row rows[] = {
        { "dark false", "isDarkMode", "false", [](const auto& r) { EXPECT_EQ(r.isDark, std::optional<bool>(false)); } },
        { "dark other text", "isDarkMode", "TRUE",
            [](const auto& r) { EXPECT_EQ(r.isDark, std::optional<bool>(false)); } },
        { "time mode as stored", "timeMode", "chrono",
            [](const auto& r) { EXPECT_EQ(r.timeMode, std::optional<QString>(QStringLiteral("chrono"))); } },
        { "library mode as stored", "libraryMode", "diagrams",
            [](const auto& r) { EXPECT_EQ(r.libraryMode, std::optional<QString>(QStringLiteral("diagrams"))); } },
        { "language as stored", "kbLanguage", "xx",
            [](const auto& r) { EXPECT_EQ(r.lang, std::optional<QString>(QStringLiteral("xx"))); } },
        { "only JSON true collapses", "sectionCollapsed", R"({"message": true, "time": 1, "base": "true"})",
            [](const auto& r) {
                EXPECT_EQ(r.sectionCollapsed,
                    (QMap<QString, bool> { { QStringLiteral("message"), true }, { QStringLiteral("time"), false },
                        { QStringLiteral("base"), false } }));
            } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        store(QString::fromLatin1(row.key), QString::fromUtf8(row.value));
        row.check(await(AppStartupProvider::load(registry)));
    }
}

TEST_F(StartupTest, SectionCollapsedThatIsNoObjectIsLoggedAndCollapsesNothing)
{
    // An array, malformed JSON and an empty text are each logged and collapse nothing. The log is
    // cleared each time, so every check sees only that iteration's message.
    for (const char* text : { "[true]", "{not json", "" }) {
        log.clear();
        store(QStringLiteral("sectionCollapsed"), QString::fromLatin1(text));
        const auto record = await(AppStartupProvider::load(registry));
        EXPECT_TRUE(record.sectionCollapsed.isEmpty()) << text;
        EXPECT_TRUE(log.contains(QStringLiteral("[Startup] sectionCollapsed parse error: "))) << text;
    }
}

// Of the five stored frames only two survive. The narrow chrono frame and the unreadable base
// frame are skipped without a log line. The off-screen timer frame is logged as left, top, right,
// bottom: 5000 + 500 gives 5500, and 5000 + 220 gives 5220.
TEST_F(StartupTest, SavedFramesAreKeptInKindOrderSkippedWhenUnreadableAndDroppedOffScreen)
{
    store(QStringLiteral("overlayFrame_diagram"), QStringLiteral("100.0,120.0,450.0,450.0"));
    store(QStringLiteral("overlayFrame_message"), QStringLiteral("200.5,100.0,600.0,200.0"));
    store(QStringLiteral("overlayFrame_chrono"), QStringLiteral("200,850,10,220")); // too narrow
    store(QStringLiteral("overlayFrame_timer"), QStringLiteral("5000.0,5000.0,500.0,220.0"));
    store(QStringLiteral("overlayFrame_base"), QStringLiteral("garbage"));

    const auto record = await(AppStartupProvider::load(registry));

    ASSERT_EQ(record.overlayFrames.size(), 2u);
    // The record follows the order of the overlay kinds, not the order in which the frames were
    // stored: message comes before diagram although diagram was stored first.
    EXPECT_EQ(record.overlayFrames[0].first, QStringLiteral("message"));
    EXPECT_EQ(record.overlayFrames[0].second, OverlayFrame::fromLTWH(200.5, 100, 600, 200));
    EXPECT_EQ(record.overlayFrames[1].first, QStringLiteral("diagram"));
    EXPECT_EQ(log.lines().filter(QString(zq::LogTag::startup)),
        QStringList {
            QStringLiteral("[Startup] Dropping off-screen frame for \"timer\": 5000.0, 5000.0, 5500.0, 5220.0") });
}

// The chrono frame at 10,10 with 1280×720 stays in the record, yet the window service holds no
// frame for it. Dropping it logs nothing under the startup tag.
TEST_F(StartupTest, TheUntouchedDefaultWindowPassesTheRecordAndIsDroppedByTheWindowService)
{
    store(QStringLiteral("overlayFrame_chrono"), QStringLiteral("10.0,10.0,1280.0,720.0"));
    store(QStringLiteral("overlayFrame_message"), QStringLiteral("30.0,40.0,600.0,200.0"));
    AppStartupWidget& view = startWidget();
    ASSERT_EQ(view.page(), AppStartupWidget::Page::Main);
    const auto& frames = registry.get<AppStartupProvider>().record()->overlayFrames;
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].first, QStringLiteral("message"));
    EXPECT_EQ(frames[1].first, QStringLiteral("chrono"));
    EXPECT_FALSE(windowService->frame(QStringLiteral("chrono")));
    EXPECT_EQ(windowService->frame(QStringLiteral("message")), OverlayFrame::fromLTWH(30, 40, 600, 200));
    EXPECT_EQ(log.lines().filter(QString(zq::LogTag::startup)).size(), 0);
}

TEST_F(StartupTest, StoredBindingsReachTheShortcutService)
{
    store(QStringLiteral("hotkey_hideAll"), QStringLiteral("ctrl+alt+h"));
    await(AppStartupProvider::load(registry));
    // hideAll arrives as the stored text parsed. timerToggle has nothing stored and still gets a
    // combination, the default one.
    const auto& armed = hotkeys->bindings();
    ASSERT_TRUE(armed.count("hideAll"));
    EXPECT_EQ(armed.at("hideAll"), (zq::platform::HotkeyCombo { true, false, true, "h" }));
    ASSERT_TRUE(armed.count("timerToggle"));
    EXPECT_EQ(armed.at("timerToggle"), (zq::platform::HotkeyCombo { true, true, false, "x" }));
}

TEST_F(StartupTest, ImportAndSeedingFailuresAreLoggedAndStartUpGoesOn)
{
    // Both background jobs throw, yet the page still reaches Main. Seeding runs after import, so
    // waiting for the seed error means both messages are already in the log.
    backgroundFails = true;
    AppStartupWidget& view = startWidget();
    EXPECT_EQ(view.page(), AppStartupWidget::Page::Main);
    EXPECT_TRUE(waitUntil([&] { return log.contains(QStringLiteral("[DiagramSeed] Seed error: ")); }));
    EXPECT_TRUE(log.contains(QStringLiteral("[KnowledgeBase] Import error: shipped files missing")));
    EXPECT_TRUE(log.contains(QStringLiteral("[DiagramSeed] Seed error: shipped files missing")));
}

TEST_F(StartupTest, StartupLanguage)
{
    struct Row {
        const char* name;
        std::optional<QString> stored;
        QString build;
        QString expected;
    };
    // The build language is taken when it is one the rows treat as known (ru). An unknown build
    // language (xx) falls back to the stored one, and with neither the result is fr.
    const Row rows[] = {
        { "build language wins", QStringLiteral("de"), QStringLiteral("ru"), QStringLiteral("ru") },
        { "stored when the build has none", QStringLiteral("de"), QStringLiteral("xx"), QStringLiteral("de") },
        { "fr when nothing", std::nullopt, QString(), QStringLiteral("fr") },
    };
    for (const Row& row : rows)
        EXPECT_EQ(AppStartupProvider::startupLanguage(row.stored, row.build), row.expected) << row.name;
}

// ---- The view: pages, hand-over, disposal -------------------------------------------------------------

TEST_F(StartupTest, TheHandOverAppliesTheRecordOnceAndStartsTimerHandlerAndShortcuts)
{
    store(QStringLiteral("isDarkMode"), QStringLiteral("false"));
    store(QStringLiteral("timeMode"), QStringLiteral("chrono"));
    store(QStringLiteral("libraryMode"), QStringLiteral("diagrams"));
    store(QStringLiteral("sectionCollapsed"), QStringLiteral(R"({"time": true})"));
    store(QStringLiteral("overlayFrame_timer"), QStringLiteral("300.0,400.0,500.0,220.0"));

    AppStartupWidget& view = startWidget();

    ASSERT_EQ(view.page(), AppStartupWidget::Page::Main);
    EXPECT_TRUE(view.isInitialized());
    EXPECT_FALSE(registry.get<zq::IsDarkModeNotifier>().state());
    EXPECT_TRUE(calls.contains(QStringLiteral("timeMode:chrono")));
    EXPECT_TRUE(calls.contains(QStringLiteral("libraryMode:diagrams")));
    EXPECT_TRUE(registry.get<zq::SectionCollapseNotifier>().state().value(QStringLiteral("time")));
    EXPECT_EQ(windowService->frame(QStringLiteral("timer")), OverlayFrame::fromLTWH(300, 400, 500, 220));
    EXPECT_TRUE(view.isFrameSaveTimerActive());
    EXPECT_TRUE(transport->hasIncomingHandler());
    EXPECT_TRUE(hotkeys->isPolling());
    EXPECT_NE(view.mainPage(), nullptr);

    // A second hand-over with the same record must change nothing. The hydrate count and the
    // shortcut registration count both stay at 1.
    view.onStartupReady(*registry.get<AppStartupProvider>().record());
    EXPECT_EQ(calls.count(QStringLiteral("timeMode:chrono")), 1) << "the hand-over runs once";
    EXPECT_EQ(hotkeys->registerCount(), 1);
}

TEST_F(StartupTest, ModesOtherThanChronoAndDiagramsChangeNothing)
{
    // Only chrono and diagrams are hydrated, so no Mode: call appears. Dark mode keeps its default
    // of true.
    store(QStringLiteral("timeMode"), QStringLiteral("timer"));
    store(QStringLiteral("libraryMode"), QStringLiteral("phrases"));
    startWidget();
    EXPECT_FALSE(calls.filter(QStringLiteral("Mode:")).size()) << calls.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(registry.get<zq::IsDarkModeNotifier>().state());
}

TEST_F(StartupTest, DisposalStopsShortcutsAndRemovesTheMessageHandler)
{
    startWidget();
    ASSERT_TRUE(hotkeys->isPolling());
    // Destroying the view stops polling and removes the transport handler. After that,
    // pressHideAll reports that no one handled the press.
    widget.reset();
    EXPECT_FALSE(hotkeys->isPolling());
    EXPECT_FALSE(transport->hasIncomingHandler());
    EXPECT_FALSE(hotkeys->pressHideAll()) << "a gone view gets no shortcut";
}

TEST_F(StartupTest, ADatabaseThatCannotOpenShowsTheErrorPageAndRetryRecoversOnceItCan)
{
    // A directory sitting at the database file's path makes opening fail.
    const QString blocker = QDir(home.path()).filePath(QStringLiteral("data/zelqorin.db"));
    ASSERT_TRUE(QDir().mkpath(blocker));

    AppStartupWidget& view = startWidget();
    ASSERT_EQ(view.page(), AppStartupWidget::Page::Error);
    EXPECT_TRUE(view.errorPage()->message().startsWith(QStringLiteral("Startup error:\n")))
        << view.errorPage()->message().toStdString();
    EXPECT_GT(view.errorPage()->message().size(), QStringLiteral("Startup error:\n").size());
    EXPECT_FALSE(view.isInitialized());
    EXPECT_FALSE(hotkeys->isPolling());
    EXPECT_TRUE(calls.isEmpty()) << "nothing is scheduled before the record";

    // Still blocked: a second failure stays on the error page.
    view.errorPage()->retryButton()->click();
    EXPECT_TRUE(
        waitUntil([&] { return registry.get<AppStartupProvider>().status() == AppStartupProvider::Status::Failed; }));
    EXPECT_EQ(view.page(), AppStartupWidget::Page::Error);

    // Once the blocker is gone, retry reaches Main. The stored isDarkMode default shows a database
    // file was created. Import and seeding appear exactly once, so the failed attempts scheduled
    // nothing.
    ASSERT_TRUE(QDir(blocker).removeRecursively());
    view.errorPage()->retryButton()->click();
    ASSERT_TRUE(waitUntil([&] { return view.page() == AppStartupWidget::Page::Main; }));
    EXPECT_TRUE(view.isInitialized());
    EXPECT_TRUE(hotkeys->isPolling());
    EXPECT_EQ(stored(QStringLiteral("isDarkMode")), std::optional<QString>(QStringLiteral("true")))
        << "the new database object created the file";
    EXPECT_EQ(calls, (QStringList { QStringLiteral("import:ru"), QStringLiteral("seed:ru") }));
}

TEST_F(StartupTest, ADatabaseFileOfOtherBytesIsLoggedOnceAndKept)
{
    QByteArray bytes;
    // 4096 bytes from a fixed formula, so the file exists and can be read but is not a database.
    for (int i = 0; i < 4096; ++i)
        bytes.append(char((i * 131 + 7) % 256));
    const QString file = QDir(home.path()).filePath(QStringLiteral("data/zelqorin.db"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_EQ(out.write(bytes), bytes.size());
    }

    AppStartupWidget& view = startWidget();
    ASSERT_EQ(view.page(), AppStartupWidget::Page::Error);
    // The error is logged exactly once with SQLite's message. The page shows the same text that
    // follows the log prefix.
    const QStringList lines = log.lines().filter(QStringLiteral("[Startup] Startup error: "));
    ASSERT_EQ(lines.size(), 1) << log.lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(lines.first().startsWith(QStringLiteral("[Startup] Startup error: ")));
    EXPECT_TRUE(lines.first().contains(QStringLiteral("file is not a database"))) << lines.first().toStdString();
    EXPECT_TRUE(
        view.errorPage()->message().endsWith(lines.first().mid(QStringLiteral("[Startup] Startup error: ").size())))
        << "the page and the log tell the same error";

    QFile kept(file);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), bytes) << "the file is left for the user to recover";
}

// ---- Frames -------------------------------------------------------------------------------------------

TEST_F(StartupTest, OnlyAChangedFrameTextIsWrittenAndReadyAndHiddenReachTheFeature)
{
    startWidget();
    // A ready report makes the window service resync the feature once.
    ASSERT_TRUE(showReady(QStringLiteral("timer")));
    EXPECT_EQ(feature("timer").resyncs, 1) << "a ready overlay gets its payload again";

    // The window's rectangle is given as left, top, right, bottom. 10,20 to 510,240 is stored as
    // width 500 and height 220.
    overlays->addWindow(zq::AppConstants::overlayTitle(QStringLiteral("timer")).toStdString(), { 10, 20, 510, 240 });
    windowService->saveAllFrames();
    EXPECT_TRUE(waitUntil(
        [&] { return stored(QStringLiteral("overlayFrame_timer")) == QStringLiteral("10.0,20.0,500.0,220.0"); }));
    // Waiting until the view remembers the written text lets the next save compare against it.
    ASSERT_TRUE(waitUntil([&] { return widget->lastPersistedFrames().contains(QStringLiteral("timer")); }));

    // The second tick finds the same frame: nothing is written (a write would be queued before this read).
    store(QStringLiteral("overlayFrame_timer"), QStringLiteral("sentinel"));
    windowService->saveAllFrames();
    EXPECT_EQ(stored(QStringLiteral("overlayFrame_timer")), std::optional<QString>(QStringLiteral("sentinel")));

    // The overlay hides itself and reports where it stands.
    await(transport->deliver(QStringLiteral("overlayHidden"),
        QStringLiteral(R"({"type":"timer","frame":{"left":40,"top":50,"width":500,"height":220}})"), 1));
    EXPECT_EQ(feature("timer").hiddenMarks, 1);
    EXPECT_TRUE(waitUntil(
        [&] { return stored(QStringLiteral("overlayFrame_timer")) == QStringLiteral("40.0,50.0,500.0,220.0"); }));
    EXPECT_EQ(feature("message").hiddenMarks + feature("message").resyncs, 0);
}

TEST_F(StartupTest, AFailedFrameWriteIsLoggedForgottenAndWrittenAtTheNextChange)
{
    AppStartupWidget& view = startWidget();
    const OverlayFrame frame = OverlayFrame::fromLTWH(200, 100, 600, 200);
    // Renaming the settings table makes the next frame write fail.
    execute(QStringLiteral("ALTER TABLE app_settings RENAME TO app_settings_away"));

    view.persistFrame(QStringLiteral("message"), frame);
    ASSERT_TRUE(waitUntil([&] { return log.contains(QStringLiteral("[Zelqorin] Frame persist error: ")); }));
    // A failed write is not remembered. The same frame therefore counts as changed and is written
    // again after the table is restored.
    EXPECT_FALSE(view.lastPersistedFrames().contains(QStringLiteral("message")));

    execute(QStringLiteral("ALTER TABLE app_settings_away RENAME TO app_settings"));
    view.persistFrame(QStringLiteral("message"), frame);
    EXPECT_TRUE(waitUntil(
        [&] { return stored(QStringLiteral("overlayFrame_message")) == QStringLiteral("200.0,100.0,600.0,200.0"); }));
    EXPECT_TRUE(waitUntil([&] {
        return view.lastPersistedFrames().value(QStringLiteral("message")) == QStringLiteral("200.0,100.0,600.0,200.0");
    }));

    // The editor kind is never written, even with a valid frame.
    view.persistFrame(QStringLiteral("editor"), frame);
    EXPECT_FALSE(stored(QStringLiteral("overlayFrame_editor"))) << "the editor's frame is never stored";
}

// ---- Shortcut actions ---------------------------------------------------------------------------------

TEST_F(StartupTest, HideAllHidesTheVisibleInOrderThenBringsThemBack)
{
    startWidget();
    feature("diagram").visible = true;
    feature("message").visible = true;

    // Kind order decides the toggle order: message is hidden before diagram, whatever order they
    // were made visible in. The hidden set then remembers both.
    ASSERT_TRUE(hotkeys->pressHideAll());
    ASSERT_TRUE(waitUntil([&] { return !widget->isHideAllRunning(); }));
    EXPECT_EQ(toggles, (QStringList { QStringLiteral("message"), QStringLiteral("diagram") }));
    EXPECT_EQ(hiddenSet(), (QSet<QString> { QStringLiteral("message"), QStringLiteral("diagram") }));
    EXPECT_FALSE(feature("message").visible || feature("diagram").visible);

    toggles.clear();
    // Nothing is visible now and the set is not empty, so this press shows the remembered kinds in
    // the same order and empties the set.
    await(widget->hideAll());
    EXPECT_EQ(toggles, (QStringList { QStringLiteral("message"), QStringLiteral("diagram") }));
    EXPECT_TRUE(hiddenSet().isEmpty());
    EXPECT_TRUE(feature("message").visible && feature("diagram").visible);
}

TEST_F(StartupTest, HideAllWithNothingVisibleAndAnEmptySetDoesNothing)
{
    startWidget();
    // With nothing visible and nothing remembered, a press toggles nothing.
    await(widget->hideAll());
    EXPECT_TRUE(toggles.isEmpty());
    EXPECT_TRUE(hiddenSet().isEmpty());
}

// A second press while the first still waits for an answer is ignored; only calls held for a window that is
// connecting again let it in, and it then acts at once on the flags, which tell those overlays' wishes.
TEST_F(StartupTest, APressWhileTheLastIsHandledIsIgnoredUnlessAllItWaitsForIsHeld)
{
    struct Row {
        const char* name;
        bool timerAway;
        bool chronoWaits;
        bool secondActs;
        QStringList timerCalls;
        bool endShown;
    };
    const Row rows[] = {
        { "the timer's hide waits", false, false, false, { "hide timer" }, false },
        { "the timer's hide is held, the chrono's done", true, false, true, { "hide timer", "show timer" }, true },
        { "the timer's hide is held, the chrono's waits", true, true, false, { "hide timer" }, false },
    };
    // Each row resets the toggles, the hidden set, both visible flags and the timer's and chrono's
    // port calls. The timer's port is always held, and away only when the row says so; the
    // chrono's port is held only in the third row.
    startWidget();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        toggles.clear();
        registry.get<zq::HiddenOverlaysNotifier>().clear();
        for (const char* kind : { "timer", "chrono" }) {
            feature(kind).visible = true;
            feature(kind).port->calls.clear();
        }
        feature("timer").hold(row.timerAway);
        if (row.chronoWaits)
            feature("chrono").hold(false);

        auto first = widget->hideAll();
        EXPECT_TRUE(widget->isHideAllRunning());
        EXPECT_EQ(toggles, (QStringList { "timer", "chrono" })) << "the chrono's hide does not wait for the timer's";
        EXPECT_EQ(feature("timer").visible, !row.timerAway) << "a held call's flag tells the wish";
        EXPECT_EQ(feature("chrono").visible, row.chronoWaits);

        await(widget->hideAll());
        // A second press that acts toggles both kinds again, which makes four toggles. An ignored
        // second press leaves two toggles and both kinds in the hidden set.
        EXPECT_EQ(toggles.size(), row.secondActs ? 4 : 2);
        EXPECT_EQ(hiddenSet().isEmpty(), row.secondActs);

        feature("timer").release();
        feature("chrono").release();
        await(std::move(first));
        EXPECT_FALSE(widget->isHideAllRunning());
        // Once both ports are released the first press ends. When the second press acted, the
        // timer's port has a hide and then a show, and both overlays end up shown.
        EXPECT_EQ(feature("timer").port->calls, row.timerCalls);
        EXPECT_EQ(feature("timer").visible, row.endShown);
        EXPECT_EQ(feature("chrono").visible, row.endShown);
        EXPECT_EQ(hiddenSet().isEmpty(), row.endShown);
    }
}

// A press some time after the one still running is no repeat: on a busy machine the overlays have changed and
// only their answers are late. It waits for them, then acts; a press meanwhile is ignored.
TEST_F(StartupTest, ALaterPressWaitsForTheLastOnesLateAnswersAndThenActs)
{
    using namespace std::chrono_literals;
    struct Row {
        const char* name;
        std::chrono::milliseconds after;
        QStringList timerCalls;
        bool endShown;
    };
    const Row rows[] = {
        { "a repeat just inside the window", AppStartupWidget::hideAllRepeatWindow - 1ms, { "hide timer" }, false },
        { "a later press", AppStartupWidget::hideAllRepeatWindow, { "hide timer", "show timer" }, true },
    };
    startWidget();
    // The injected clock decides whether a press falls inside the repeat window.
    std::chrono::milliseconds now { 10000 };
    widget->setHideAllClock([&] { return now; });
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        toggles.clear();
        registry.get<zq::HiddenOverlaysNotifier>().clear();
        feature("timer").visible = true;
        feature("timer").port->calls.clear();
        feature("timer").hold(false);

        auto first = widget->hideAll();
        // In the first row the second press comes 1 ms inside the window and is ignored. In the
        // second row it comes exactly at the window's length, so it waits for the first press and
        // then shows the timer. The third press is ignored in both rows.
        now += row.after;
        auto second = widget->hideAll();
        auto third = widget->hideAll();
        EXPECT_EQ(toggles, QStringList { "timer" }) << "nothing acts while the first still waits";

        feature("timer").release();
        await(std::move(first));
        await(std::move(second));
        await(std::move(third));
        EXPECT_FALSE(widget->isHideAllRunning());
        EXPECT_EQ(feature("timer").port->calls, row.timerCalls);
        EXPECT_EQ(feature("timer").visible, row.endShown);
        EXPECT_EQ(hiddenSet().isEmpty(), row.endShown);
        // Advances the clock between rows, so the next row's first press starts later.
        now += 1s;
    }
}

// An overlay shown by its eye button is on screen before its answer comes back; a press meanwhile waits for
// that answer, so that it hides that overlay too.
TEST_F(StartupTest, APressWhileAnOverlaysOwnShowAwaitsItsAnswerHidesThatOverlayToo)
{
    startWidget();
    feature("message").visible = true;
    feature("timer").hold(false);
    // The eye button's show is held, and `toggles` is cleared so that only the press's toggles are
    // counted.
    auto eye = feature("timer").toggleOverlay();
    toggles.clear();

    auto press = widget->hideAll();
    EXPECT_TRUE(toggles.isEmpty()) << "the flags are read once the show is answered";
    feature("timer").release();
    await(std::move(eye));
    await(std::move(press));
    // Once the show is answered, the press hides message and the timer in kind order.
    EXPECT_EQ(toggles, (QStringList { "message", "timer" }));
    EXPECT_EQ(hiddenSet(), (QSet<QString> { "message", "timer" }));
    EXPECT_FALSE(feature("message").visible || feature("timer").visible);
}

TEST_F(StartupTest, AFailingToggleIsLoggedAndItsKindStaysInTheSetWhileTheOthersComeBack)
{
    startWidget();
    // Both kinds start out remembered as hidden, and the chrono's port fails every call.
    registry.get<zq::HiddenOverlaysNotifier>().setState({ QStringLiteral("base"), QStringLiteral("chrono") });
    feature("chrono").port->failure = QStringLiteral("window gone");

    await(widget->hideAll());
    EXPECT_EQ(toggles, (QStringList { QStringLiteral("chrono"), QStringLiteral("base") }))
        << "chrono's error does not keep base hidden";
    EXPECT_TRUE(log.contains(QStringLiteral("[Zelqorin] Hotkey hideAll error: window gone")));
    EXPECT_FALSE(widget->isHideAllRunning());
    // The failing kind stays in the hidden set and not visible, so a later press can try it again.
    // Base still comes back.
    EXPECT_TRUE(feature("base").visible);
    EXPECT_FALSE(feature("chrono").visible);
    EXPECT_EQ(hiddenSet(), QSet<QString> { QStringLiteral("chrono") }) << "a later press brings chrono back";
}

TEST_F(StartupTest, TimerToggleShortcutReachesTheCountdownAndItsErrorIsLogged)
{
    startWidget();
    // Each press reports that it was handled, even when the countdown throws; the throw only
    // reaches the log.
    ASSERT_TRUE(hotkeys->pressTimerToggle());
    EXPECT_EQ(calls.count(QStringLiteral("timerToggle")), 1);

    timerToggleFails = true;
    ASSERT_TRUE(hotkeys->pressTimerToggle());
    EXPECT_TRUE(log.contains(QStringLiteral("[Zelqorin] Hotkey timerToggle error: no countdown")));
}

TEST_F(StartupTest, AnEmptyDirectoryLeavesAnEmptyMainPageAndSkipsEverything)
{
    // The override replaces makeDirectory's factory before the widget exists. No hook is set, so
    // the stored chrono mode is never hydrated.
    registry.override<zq::FeatureDirectory>(
        [](zq::ProviderRegistry&) { return std::make_unique<zq::FeatureDirectory>(); });
    store(QStringLiteral("timeMode"), QStringLiteral("chrono"));
    AppStartupWidget& view = startWidget();
    ASSERT_EQ(view.page(), AppStartupWidget::Page::Main);
    EXPECT_EQ(view.mainPage()->objectName(), QStringLiteral("emptyMainPage"));
    // With no features and no hooks, neither action records a call or logs an error.
    await(view.hideAll());
    view.timerToggle();
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_TRUE(log.lines().filter(QStringLiteral("error")).isEmpty())
        << log.lines().join(QLatin1Char('\n')).toStdString();
}

} // namespace
