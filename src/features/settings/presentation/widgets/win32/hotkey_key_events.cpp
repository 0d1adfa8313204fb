#include "features/settings/presentation/widgets/hotkey_key_events.h"

namespace zq::ui {

// Windows numbers the physical keys otherwise (scan code sets); the Qt key names them.
std::optional<quint32> HotkeyKeyEvents::evdevCode(const QKeyEvent&) { return std::nullopt; }

} // namespace zq::ui
