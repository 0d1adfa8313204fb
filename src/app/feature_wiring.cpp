/*
 * Connects the features to one another and to the start-up directory, always through lambdas that
 * capture the registry by reference and look up each notifier only when called, so the registry
 * must outlive the directory, the favourites' activations and the phrase link. wireFeatures sets
 * how each favourite kind activates and how phrase rows read and toggle the message.
 * registerFeatures runs it, then maps the five overlay kinds to their notifiers and fills the
 * directory's shortcut, hydration, background-work and main-screen callbacks. The two background
 * tasks each await their data step, then start their follow-ups without waiting, so a failing step
 * ends the task before any follow-up starts.
 */
#include "app/feature_wiring.h"
#include "app/feature_directory.h"
#include "core/constants/log_tags.h"

#include "app/main_screen/main_screen.h"

#include "core/constants/app_constants.h"
#include "core/database/app_database.h"
#include "core/providers/app_language_notifier.h"
#include "core/providers/provider_registry.h"
#include "core/utils/spawn.h"
#include "features/chrono/presentation/chrono_notifier.h"
#include "features/common/tick_clock.h"
#include "features/diagrams/data/diagram_seed_service.h"
#include "features/diagrams/presentation/diagram_favorites.h"
#include "features/diagrams/presentation/diagram_notifier.h"
#include "features/diagrams/presentation/widgets/diagram_quick_panel.h"
#include "features/diagrams/presentation/widgets/diagram_tab.h"
#include "features/favorites/presentation/favorite_activations.h"
#include "features/favorites/presentation/favorite_pins.h"
#include "features/favorites/presentation/favorites_notifier.h"
#include "features/favorites/presentation/widgets/favorites_bar.h"
#include "features/knowledge_base/data/knowledge_base_import_service.h"
#include "features/knowledge_base/presentation/base_favorites.h"
#include "features/knowledge_base/presentation/base_overlay_notifier.h"
#include "features/knowledge_base/presentation/knowledge_base_notifier.h"
#include "features/knowledge_base/presentation/widgets/base_quick_panel.h"
#include "features/knowledge_base/presentation/widgets/knowledge_base_tab.h"
#include "features/library/presentation/library_mode_notifier.h"
#include "features/library/presentation/phrase_message_link.h"
#include "features/library/presentation/widgets/library_tab.h"
#include "features/message/presentation/message_favorites.h"
#include "features/message/presentation/message_notifier.h"
#include "features/message/presentation/widgets/message_panel.h"
#include "features/settings/presentation/settings_tab.h"
#include "features/timer/presentation/time_mode_notifier.h"
#include "features/timer/presentation/timer_notifier.h"
#include "features/timer/presentation/widgets/time_panel.h"

namespace zq {

namespace {

    // Seeds, then starts the category reload without waiting; a seeding error passes on and skips the reload.
    QCoro::Task<> seedThenReloadDiagrams(ProviderRegistry& registry, QString lang)
    {
        DiagramSeedService seeder(registry.get<db::AppDatabase>());
        auto seeded = seeder.seedIfEmpty(std::move(lang));
        co_await std::move(seeded);
        spawn(registry.get<DiagramNotifier>().loadCategories(), DiagramNotifier::tag(),
            QStringLiteral("_loadCategories"));
    }

    // This has the same shape as the diagram seeding: an error from the import reaches whoever
    // awaits this task, and the code after the await does not run.
    QCoro::Task<> importKnowledgeBase(ProviderRegistry& registry, QString lang)
    {
        KnowledgeBaseImportService service(registry.get<db::AppDatabase>());
        auto importing = service.importIfEmpty(std::move(lang));
        co_await std::move(importing);
        // Neither follow-up is awaited, so this task ends once both are started and their outcome
        // never reaches start-up.
        spawn(registry.get<KnowledgeBaseNotifier>().loadInitial(), LogTag::knowledgeBaseNotifier,
            QStringLiteral("_loadInitial"));
        // Only after a successful import: a failed one leaves the favourites as they were.
        spawn(registry.get<FavoritesNotifier>().pruneDanglingAfterImport(), LogTag::favorites,
            QStringLiteral("pruneDanglingAfterImport"));
    }

} // namespace

void wireFeatures(ProviderRegistry& registry)
{
    // Each handler captures only the registry, so it uses whatever notifiers the registry holds at
    // the moment a favourite is activated.
    auto& favorites = registry.get<FavoriteActivations>();
    favorites.setActivation(FavoriteKind::message,
        [&registry](FavoriteItem item) { return activateMessageFavorite(registry, std::move(item)); });
    favorites.setActivation(FavoriteKind::phrase,
        [&registry](FavoriteItem item) { return activatePhraseFavorite(registry, std::move(item)); });
    favorites.setActivation(FavoriteKind::diagram,
        [&registry](FavoriteItem item) { return activateDiagramFavorite(registry, std::move(item)); });
    // Player and tournament favourites share the knowledge-base activation.
    for (FavoriteKind kind : { FavoriteKind::player, FavoriteKind::tournament })
        favorites.setActivation(
            kind, [&registry](FavoriteItem item) { return activateBaseFavorite(registry, std::move(item)); });

    auto& phrases = registry.get<PhraseMessageLink>();
    // A phrase counts as shown only while the message overlay is visible with exactly this text; a
    // visible overlay showing other text gives false.
    phrases.isShown = [&registry](const QString& text) {
        const MessageState& message = registry.get<MessageNotifier>().state();
        return message.isOverlayVisible && message.text == text;
    };
    // Loading and toggling hand back the message notifier's own results unchanged.
    phrases.loadPhrase
        = [&registry](QString text) { return registry.get<MessageNotifier>().loadPhrase(std::move(text)); };
    phrases.toggleOverlay = [&registry] { return registry.get<MessageNotifier>().toggleOverlay(); };
    // Each call adds one connection, and Qt drops it when the context object is destroyed, so
    // onChange never runs after its owner is gone.
    phrases.watch = [&registry](QObject* context, std::function<void()> onChange) {
        QObject::connect(&registry.get<MessageNotifier>(), &MessageNotifier::stateChanged, context,
            [onChange = std::move(onChange)] { onChange(); });
    };
}

void registerFeatures(ProviderRegistry& registry, FeatureDirectory& directory)
{
    wireFeatures(registry);
    // Each getter fetches its notifier from the registry only when start-up asks for that kind; a
    // kind not set here makes overlayFeature return nullptr.
    directory.setOverlayFeature(AppConstants::messageKind, [&registry] { return &registry.get<MessageNotifier>(); });
    directory.setOverlayFeature(AppConstants::timerKind, [&registry] { return &registry.get<TimerNotifier>(); });
    directory.setOverlayFeature(AppConstants::chronoKind, [&registry] { return &registry.get<ChronoNotifier>(); });
    directory.setOverlayFeature(AppConstants::diagramKind, [&registry] { return &registry.get<DiagramNotifier>(); });
    directory.seedReferenceDiagrams
        = [&registry](QString lang) { return seedThenReloadDiagrams(registry, std::move(lang)); };
    directory.setOverlayFeature(AppConstants::baseKind, [&registry] { return &registry.get<BaseOverlayNotifier>(); });

    // The shortcut acts on the countdown in either time mode, never on the stopwatch.
    directory.timerToggle = [&registry] {
        // A press on a running countdown pauses it; the next press sees a status other than
        // running and starts it again.
        auto& timer = registry.get<TimerNotifier>();
        if (timer.state().status == TimerStatus::running)
            timer.pause();
        else
            timer.start();
    };
    // Only a stored "chrono" changes the mode at start; "timer" is already the mode, anything else is ignored.
    directory.hydrateTimeMode = [&registry](QString mode) {
        if (timeModeFromName(mode) == TimeMode::chrono)
            registry.get<TimeModeNotifier>().hydrateMode(TimeMode::chrono);
    };

    // The totals are read again only after a successful import; start-up logs a failure.
    directory.importKnowledgeBase
        = [&registry](QString lang) -> QCoro::Task<> { return importKnowledgeBase(registry, std::move(lang)); };
    // Start-up calls this only for a stored "diagrams".
    directory.hydrateLibraryMode = [&registry](QString) { registry.get<LibraryModeNotifier>().hydrateMode(); };

    // The main screen calls each factory with the parent to use, so a factory may run more than
    // once, and every call builds a new widget under that parent.
    directory.mainScreen = [&registry](QWidget* parent) -> QWidget* {
        ui::DisplayPanels panels;
        panels.messagePanel = [&registry](bool expanded, QWidget* p) -> QWidget* {
            return new ui::MessagePanel(registry, expanded, p);
        };
        panels.timePanel = [&registry](QWidget* p) -> QWidget* { return new ui::TimePanel(registry, p); };
        panels.libraryTab = [&registry](QWidget* p) -> QWidget* {
            // The library tab supplies the language, and the pins are fetched for that same
            // language, so the tab and its pins always agree.
            auto diagramView = [&registry](QString lang, QWidget* parent) -> QWidget* {
                auto pins = FavoritePins::of(registry, FavoriteKind::diagram, lang);
                return new ui::DiagramTab(registry, std::move(lang), std::move(pins), parent);
            };
            return new ui::LibraryTab(registry, diagramView, true, p);
        };
        panels.diagramQuickPanel = [&registry](QWidget* p) -> QWidget* {
            // The language is read when the panel is built, so the panel keeps whatever language
            // was current at that moment.
            const QString lang = registry.get<AppLanguageNotifier>().state();
            return new ui::DiagramQuickPanel(registry, lang, FavoritePins::of(registry, FavoriteKind::diagram, lang),
                ui::DelayScheduler::system(), p);
        };
        panels.baseQuickPanel = [&registry](QWidget* p) -> QWidget* {
            return new ui::BaseQuickPanel(registry, ui::DelayScheduler::system(), p);
        };
        panels.knowledgeBaseTab = [&registry](QWidget* p) -> QWidget* { return new ui::KnowledgeBaseTab(registry, p); };
        panels.favoritesBar = [&registry](QWidget* p) -> QWidget* {
            return new ui::FavoritesBar(
                registry, [&clock = registry.get<TickClock>()] { return clock.now(); }, p);
        };
        panels.settingsTab = [&registry](QWidget* p) -> QWidget* { return new ui::SettingsTab(registry, p); };
        return new ui::MainScreen(registry, std::move(panels), parent);
    };
}

} // namespace zq
