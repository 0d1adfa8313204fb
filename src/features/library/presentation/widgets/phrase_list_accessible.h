#pragma once

class QWidget;

namespace zq::ui {

class PhraseListView;

/// Makes assistive tools see every PhraseListView as a list with one item per phrase, named by its text, whose
/// actions are the row's own (pin or unpin, use or hide, edit, delete) under their spoken names: the buttons
/// that show on the row under the pointer are drawn inside the list, where assistive tools never look.
/// Call before the first list announces itself; later calls change nothing. Interface thread only.
void exposePhraseListToAssistiveTools();

/// Makes assistive tools see `group`, the row of action buttons `list` shows on its active row, as a tool bar
/// inside that row's item: Tab reaches those buttons, and a screen reader finds what has the focus by going
/// down from the list. Call once per list, right after making the group (Qt keeps the first interface made
/// for a widget). Interface thread only.
void exposePhraseActionsToAssistiveTools(PhraseListView* list, QWidget* group);

} // namespace zq::ui
