/*
 * Builds the board editor's page as an EditorWindow with default Options: QTimer delays and the
 * steady clock.
 */
#include "overlay/editor_view_factory.h"

#include "overlay/editor/editor_window.h"

namespace zq::ui {

std::unique_ptr<QWidget> createEditorView(
    const zq::mw::MultiWindowClient& client, int windowId, const nlohmann::ordered_json& diagram)
{
    return std::make_unique<EditorWindow>(client, windowId, diagram);
}

} // namespace zq::ui
