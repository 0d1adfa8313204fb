#pragma once

#include "multi_window/multi_window_client.h"

#include <QWidget>

#include <nlohmann/json.hpp>

#include <memory>

namespace zq::ui {

/// The page of the board editor's window ("editor" sub-windows), built with the window's id and the
/// diagram to edit (the start object's "state", with "lang"). The editor brings its own title bar and
/// closes its own window: an EditorWindow. May throw; the program then shows an empty view.
std::unique_ptr<QWidget> createEditorView(
    const zq::mw::MultiWindowClient& client, int windowId, const nlohmann::ordered_json& diagram);

} // namespace zq::ui
