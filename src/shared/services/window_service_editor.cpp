#include "shared/services/window_service.h"

#include "core/constants/app_constants.h"
#include "core/constants/log_tags.h"
#include "core/constants/window_messages.h"
#include "core/utils/log.h"
#include "shared/services/sub_window_start.h"

#include <QFuture>
#include <QPointer>
#include <QPromise>

#include <qcoro/qcorofuture.h>

namespace zq {

QCoro::Task<> WindowService::pause(std::chrono::milliseconds delay)
{
    // If the service goes first, the callback is dropped, the promise with it, and the wait ends (cancelled).
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> done = promise->future();
    m_clock->callAfter(delay, this, [promise] { promise->finish(); });
    co_await done;
}

QCoro::Task<> WindowService::openEditor(
    std::optional<nlohmann::ordered_json> initialState, QString lang, EditorResultCallback onResult)
{
    QPointer<WindowService> self(this);
    const mw::MultiWindowClient client = m_client;
    if (m_editorWindowId) {
        const int old = *m_editorWindowId;
        const auto started = m_clock->now();
        closeQuietly(client, old);
        m_editorWindowId.reset();
        while (m_clock->now() - started < editorCloseWait) {
            bool gone = false;
            try {
                gone = !(co_await client.getAllSubWindowIds()).contains(old);
            } catch (...) {
                gone = true;
            }
            if (!self)
                co_return;
            if (gone)
                break;
            co_await pause(editorPollInterval);
            if (!self)
                co_return;
        }
        co_await pause(editorSettlePause);
        if (!self)
            co_return;
    }
    m_onEditorResult = std::move(onResult);

    nlohmann::ordered_json state
        = initialState && initialState->is_object() ? *initialState : nlohmann::ordered_json::object();
    state[MessageKey::lang] = lang.toStdString();
    const OverlayFrame frame = defaultFrame(AppConstants::editorType);

    std::optional<mw::WindowController> controller;
    std::exception_ptr createFailure;
    try {
        controller = co_await client.createWindow(
            SubWindowStart::editorText(std::move(state), frame), SubWindowStart::createOptions(frame));
    } catch (...) {
        createFailure = std::current_exception();
    }
    if (createFailure) {
        if (self)
            self->reportStartFailure();
        std::rethrow_exception(createFailure);
    }
    const int id = controller->windowId();
    if (self)
        m_editorWindowId = id;
    std::exception_ptr failure;
    try {
        co_await controller->setTitle(AppConstants::overlayTitle(AppConstants::editorType));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // An editor without its title could not be found or reported on: close it rather than leave it open.
        if (self && m_editorWindowId == id)
            m_editorWindowId.reset();
        closeQuietly(client, id);
        std::rethrow_exception(failure);
    }
}

void WindowService::onEditorReport(const QString& method, const QCborValue& argument, int fromWindowId)
{
    if (m_editorWindowId != fromWindowId) {
        logLine(LogTag::windowService + QStringLiteral(" Ignoring ") + method
            + QStringLiteral(" from window %1, which is not the open editor").arg(fromWindowId));
        return;
    }
    if (method == WindowMessage::editorCancelled) {
        m_editorWindowId.reset();
        return;
    }
    const bool staysOpen = method == WindowMessage::editorSaveExtra;
    if (!staysOpen)
        m_editorWindowId.reset();
    if (!argument.isString())
        return;
    nlohmann::ordered_json result;
    QString error;
    try {
        result = nlohmann::ordered_json::parse(argument.toString().toStdString());
        if (!result.is_object())
            error = QStringLiteral("not a JSON object");
    } catch (const std::exception& e) {
        error = errorText(e);
    }
    if (!error.isNull()) {
        logLine(LogTag::windowService + QLatin1Char(' ') + method + QStringLiteral(" parse error: ") + error);
        return;
    }
    // A copy: the callback may open the next editor, which replaces it.
    const EditorResultCallback callback = m_onEditorResult;
    if (callback)
        callback(std::move(result));
}

} // namespace zq
