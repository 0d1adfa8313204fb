#pragma once

namespace zq::ui {

/// Makes assistive tools see every PhraseListView as a list with one item per phrase, named by its text, whose
/// actions are the row's own (pin or unpin, use or hide, edit, delete) under their spoken names: the buttons
/// that show on the row under the pointer are drawn inside the list, where assistive tools never look.
/// Call before the first list announces itself; later calls change nothing. Interface thread only.
void exposePhraseListToAssistiveTools();

} // namespace zq::ui
