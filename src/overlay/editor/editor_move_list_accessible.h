#pragma once

namespace zq::ui {

/// Makes assistive tools see every EditorMoveList as a list whose items are the game's moves, named by their
/// labels ("1.e4", "1…e5"), the shown one selected, each with a Press that goes to the position after it.
/// Call before the first move list announces itself; later calls change nothing. Interface thread only.
void exposeMoveListToAssistiveTools();

} // namespace zq::ui
