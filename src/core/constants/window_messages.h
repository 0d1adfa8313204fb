#pragma once

#include <QLatin1StringView>

namespace zq {

/// The messages between the main window (id 0) and its sub-windows, over the multi-window message channel.
/// Each carries one argument, a text (none where none is named); every receiver answers null.
namespace WindowMessage {
    // main window → overlay: the kind's payload as JSON text (its keys: PayloadKey, overlay_payload_keys.h); a
    // hidden overlay keeps the last for its next show
    inline constexpr QLatin1StringView updateState { "updateState" };
    // main window → overlay: JSON text {left, top, width, height}, before "show" when a frame is known
    inline constexpr QLatin1StringView setFrame { "setFrame" };
    // main window → overlay: none
    inline constexpr QLatin1StringView show { "show" };
    // main window → overlay: none; the overlay reports nothing back
    inline constexpr QLatin1StringView hide { "hide" };
    // overlay → main window: its kind, plain text; once, when its window is placed and shown
    inline constexpr QLatin1StringView overlayReady { "overlayReady" };
    // overlay → main window, after its close button hid it: JSON text {type, frame: {left, top, width,
    // height}}, or the plain kind when its frame could not be read
    inline constexpr QLatin1StringView overlayHidden { "overlayHidden" };
    // board editor → main window: JSON text of the result object; the editor then closes its window
    inline constexpr QLatin1StringView editorResult { "editorResult" };
    // board editor → main window: JSON text of a result object without "id"; the editor stays open
    inline constexpr QLatin1StringView editorSaveExtra { "editorSaveExtra" };
    // board editor → main window: empty text; the editor then closes its window
    inline constexpr QLatin1StringView editorCancelled { "editorCancelled" };
}

/// The JSON keys of those texts and of a sub-window's start text (its third command-line argument):
/// {type (the overlay kind or "editor"), state (an empty payload, or the editor's start state), frame,
/// bornConfigured (overlays), lang (overlays; the editor's is in its state)}.
namespace MessageKey {
    inline constexpr char type[] = "type";
    inline constexpr char state[] = "state";
    inline constexpr char frame[] = "frame";
    inline constexpr char bornConfigured[] = "bornConfigured";
    inline constexpr char lang[] = "lang";
    inline constexpr char left[] = "left";
    inline constexpr char top[] = "top";
    inline constexpr char width[] = "width";
    inline constexpr char height[] = "height";
}

/// The keys of the editor's start state (with "lang") and of its result objects, which carry no
/// "description" and "id" only when an existing diagram was edited. "highlights" and "arrows" are JSON texts.
namespace EditorKey {
    inline constexpr char id[] = "id";
    inline constexpr char title[] = "title";
    inline constexpr char description[] = "description";
    inline constexpr char fen[] = "fen";
    inline constexpr char highlights[] = "highlights";
    inline constexpr char arrows[] = "arrows";
    inline constexpr char orientation[] = "orientation";
}

} // namespace zq
