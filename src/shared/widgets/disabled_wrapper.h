#pragma once

class QWidget;

namespace zq::ui {

/// When `disabled`: a new container holding `child` drawn at opacity 0.3, with `child` disabled and
/// transparent to the pointer (so no click or hover reaches it). Otherwise `child` itself, unchanged.
QWidget* disabledWrapper(QWidget* child, bool disabled);

} // namespace zq::ui
