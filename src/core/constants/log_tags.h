#pragma once

#include <QLatin1StringView>

namespace zq {

/// The tag at the head of each log line, "[Tag] what happened" (zq::logLine). A tag is a fixed text: tests and
/// other programs read it, so it is written only here and each line puts its own text after it
/// (`LogTag::library + QStringLiteral(" import error: ")`). A constant converts to QString wherever one is taken
/// (zq::spawn, guardedCall, a notifier's tag()). The platform layer, standard C++ only, defines its own: sound's
/// "[SoundService]" (`platform::soundLogTag`, which the sound service takes too) and each platform service's,
/// given to its base class (`PollingHotkeyService::logTag()`, `OverlayServiceCore`).
namespace LogTag {
    // the program as a whole, in either process: start-up and hotkey errors, toolkit translations, a sub-window's start
    inline constexpr QLatin1StringView zelqorin { "[Zelqorin]" };
    // the main window's start-up (app/app_startup_provider.cpp) and the database file's state when it opens
    inline constexpr QLatin1StringView startup { "[Startup]" };
    // the database's own work besides its opening: the alias search index
    inline constexpr QLatin1StringView database { "[Database]" };
    // the daily copy of the database file and its rotation (core/services/db_backup_service.cpp)
    inline constexpr QLatin1StringView dbBackup { "[DbBackup]" };
    // the notifier of the sections' collapsed state (core/providers/section_collapse_notifier.cpp)
    inline constexpr QLatin1StringView sectionCollapse { "[SectionCollapse]" };
    // colour texts that cannot be read (core/utils/color_utils.cpp)
    inline constexpr QLatin1StringView colorUtils { "[ColorUtils]" };

    // the multi-window layer: the host, the sub-window runtime and their connection
    inline constexpr QLatin1StringView multiWindow { "[MultiWindow]" };

    // the main window's service of the sub-windows (shared/services/window_service*.cpp)
    inline constexpr QLatin1StringView windowService { "[WindowService]" };
    // opening a web address (shared/services/open_url.cpp)
    inline constexpr QLatin1StringView url { "[URL]" };
    // the hotkey bindings notifier, when a binding cannot be stored
    inline constexpr QLatin1StringView hotkeys { "[Hotkeys]" };
    // the hotkey bindings notifier, when the bindings cannot be applied to the platform
    inline constexpr QLatin1StringView hotkeyBindings { "[HotkeyBindings]" };
    // the shipped fonts of the theme (shared/theme/shipped_fonts.cpp)
    inline constexpr QLatin1StringView zelqorinTheme { "[ZelqorinTheme]" };
    // the icon font (shared/widgets/material_icons.cpp)
    inline constexpr QLatin1StringView materialIcons { "[MaterialIcons]" };
    // the board widget's piece drawings (shared/widgets/chess_board_widget.cpp)
    inline constexpr QLatin1StringView chessBoard { "[ChessBoard]" };
    // the dialog that asks for one text (shared/widgets/text_entry_dialog.cpp)
    inline constexpr QLatin1StringView textEntryDialog { "[TextEntryDialog]" };

    // the message feature: its notifier, panel and dialogs
    inline constexpr QLatin1StringView messageNotifier { "[MessageNotifier]" };
    // the timer feature: its notifier and the preset editor
    inline constexpr QLatin1StringView timerNotifier { "[TimerNotifier]" };
    // the notifier of the timer / chronometer choice
    inline constexpr QLatin1StringView timeModeNotifier { "[TimeModeNotifier]" };
    // the chronometer's notifier
    inline constexpr QLatin1StringView chronoNotifier { "[ChronoNotifier]" };
    // the diagrams feature: its notifier, tab, quick panel and import dialog
    inline constexpr QLatin1StringView diagramNotifier { "[DiagramNotifier]" };
    // the shipped reference diagrams' seeding (features/diagrams/data/diagram_seed_service.cpp)
    inline constexpr QLatin1StringView diagramSeed { "[DiagramSeed]" };
    // the knowledge base's data and views: import, tab, quick panel, player dialog, encyclopedia addresses
    inline constexpr QLatin1StringView knowledgeBase { "[KnowledgeBase]" };
    // the knowledge base's notifier
    inline constexpr QLatin1StringView knowledgeBaseNotifier { "[KnowledgeBaseNotifier]" };
    // the notifier of the knowledge base's overlay
    inline constexpr QLatin1StringView baseOverlayNotifier { "[BaseOverlayNotifier]" };
    // the library's views and its export and import
    inline constexpr QLatin1StringView library { "[Library]" };
    // the library's notifier (phrases and their categories)
    inline constexpr QLatin1StringView libraryNotifier { "[LibraryNotifier]" };
    // the notifier of the library's phrases / diagrams choice
    inline constexpr QLatin1StringView libraryModeNotifier { "[LibraryModeNotifier]" };
    // the favourites: their notifier, bar and pins
    inline constexpr QLatin1StringView favorites { "[Favorites]" };
    // the settings: the settings tab and the main screen's dark mode
    inline constexpr QLatin1StringView settings { "[Settings]" };

    // the overlay program in a sub-window (overlay/overlay_app*.cpp)
    inline constexpr QLatin1StringView overlayApp { "[OverlayApp]" };
    // an error no one awaited in a sub-window's task
    inline constexpr QLatin1StringView overlayZone { "[OverlayZone]" };
    // the board editor in a sub-window (overlay/editor/)
    inline constexpr QLatin1StringView editor { "[Editor]" };

    // Qt's own warnings in a sub-window (app/window_entry.cpp)
    inline constexpr QLatin1StringView qt { "[Qt]" };
    // Qt's own critical and fatal errors in a sub-window (app/window_entry.cpp)
    inline constexpr QLatin1StringView overlayError { "[OverlayError]" };
}

} // namespace zq
