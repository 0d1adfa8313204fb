#pragma once

#include <QLatin1StringView>
#include <QString>

namespace zq {

/// One key of "app_settings" and its default as the text it is stored as: what a reader takes while the key
/// has no row, and what a new file holds where it holds a row (SchemaMigration::newFileSettings). An empty
/// default means the reader's own rule, written beside the key, says what a missing row means.
struct StoredSetting {
    QLatin1StringView key;
    QLatin1StringView defaultText {};

    QString keyText() const { return QString(key); }
    QString defaultValue() const { return QString(defaultText); }
};

/// The settings that start-up reads before any feature is built, and the prefix of the saved overlay frames.
/// Each key and default is written only here; the settings a feature reads on its own are declared with their
/// codec in the feature (TimerSettings, HotkeyBindingsNotifier::settingKey, the knowledge base's versions).
namespace Setting {
    // a flag, "true" (dark) or "false"; a new file holds "true"; without a row no theme is applied at start
    // and the main window keeps its dark start
    inline constexpr StoredSetting isDarkMode { QLatin1StringView("isDarkMode"), QLatin1StringView("true") };
    // the time mode's name, "timer" or "chrono" (TimeModeNotifier writes it); without a row the countdown,
    // the notifier's first mode
    inline constexpr StoredSetting timeMode { QLatin1StringView("timeMode") };
    // the library mode's name, "phrases" or "diagrams" (LibraryModeNotifier writes it); without a row the
    // phrases, the notifier's first mode
    inline constexpr StoredSetting libraryMode { QLatin1StringView("libraryMode") };
    // a language code; a new file holds "fr", which also stands in for a missing row
    inline constexpr StoredSetting kbLanguage { QLatin1StringView("kbLanguage"), QLatin1StringView("fr") };
    // a JSON object from section key to true when collapsed (SectionCollapseNotifier writes it whole); without
    // a row no section is collapsed
    inline constexpr StoredSetting sectionCollapsed { QLatin1StringView("sectionCollapsed") };
    // followed by an overlay kind: that overlay's last frame, as encodeFrame writes it; without a row the
    // kind's default frame
    inline constexpr QLatin1StringView overlayFramePrefix { "overlayFrame_" };
}

} // namespace zq
