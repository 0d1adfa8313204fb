/*
 * Opens the board editor one at a time and routes its results. openEditor records its request as
 * m_wantedEditor and awaits that request's completion. openWantedEditors, of which at most one
 * runs (m_openingEditor), loops: it closes the open editor with closeOpenEditor, takes the newest
 * request and makes it with createEditor. A request that arrives meanwhile replaces the earlier
 * one, which is finished at once. Results from the open editor go to m_onEditorResult, and those
 * from editors still closing go to the callbacks kept in m_closingEditors.
 */
#include "shared/services/window_service.h"

#include "core/constants/app_constants.h"
#include "core/constants/log_tags.h"
#include "core/constants/window_messages.h"
#include "core/utils/log.h"
#include "core/utils/spawn.h"
#include "shared/services/editor_open_request.h"
#include "shared/services/sub_window_start.h"

#include <QFuture>
#include <QPointer>
#include <QPromise>
#include <QScopeGuard>

#include <algorithm>
#include <exception>
#include <utility>

#include <qcoro/qcorofuture.h>

namespace zq {

QCoro::Task<> WindowService::pause(std::chrono::milliseconds delay)
{
    // If the service goes first, the callback is dropped, the promise with it, and the wait ends (cancelled).
    auto promise = std::make_shared<QPromise<void>>();
    // Started, so the future counts as running until finish(); the lambda's shared copy keeps the
    // promise alive until the timer fires.
    promise->start();
    QFuture<void> done = promise->future();
    m_clock->callAfter(delay, this, [promise] { promise->finish(); });
    co_await done;
}

QCoro::Task<> WindowService::openEditor(
    std::optional<nlohmann::ordered_json> initialState, QString lang, EditorResultCallback onResult)
{
    // The request carries the state, the language, the result callback and the promise whose
    // future this call awaits.
    auto request = std::make_shared<EditorOpenRequest>(std::move(initialState), std::move(lang), std::move(onResult));
    // A click that comes while the last one's editor is still being made or the old one closed takes its place:
    // two at once would each make an editor.
    if (m_wantedEditor)
        m_wantedEditor->finish();
    m_wantedEditor = request;
    // A second loop is never spawned; a loop that is already running picks the new request up on
    // its next turn.
    if (!m_openingEditor)
        zq::spawn(openWantedEditors(), LogTag::windowService);
    QFuture<void> done = request->done.future();
    co_await done;
    // A failure is set only by createEditor when creating or titling failed; a request that was
    // replaced or taken over has none and returns normally.
    if (request->failure)
        std::rethrow_exception(request->failure);
}

QCoro::Task<> WindowService::openWantedEditors()
{
    QPointer<WindowService> self(this);
    // Set before the first await, so openEditor calls that arrive meanwhile do not spawn a second
    // loop.
    m_openingEditor = true;
    while (m_wantedEditor) {
        if (m_editorWindowId) {
            co_await closeOpenEditor();
            // The service is gone, so neither the flag nor any other member may be touched.
            if (!self)
                co_return;
        }
        // The newest request, whichever came while the old editor closed.
        const std::shared_ptr<EditorOpenRequest> request = std::exchange(m_wantedEditor, nullptr);
        // On success createEditor records m_editorWindowId, so if another request came meanwhile,
        // the next turn closes this editor first.
        co_await createEditor(request);
        if (!self)
            co_return;
        // A second click on the same diagram while its editor was being made wants this very editor.
        if (m_editorWindowId && m_wantedEditor && m_wantedEditor->opensTheSameAs(*request)) {
            // The later request's callback now receives this editor's results, and that request is
            // finished without a new editor being made.
            m_onEditorResult = m_wantedEditor->onResult;
            std::exchange(m_wantedEditor, nullptr)->finish();
        }
    }
    // Reached only once no request is left.
    m_openingEditor = false;
}

QCoro::Task<> WindowService::closeOpenEditor()
{
    QPointer<WindowService> self(this);
    // A local copy of the client, used for the closing and polling below instead of the member.
    const mw::MultiWindowClient client = m_client;
    const int old = *m_editorWindowId;
    const auto started = m_clock->now();
    closeQuietly(client, old);
    // The old editor's callback moves with it into the closing list, leaving m_onEditorResult
    // empty until the next editor is made.
    m_closingEditors.emplace_back(old, std::exchange(m_onEditorResult, {}));
    m_editorWindowId.reset();
    // With a 2000 ms wait and 50 ms pauses, this makes at most about 40 polls, and fewer when each
    // query takes time.
    while (m_clock->now() - started < editorCloseWait) {
        bool gone = false;
        try {
            gone = !(co_await client.getAllSubWindowIds()).contains(old);
        } catch (...) {
            // A failed query counts as gone, so the loop does not keep polling a channel that
            // answers nothing.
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
    // The pause comes whether the editor went or the wait ran out, and the new editor is made only
    // after it.
    co_await pause(editorSettlePause);
}

QCoro::Task<> WindowService::createEditor(std::shared_ptr<EditorOpenRequest> request)
{
    QPointer<WindowService> self(this);
    const mw::MultiWindowClient client = m_client;
    // Whatever ends this, the caller's wait ends with it.
    const auto answer = qScopeGuard([request] { request->finish(); });
    // An absent or non-object state becomes an empty object, so with no state and the language
    // "de" the editor gets {"lang":"de"}.
    nlohmann::ordered_json state = request->initialState && request->initialState->is_object()
        ? *request->initialState
        : nlohmann::ordered_json::object();
    state[MessageKey::lang] = request->lang.toStdString();
    const OverlayFrame frame = defaultFrame(AppConstants::editorType);

    std::optional<mw::WindowController> controller;
    std::exception_ptr failure;
    try {
        controller = co_await client.createWindow(
            SubWindowStart::editorText(std::move(state), frame), SubWindowStart::createOptions(frame));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // A start failure is reported only while the service exists; the request carries the
        // failure so openEditor rethrows it.
        if (self)
            reportStartFailure();
        request->finish(failure);
        co_return;
    }
    const int id = controller->windowId();
    // The service is gone and nobody would track the new window, so it is closed.
    if (!self) {
        closeQuietly(client, id);
        co_return;
    }
    // Recorded before the title is set, so reports that arrive during setTitle are accepted as
    // coming from the open editor.
    m_editorWindowId = id;
    m_onEditorResult = request->onResult;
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
        request->finish(failure);
    }
}

void WindowService::onEditorReport(const QString& method, const QCborValue& argument, int fromWindowId)
{
    // Only editorSaveExtra keeps the editor open; every other report ends it as the open or
    // closing editor.
    const bool staysOpen = method == WindowMessage::editorSaveExtra;
    // A copy: the callback may open the next editor, which replaces it.
    EditorResultCallback callback;
    // Comparing the optional with an int is false when no editor is recorded, so the closing list
    // is searched instead.
    if (m_editorWindowId == fromWindowId) {
        callback = m_onEditorResult;
        if (!staysOpen)
            m_editorWindowId.reset();
    } else {
        const auto closing = std::find_if(m_closingEditors.begin(), m_closingEditors.end(),
            [&](const auto& editor) { return editor.first == fromWindowId; });
        if (closing == m_closingEditors.end()) {
            logLine(LogTag::windowService + QStringLiteral(" Ignoring ") + method
                + QStringLiteral(" from window %1, which is not the open editor").arg(fromWindowId));
            return;
        }
        callback = closing->second;
        if (!staysOpen)
            m_closingEditors.erase(closing);
    }
    // For a cancelled editor or a non-string argument, only the bookkeeping above happens and no
    // callback is called.
    if (method == WindowMessage::editorCancelled || !argument.isString())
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
    // error stays null unless one of the branches above set it.
    if (!error.isNull()) {
        logLine(LogTag::windowService + QLatin1Char(' ') + method + QStringLiteral(" parse error: ") + error);
        return;
    }
    // An empty callback simply drops the parsed result.
    if (callback)
        callback(std::move(result));
}

} // namespace zq
