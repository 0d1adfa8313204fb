#include "overlay/editor_view_factory.h"

namespace zq::ui {

std::unique_ptr<QWidget> createEditorView(const zq::mw::MultiWindowClient&, int, const nlohmann::ordered_json&)
{
    return std::make_unique<QWidget>();
}

} // namespace zq::ui
