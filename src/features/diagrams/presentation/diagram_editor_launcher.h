#pragma once

#include <QString>

#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zq {

class ProviderRegistry;

/// Opens the board editor window; tests install a fake through the registry.
class DiagramEditorLauncher {
public:
    using ResultHandler = std::function<void(nlohmann::ordered_json result)>;
    virtual ~DiagramEditorLauncher() = default;

    /// Provider factory: the main window's WindowService::openEditor.
    static std::unique_ptr<DiagramEditorLauncher> create(ProviderRegistry& registry);

    /// Closes an open editor and opens a new one on `startState` (none: a new diagram); every
    /// "editorResult" and "editorSaveExtra" of it reaches `onResult`. Throws when the window cannot open.
    virtual QCoro::Task<> openEditor(
        std::optional<nlohmann::ordered_json> startState, QString lang, ResultHandler onResult)
        = 0;
};

} // namespace zq
