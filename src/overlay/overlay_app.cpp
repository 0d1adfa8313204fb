/*
 * Runs a sub-window's program. The constructor reads the kind, payload and frame from the start
 * object. It then sends the window's title, and for the editor also its frame and a show, or
 * schedules the overlay's placement for the next event-loop turn. After that it builds either the
 * editor page or the overlay look and installs the message handler, which reaches onMethodCall()
 * through a QPointer. Window commands run detached: guardUncaughtOverlayTask() awaits each one and
 * logs what it throws. The destructor deletes m_lifetime first, then stops the fade and removes
 * the handler.
 */
#include "overlay/overlay_app.h"

#include "core/constants/app_constants.h"
#include "core/constants/log_tags.h"
#include "core/l10n/qt_translations.h"
#include "core/l10n/tr.h"
#include "core/utils/log.h"
#include "overlay/editor_view_factory.h"
#include "overlay/overlay_close_button.h"
#include "overlay/overlay_fade.h"
#include "overlay/overlay_start.h"
#include "overlay/overlay_view_factory.h"
#include "overlay/widgets/overlay_common.h"
#include "shared/services/platform/platform_overlay_service.h"
#include "shared/theme/zelqorin_theme.h"

#include <QApplication>
#include <QTimer>
#include <QVBoxLayout>

namespace zq::ui {

namespace {
    using nlohmann::ordered_json;

    // Awaits inside try, so an exception from a task nobody awaits is logged instead of escaping;
    // failure stays null when the task ends normally.
    QCoro::Task<> guardUncaughtOverlayTask(QCoro::Task<> task)
    {
        QString failure;
        try {
            co_await std::move(task);
        } catch (...) {
            failure = currentExceptionText();
        }
        if (!failure.isNull())
            logLine(LogTag::overlayZone + QStringLiteral(" Uncaught: ") + failure);
    }
}

void OverlayApp::detach(QCoro::Task<> task)
{
    // The guard task is dropped unawaited; the guard itself logs any failure.
    auto running = guardUncaughtOverlayTask(std::move(task));
    Q_UNUSED(running);
}

// Answers null on behalf of an app that is already gone, so the caller still gets a reply.
QCoro::Task<QCborValue> OverlayApp::answerNothing() { co_return QCborValue(nullptr); }

OverlayApp::OverlayApp(zq::mw::MultiWindowClient client, int windowId, ordered_json startObject,
    zq::platform::PlatformOverlayService* overlayService, Options options, QWidget* parent)
    : QWidget(parent)
    , m_client(std::move(client))
    , m_windowId(windowId)
    , m_startObject(startObject.is_object() ? std::move(startObject) : ordered_json::object())
    , m_overlayService(overlayService)
    , m_options(std::move(options))
{
    // Owned by this object; the destructor deletes it explicitly before anything else.
    m_lifetime = new QObject(this);
    // Empty factories in the options fall back to the standard view and editor builders.
    if (!m_options.viewFactory)
        m_options.viewFactory = createOverlayView;
    if (!m_options.editorFactory)
        m_options.editorFactory = createEditorView;

    OverlayStart start = OverlayStart::fromObject(m_startObject);
    m_type = std::move(start.kind);
    m_payload = std::move(start.payload);
    m_title = zq::AppConstants::overlayTitle(m_type);
    m_backgroundOpacity = payloadOpacity(m_payload, defaultBackgroundOpacity);
    m_startFrame = start.frame;
    setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    // The editor's file dialog and any message box of the toolkit speak the interface language.
    const QString lang = start.lang;
    if (!lang.isEmpty())
        zq::installQtTranslations(lang);

    // The editor's window requests go out before its page is built, so the host answers them meanwhile.
    try {
        const auto window = m_client.controller(m_windowId);
        detach(window.setTitle(m_title));
        if (isEditor()) {
            if (m_startFrame)
                detach(window.setFrame(*m_startFrame));
            detach(window.show());
        } else {
            // A zero-delay timer starts the placement after the constructor returns, so start()
            // has already titled the window and put this widget in it.
            QTimer::singleShot(0, this, [this] { detach(configurePositionAndShow()); });
        }
    } catch (...) {
        logLine(LogTag::overlayApp + QStringLiteral(" Init error: ") + currentExceptionText());
    }

    if (isEditor()) {
        buildEditorPage();
    } else {
        buildOverlayLook();
        if (!lang.isEmpty())
            m_closeButton->setAccessibleName(zq::tr(QStringLiteral("close"), lang));
    }

    QPointer<OverlayApp> self(this);
    // The handler can outlive this object; the QPointer then turns every call into a null answer.
    m_client.setMethodHandler([self](QString method, QCborValue arguments, int from) {
        if (!self)
            return answerNothing();
        return self->onMethodCall(std::move(method), std::move(arguments), from);
    });
}

OverlayApp::~OverlayApp()
{
    // First, while every member still stands: ends the placement's pending waits, whose coroutine then sees
    // its owner gone and returns.
    delete m_lifetime;
    if (m_fade)
        m_fade->stop();
    try {
        // Kept inside try because a destructor must not let an exception out.
        m_client.setMethodHandler({});
    } catch (...) {
    }
}

OverlayApp* OverlayApp::start(const zq::mw::SubWindowContext& context, Options options)
{
    auto* app = new OverlayApp(context.client, context.windowId, context.startObject,
        zq::platform::platformOverlayService.get(), std::move(options), context.window);
    if (app->isEditor()) {
        // The dark theme goes onto the whole application, which only the editor's process gets.
        if (auto* application = qobject_cast<QApplication*>(QCoreApplication::instance()))
            ZelqorinTheme::apply(ZelqorinTheme::darkTheme(), *application);
    }
    if (context.window) {
        // Titled here at once, so the first placement try finds the native window instead of waiting for
        // the host to relay the title back to this process.
        context.window->setWindowTitle(app->title());
        // The app fills the window with no margins or spacing.
        auto* layout = new QVBoxLayout(context.window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(app);
        context.window->setLocale(app->locale());
    }
    return app;
}

bool OverlayApp::isEditor() const { return m_type == zq::AppConstants::editorType; }

} // namespace zq::ui

#include "moc_overlay_app.cpp"
