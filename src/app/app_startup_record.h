#pragma once

#include "core/models/overlay_frame.h"

#include <QMap>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace zq {

/// What the main window reads from the store before its main screen shows.
struct AppStartupRecord {
    /// None when "isDarkMode" is not stored; true only for the text "true".
    std::optional<bool> isDark;
    /// The stored "kbLanguage", as stored.
    std::optional<QString> lang;
    /// The stored "libraryMode", as stored.
    std::optional<QString> libraryMode;
    /// The saved frames that decode and lie on a monitor, in the order message, timer, chrono, base, diagram.
    std::vector<std::pair<QString, OverlayFrame>> overlayFrames;
    /// The decoded "sectionCollapsed" map; empty when none is stored or it does not decode.
    QMap<QString, bool> sectionCollapsed;
    /// The stored "timeMode", as stored.
    std::optional<QString> timeMode;
};

} // namespace zq
