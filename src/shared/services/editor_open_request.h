#pragma once

#include "shared/services/window_service.h"

#include <QFuture>
#include <QPromise>
#include <QString>

#include <nlohmann/json.hpp>

#include <exception>
#include <optional>
#include <utility>

namespace zq {

/// One openEditor call: what the editor is to open on, and the caller's wait, which ends once the editor
/// exists, once a later call took its place, or with the failure to make it.
struct EditorOpenRequest {
    EditorOpenRequest(
        std::optional<nlohmann::ordered_json> state, QString language, WindowService::EditorResultCallback callback)
        : initialState(std::move(state))
        , lang(std::move(language))
        , onResult(std::move(callback))
    {
        done.start();
    }

    /// The same diagram in the same language: one editor serves both.
    bool opensTheSameAs(const EditorOpenRequest& other) const
    {
        return initialState == other.initialState && lang == other.lang;
    }

    void finish(std::exception_ptr error = {})
    {
        if (finished)
            return;
        finished = true;
        failure = std::move(error);
        done.finish();
    }

    std::optional<nlohmann::ordered_json> initialState;
    QString lang;
    WindowService::EditorResultCallback onResult;
    QPromise<void> done;
    std::exception_ptr failure;
    bool finished = false;
};

} // namespace zq
