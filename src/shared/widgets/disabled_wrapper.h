#pragma once

class QWidget;

namespace zq::ui {

/// When `disabled`: a new container holding `child` drawn at opacity 0.3, with `child` disabled and
/// transparent to the pointer (so no click or hover reaches it). Otherwise `child` itself, unchanged.
QWidget* disabledWrapper(QWidget* child, bool disabled);

/// Puts the disabled look of disabledWrapper on `child` in place, or takes it off again (enabled, reachable
/// by the pointer, no fading), for controls whose enabled state changes while they are shown.
void setDisabledLook(QWidget* child, bool disabled);

} // namespace zq::ui
