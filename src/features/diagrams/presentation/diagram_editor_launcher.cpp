/*
 * Supplies the production editor launcher, which forwards every call unchanged to the
 * WindowService singleton. The registry argument of create is not used.
 */
#include "features/diagrams/presentation/diagram_editor_launcher.h"

#include "shared/services/window_service.h"

namespace zq {

namespace {

    class WindowServiceEditorLauncher final : public DiagramEditorLauncher {
    public:
        QCoro::Task<> openEditor(
            std::optional<nlohmann::ordered_json> startState, QString lang, ResultHandler onResult) override
        {
            return WindowService::instance().openEditor(std::move(startState), std::move(lang), std::move(onResult));
        }
    };

} // namespace

std::unique_ptr<DiagramEditorLauncher> DiagramEditorLauncher::create(ProviderRegistry&)
{
    return std::make_unique<WindowServiceEditorLauncher>();
}

} // namespace zq
