#include "overlay/overlay_app.h"

#include "core/constants/app_constants.h"
#include "core/l10n/qt_translations.h"
#include "core/theme/zelqorin_theme.h"
#include "core/utils/log.h"
#include "overlay/editor_view_factory.h"
#include "overlay/empty_overlay.h"
#include "overlay/overlay_close_button.h"
#include "overlay/overlay_resize_grip.h"
#include "overlay/overlay_view_factory.h"
#include "overlay/widgets/overlay_common.h"
#include "shared/services/platform/platform_overlay_service.h"
#include "shared/widgets/chess_board_widget.h"

#include <QApplication>
#include <QEasingCurve>
#include <QFontMetrics>
#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <coroutine>
#include <memory>
#include <stdexcept>

namespace zq::ui {

namespace {
    using nlohmann::ordered_json;

    const QString tag = QStringLiteral("[OverlayApp] ");

    // Window commands and messages go out without waiting; a failure that surfaces later is an uncaught
    // asynchronous error of the window.
    QCoro::Task<> uncaughtGuard(QCoro::Task<> task)
    {
        QString failure;
        try {
            co_await std::move(task);
        } catch (...) {
            failure = currentExceptionText();
        }
        if (!failure.isNull())
            logLine(QStringLiteral("[OverlayZone] Uncaught: ") + failure);
    }

    void detach(QCoro::Task<> task)
    {
        auto running = uncaughtGuard(std::move(task));
        Q_UNUSED(running);
    }

    QCoro::Task<> dropAnswer(QCoro::Task<QCborValue> call) { co_await std::move(call); }

    QCoro::Task<> notifyReadyTask(zq::mw::MultiWindowClient client, QString kind)
    {
        QString failure;
        try {
            co_await client.invokeMethod(0, QStringLiteral("overlayReady"), kind);
        } catch (...) {
            failure = currentExceptionText();
        }
        if (!failure.isNull())
            logLine(tag + QStringLiteral("Failed to notify ready: ") + failure);
    }

    // Resumes the waiting coroutine after `duration`, or as soon as `owner` is destroyed: a timer that
    // never fires (the event loop ended first) would leave the coroutine suspended, and leaked, for good.
    class OwnedDelay {
    public:
        OwnedDelay(QObject* owner, std::chrono::milliseconds duration)
            : m_owner(owner)
            , m_duration(duration)
        {
        }
        bool await_ready() const noexcept { return !m_owner; }
        void await_suspend(std::coroutine_handle<> waiting)
        {
            auto* timer = new QTimer(m_owner);
            timer->setSingleShot(true);
            // Exactly one of the two resumes: the time-out cuts the other off first.
            auto ownerGone = std::make_shared<QMetaObject::Connection>();
            *ownerGone = QObject::connect(timer, &QObject::destroyed, [waiting] { waiting.resume(); });
            QObject::connect(timer, &QTimer::timeout, timer, [timer, waiting, ownerGone] {
                QObject::disconnect(*ownerGone);
                timer->deleteLater();
                waiting.resume();
            });
            timer->start(m_duration);
        }
        void await_resume() const noexcept { }

    private:
        QPointer<QObject> m_owner;
        std::chrono::milliseconds m_duration;
    };

    QCoro::Task<> ownedDelay(QPointer<QObject> owner, std::chrono::milliseconds duration)
    {
        co_await OwnedDelay(owner, duration);
    }

    QCoro::Task<QCborValue> answerNothing() { co_return QCborValue(nullptr); }

    QCoro::Task<QCborValue> answerAfter(QCoro::Task<> step)
    {
        co_await std::move(step);
        co_return QCborValue(nullptr);
    }

    ordered_json decodeObject(const QString& text)
    {
        ordered_json value = ordered_json::parse(text.toStdString());
        if (!value.is_object())
            throw std::runtime_error("the argument is not a JSON object");
        return value;
    }

    QPalette darkOverlayPalette()
    {
        QPalette palette;
        palette.setColor(QPalette::Window, QColor(0x12, 0x12, 0x12));
        palette.setColor(QPalette::WindowText, Qt::white);
        palette.setColor(QPalette::Base, QColor(0x1E, 0x1E, 0x1E));
        palette.setColor(QPalette::Text, Qt::white);
        palette.setColor(QPalette::Button, QColor(0x2A, 0x2A, 0x2A));
        palette.setColor(QPalette::ButtonText, Qt::white);
        return palette;
    }
}

OverlayApp::OverlayApp(zq::mw::MultiWindowClient client, int windowId, ordered_json startObject,
    zq::platform::PlatformOverlayService* overlayService, Options options, QWidget* parent)
    : QWidget(parent)
    , m_client(std::move(client))
    , m_windowId(windowId)
    , m_startObject(startObject.is_object() ? std::move(startObject) : ordered_json::object())
    , m_overlayService(overlayService)
    , m_options(std::move(options))
{
    m_lifetime = new QObject(this);
    if (!m_options.viewFactory)
        m_options.viewFactory = createOverlayView;
    if (!m_options.editorFactory)
        m_options.editorFactory = createEditorView;

    m_type = safeText(m_startObject, "type", QStringLiteral("message"));
    const ordered_json& state = member(m_startObject, "state");
    m_payload = state.is_object() ? state : ordered_json::object();
    m_title = zq::AppConstants::overlayTitle(m_type);
    m_backgroundOpacity = safeDouble(member(m_payload, "opacity"), defaultBackgroundOpacity);
    const ordered_json& frame = member(m_startObject, "frame");
    if (frame.is_object()) {
        m_startFrame = zq::OverlayFrame::fromLTWH(safeDouble(member(frame, "left"), 200),
            safeDouble(member(frame, "top"), 100), safeDouble(member(frame, "width"), 600),
            safeDouble(member(frame, "height"), 200));
    }
    setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    // The editor's file dialog and any message box of the toolkit speak the interface language.
    if (const QString lang = safeText(m_payload, "lang", QString()); !lang.isEmpty())
        zq::installQtTranslations(lang);

    if (isEditor())
        buildEditorPage();
    else
        buildOverlayLook();

    try {
        const auto window = m_client.controller(m_windowId);
        detach(window.setTitle(m_title));
        if (isEditor()) {
            if (m_startFrame)
                detach(window.setFrame(*m_startFrame));
            detach(window.show());
        } else {
            QTimer::singleShot(0, this, [this] { detach(configurePositionAndShow()); });
        }
    } catch (...) {
        logLine(tag + QStringLiteral("Init error: ") + currentExceptionText());
    }

    QPointer<OverlayApp> self(this);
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
    if (m_fadeController)
        m_fadeController->stop();
    try {
        m_client.setMethodHandler({});
    } catch (...) {
    }
}

OverlayApp* OverlayApp::start(const zq::mw::SubWindowContext& context, Options options)
{
    auto* app = new OverlayApp(context.client, context.windowId, context.startObject,
        zq::platform::platformOverlayService.get(), std::move(options), context.window);
    if (app->isEditor()) {
        if (auto* application = qobject_cast<QApplication*>(QCoreApplication::instance()))
            ZelqorinTheme::apply(ZelqorinTheme::darkTheme(), *application);
    }
    if (context.window) {
        // Titled here at once, so the first placement try finds the native window instead of waiting for
        // the host to relay the title back to this process.
        context.window->setWindowTitle(app->title());
        auto* layout = new QVBoxLayout(context.window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(app);
        context.window->setLocale(app->locale());
    }
    return app;
}

bool OverlayApp::isEditor() const { return m_type == QLatin1String("editor"); }

void OverlayApp::prepareFirstDrawing()
{
    if (m_drawingPrepared || isEditor())
        return;
    m_drawingPrepared = true;
    const QString family = safeText(m_payload, "fontFamily", QStringLiteral("Roboto"));
    QFontMetrics(resolveOverlayFont(family, Qt::white, 40).font).height();
    if (m_type == QLatin1String("diagram")) {
        try {
            ChessBoardWidget::preloadPieces();
        } catch (...) {
            logLine(tag + QStringLiteral("SVG preload (pieces): ") + currentExceptionText());
        }
    }
}

void OverlayApp::buildOverlayLook()
{
    setPalette(darkOverlayPalette());
    m_fadeEffect = new QGraphicsOpacityEffect(this);
    setFadeOpacity(0);
    setGraphicsEffect(m_fadeEffect);
    m_fadeController = new QVariantAnimation(this);
    m_fadeController->setStartValue(0.0);
    m_fadeController->setEndValue(1.0);
    m_fadeController->setDuration(int(m_options.fadeDuration.count()));
    QEasingCurve easeOut(QEasingCurve::BezierSpline);
    easeOut.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
    m_fadeController->setEasingCurve(easeOut);
    connect(m_fadeController, &QVariantAnimation::valueChanged, this,
        [this](const QVariant& value) { setFadeOpacity(value.toDouble()); });
    // A zero-length fade (tests) may finish without reporting its last value.
    connect(m_fadeController, &QVariantAnimation::finished, this, [this] { setFadeOpacity(1.0); });

    m_content = new QWidget(this);
    auto* layout = new QVBoxLayout(m_content);
    layout->setContentsMargins(0, 0, 0, 0);
    m_closeButton = new OverlayCloseButton(this);
    m_closeButton->setObjectName(QStringLiteral("overlayCloseButton"));
    m_grip = new OverlayResizeGrip(this);
    m_grip->setObjectName(QStringLiteral("overlayResizeGrip"));
    connect(m_closeButton, &OverlayCloseButton::clicked, this, [this] { hideOverlay(true); });
    connect(m_grip, &OverlayResizeGrip::dragged, this, [this](double dx, double dy) {
        if (m_visible && m_overlayService)
            m_overlayService->resize(nativeTitle(), m_type == QLatin1String("diagram"), dx, dy);
    });
    connect(m_grip, &OverlayResizeGrip::dragEnded, this, [this] {
        if (m_overlayService)
            m_overlayService->endResize();
    });
    // Views may take presses of their own (the diagram's annotations), so the drag watches the pointer
    // events of the whole content layer on their way rather than waiting for them to fall through.
    qApp->installEventFilter(this);
    buildView();
    layoutControls();
}

void OverlayApp::buildEditorPage()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    std::unique_ptr<QWidget> page;
    try {
        page = m_options.editorFactory(m_client, m_windowId, m_payload);
        if (!page)
            throw std::runtime_error("no editor page");
    } catch (...) {
        logLine(tag + QStringLiteral("Widget error: ") + currentExceptionText());
        page = std::make_unique<QWidget>();
    }
    m_editorPage = page.release();
    layout->addWidget(m_editorPage);
}

void OverlayApp::installView(std::unique_ptr<OverlayView> view)
{
    if (m_view)
        delete m_view.data();
    m_view = view.release();
    m_content->layout()->addWidget(m_view);
}

void OverlayApp::buildView()
{
    std::unique_ptr<OverlayView> view;
    QString failure;
    try {
        view = m_options.viewFactory(m_type);
        if (!view)
            throw std::runtime_error("no view for this kind");
        view->setSurfaceReady(m_surfaceReady);
        view->setPayload(m_payload);
    } catch (...) {
        failure = currentExceptionText();
    }
    m_viewFailed = !failure.isNull();
    if (m_viewFailed) {
        logLine(tag + QStringLiteral("Widget error: ") + failure);
        view = std::make_unique<EmptyOverlay>();
    }
    installView(std::move(view));
}

void OverlayApp::presentPayload()
{
    if (isEditor())
        return;
    // A view that failed is built again for the next payload: views keep no state between payloads.
    if (m_viewFailed || !m_view) {
        buildView();
        return;
    }
    QString failure;
    try {
        m_view->setPayload(m_payload);
    } catch (...) {
        failure = currentExceptionText();
    }
    if (!failure.isNull()) {
        logLine(tag + QStringLiteral("Widget error: ") + failure);
        m_viewFailed = true;
        installView(std::make_unique<EmptyOverlay>());
    }
}

double OverlayApp::contentOpacity() const { return m_fadeEffect ? m_fadeEffect->opacity() : 1.0; }

void OverlayApp::layoutControls()
{
    if (!m_content)
        return;
    m_content->setGeometry(rect());
    m_closeButton->move(width() - OverlayCloseButton::margin - OverlayCloseButton::side, OverlayCloseButton::margin);
    m_grip->move(width() - OverlayResizeGrip::side, height() - OverlayResizeGrip::side);
    m_closeButton->raise();
    m_grip->raise();
}

void OverlayApp::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutControls();
}

void OverlayApp::paintEvent(QPaintEvent*)
{
    if (isEditor())
        return;
    const double opacity = std::isfinite(m_backgroundOpacity) ? std::clamp(m_backgroundOpacity, 0.0, 1.0) : 0.0;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, int(std::lround(opacity * 255))));
    painter.drawRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
}

void OverlayApp::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    if (!m_dragging)
        setHovered(true);
}

void OverlayApp::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    if (!m_dragging)
        setHovered(false);
}

void OverlayApp::setHovered(bool hovered)
{
    if (!m_closeButton || hovered == m_hovered)
        return;
    m_hovered = hovered;
    m_closeButton->setShown(hovered);
    update();
}

bool OverlayApp::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!m_content || !widget || (widget != m_content && !m_content->isAncestorOf(widget)))
        return false;
    // A press that no view takes is seen again on each parent it propagates to, so every step is
    // guarded by the pointer state.
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton && !m_pointerDown) {
        m_pointerDown = true;
        if (m_visible) {
            m_dragging = true;
            if (m_overlayService)
                m_overlayService->beginDrag(nativeTitle());
        }
    } else if (type == QEvent::MouseMove && m_pointerDown && (mouse->buttons() & Qt::LeftButton)) {
        if (m_visible && m_overlayService)
            m_overlayService->updateDrag();
    } else if (type == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton && m_pointerDown) {
        m_pointerDown = false;
        m_dragging = false;
        if (m_overlayService)
            m_overlayService->endDrag();
    }
    return false;
}

void OverlayApp::startFade()
{
    if (!m_fadeController)
        return;
    m_fadeController->stop();
    setFadeOpacity(0);
    m_fadeController->start();
}

void OverlayApp::resetFade()
{
    if (!m_fadeController)
        return;
    m_fadeController->stop();
    setFadeOpacity(0);
}

void OverlayApp::setFadeOpacity(double opacity)
{
    m_fadeEffect->setOpacity(opacity);
    // At full opacity the effect changes no pixel; switched off, the view's repaints skip its extra pass.
    m_fadeEffect->setEnabled(opacity < 1.0);
}

QCoro::Task<> OverlayApp::wait(std::chrono::milliseconds duration) const
{
    return m_options.wait ? m_options.wait(duration) : ownedDelay(m_lifetime, duration);
}

QCoro::Task<> OverlayApp::configurePositionAndShow()
{
    // Cleared at the start of the destructor, before a wait it ends resumes this.
    QPointer<QObject> self(m_lifetime);
    for (int n = 0; n < placementTries; ++n) {
        if (n > 0) {
            co_await wait(tryWait);
            if (!self)
                co_return;
        }
        bool styled = false;
        QString failure;
        try {
            styled = m_overlayService && m_overlayService->preConfigureOverlay(nativeTitle());
        } catch (...) {
            failure = currentExceptionText();
        }
        if (!failure.isNull()) {
            logLine(tag + QStringLiteral("configurePositionAndShow error: ") + failure);
            fallback();
            co_return;
        }
        if (styled) {
            // The font and the piece images load while the window waits to be shown, not before the
            // first try: the wait runs from here whatever they cost.
            auto delay = wait(showDelay);
            prepareFirstDrawing();
            co_await std::move(delay);
            if (!self)
                co_return;
            detach(m_client.controller(m_windowId).show());
            m_surfaceReady = true;
            m_visible = true;
            if (m_view)
                m_view->setSurfaceReady(true);
            update();
            startFade();
            notifyReady();
            co_return;
        }
        co_await wait(tryWait);
        if (!self)
            co_return;
    }
    fallback();
}

void OverlayApp::fallback()
{
    prepareFirstDrawing();
    const auto window = m_client.controller(m_windowId);
    if (m_startFrame)
        detach(window.setFrame(*m_startFrame));
    detach(window.show());
    notifyReady();
}

void OverlayApp::notifyReady()
{
    if (m_readySent)
        return;
    m_readySent = true;
    detach(notifyReadyTask(m_client, m_type));
}

void OverlayApp::showOverlay()
{
    try {
        detach(m_client.controller(m_windowId).show());
        if (m_asleep) {
            m_asleep = false;
            if (m_payloadPending) {
                m_payloadPending = false;
                presentPayload();
            }
        }
        if (!m_visible) {
            m_visible = true;
            startFade();
        }
    } catch (...) {
        logLine(tag + QStringLiteral("show error: ") + currentExceptionText());
    }
}

void OverlayApp::hideOverlay(bool notifyMain)
{
    try {
        std::optional<ordered_json> frame;
        if (notifyMain && m_overlayService) {
            try {
                if (const auto rect = m_overlayService->getFrame(nativeTitle())) {
                    frame = ordered_json { { "left", rect->left }, { "top", rect->top }, { "width", rect->width() },
                        { "height", rect->height() } };
                }
            } catch (...) {
                frame.reset();
            }
        }
        detach(m_client.controller(m_windowId).hide());
        m_visible = false;
        m_asleep = true;
        resetFade();
        if (notifyMain) {
            const QString argument = frame
                ? QString::fromStdString(ordered_json { { "type", m_type.toStdString() }, { "frame", *frame } }.dump())
                : m_type;
            detach(dropAnswer(m_client.invokeMethod(0, QStringLiteral("overlayHidden"), argument)));
        }
    } catch (...) {
        logLine(tag + QStringLiteral("hide error: ") + currentExceptionText());
    }
}

void OverlayApp::updateState(const QCborValue& arguments)
{
    if (!arguments.isString())
        return;
    ordered_json next;
    try {
        next = decodeObject(arguments.toString());
    } catch (...) {
        logLine(tag + QStringLiteral("IPC error: ") + currentExceptionText());
        return;
    }
    m_backgroundOpacity = safeDouble(member(next, "opacity"), m_backgroundOpacity);
    m_payload = std::move(next);
    // A hidden window keeps the latest state for its next show and does no work for the ones in between.
    if (m_asleep) {
        m_payloadPending = true;
        return;
    }
    presentPayload();
    update();
}

QCoro::Task<> OverlayApp::setFrameMessage(QCborValue arguments)
{
    if (!arguments.isString())
        co_return;
    std::optional<zq::OverlayFrame> frame;
    QString failure;
    try {
        const ordered_json value = decodeObject(arguments.toString());
        double edges[4] = {};
        const char* keys[4] = { "left", "top", "width", "height" };
        for (int i = 0; i < 4; ++i) {
            const ordered_json& v = member(value, keys[i]);
            if (!v.is_number())
                throw std::runtime_error(std::string("the frame's \"") + keys[i] + "\" is not a number");
            edges[i] = v.get<double>();
        }
        frame = zq::OverlayFrame::fromLTWH(edges[0], edges[1], edges[2], edges[3]);
    } catch (...) {
        failure = currentExceptionText();
    }
    if (frame) {
        try {
            co_await m_client.controller(m_windowId).setFrame(*frame);
        } catch (...) {
            failure = currentExceptionText();
        }
    }
    if (!failure.isNull())
        logLine(tag + QStringLiteral("IPC error: ") + failure);
}

QCoro::Task<QCborValue> OverlayApp::onMethodCall(QString method, QCborValue arguments, int fromWindowId)
{
    // Only the main window drives an overlay; the host names the sender from its connection.
    if (fromWindowId != 0) {
        logLine(tag + QStringLiteral("IPC error: \"%1\" from window %2 ignored").arg(method).arg(fromWindowId));
        return answerNothing();
    }
    if (method == QLatin1String("updateState")) {
        updateState(arguments);
    } else if (method == QLatin1String("setFrame")) {
        return answerAfter(setFrameMessage(arguments));
    } else if (method == QLatin1String("show")) {
        showOverlay();
    } else if (method == QLatin1String("hide")) {
        hideOverlay(false);
    }
    return answerNothing();
}

} // namespace zq::ui

#include "moc_overlay_app.cpp"
