#pragma once

#include <QLatin1StringView>
#include <QString>
#include <QStringList>

namespace zq {

/// Constants shared by every window.
class AppConstants {
public:
    /// Exact native title of a sub-window: "Zelqorin — " and the kind's display name (the kind itself
    /// when it has none). Both the main window and the sub-window look windows up by this text.
    static QString overlayTitle(const QString& kind);

    /// The five overlay kinds in their fixed order.
    static const QStringList& overlayKinds();
    static constexpr QLatin1StringView messageKind { "message" };
    static constexpr QLatin1StringView timerKind { "timer" };
    static constexpr QLatin1StringView chronoKind { "chrono" };
    static constexpr QLatin1StringView baseKind { "base" };
    static constexpr QLatin1StringView diagramKind { "diagram" };
    /// The type of the board editor's sub-window, which takes a kind's place in its start text and title.
    static constexpr QLatin1StringView editorType { "editor" };

    /// The seven interface languages in the text table's order.
    static const QStringList& languageCodes();

    /// The build-time interface language ("ru" in this build).
    static QString buildLanguage();
};

} // namespace zq
