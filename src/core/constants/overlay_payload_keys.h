#pragma once

namespace zq {

/// The keys inside each overlay kind's "updateState" payload, written by the feature's state in the main
/// window and read by the kind's view in the sub-window; a key missing or of another type reads as its default.
/// The order in which a state writes them is its own (each state's toOverlayPayload says it).
namespace PayloadKey {
    /// The text style every kind's payload ends with; "opacity" is the window's background.
    namespace Style {
        inline constexpr char fontFamily[] = "fontFamily";
        inline constexpr char fontSize[] = "fontSize";
        inline constexpr char color[] = "color";
        inline constexpr char opacity[] = "opacity";
    }
    namespace Message {
        inline constexpr char text[] = "text";
    }
    namespace Timer {
        inline constexpr char remainingSeconds[] = "remainingSeconds";
        inline constexpr char durationSeconds[] = "durationSeconds";
        inline constexpr char status[] = "status";
    }
    namespace Chrono {
        inline constexpr char elapsedSeconds[] = "elapsedSeconds";
        inline constexpr char status[] = "status";
    }
    /// A player's card, or with entityType "tournament" a tournament's; "type" is not drawn.
    namespace Base {
        inline constexpr char entityType[] = "entityType";
        inline constexpr char player[] = "player"; // the values of entityType
        inline constexpr char tournament[] = "tournament";
        inline constexpr char lang[] = "lang";
        // player
        inline constexpr char fullName[] = "fullName";
        inline constexpr char country[] = "country";
        inline constexpr char birthYear[] = "birthYear";
        inline constexpr char deathYear[] = "deathYear";
        inline constexpr char titles[] = "titles";
        inline constexpr char peakRating[] = "peakRating";
        inline constexpr char bio[] = "bio";
        inline constexpr char style[] = "style";
        inline constexpr char contributions[] = "contributions";
        inline constexpr char isWorldChampion[] = "isWorldChampion";
        // tournament
        inline constexpr char name[] = "name";
        inline constexpr char year[] = "year";
        inline constexpr char location[] = "location";
        inline constexpr char type[] = "type";
        inline constexpr char winnerName[] = "winnerName";
        inline constexpr char runnerUpName[] = "runnerUpName";
        inline constexpr char summary[] = "summary";
        inline constexpr char notableFacts[] = "notableFacts";
    }
    /// "highlights" and "arrows" are JSON texts; "title" and "description" are not drawn.
    namespace Diagram {
        inline constexpr char fen[] = "fen";
        inline constexpr char highlights[] = "highlights";
        inline constexpr char arrows[] = "arrows";
        inline constexpr char orientation[] = "orientation";
        inline constexpr char title[] = "title";
        inline constexpr char description[] = "description";
    }
}

} // namespace zq
