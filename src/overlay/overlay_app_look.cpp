/*
 * Gives the overlay window its dark palette, fade, content layer, close button and resize grip,
 * and keeps them placed and painted. buildOverlayLook creates the children and wires the button
 * and grip to the platform overlay service, then builds the view and lays the controls out.
 * layoutControls runs again on each resize. paintEvent draws the translucent rounded backdrop
 * behind non-editor overlays.
 */
#include "overlay/overlay_app.h"

#include "core/constants/app_constants.h"
#include "overlay/overlay_close_button.h"
#include "overlay/overlay_fade.h"
#include "overlay/overlay_resize_grip.h"
#include "shared/services/platform/platform_overlay_service.h"
#include "shared/theme/zelqorin_theme.h"

#include <QApplication>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace zq::ui {

namespace {
    QPalette darkOverlayAppPalette()
    {
        const FixedColors colors = ZelqorinTheme::fixedColors();
        QPalette palette;
        palette.setColor(QPalette::Window, colors.overlayWindow);
        palette.setColor(QPalette::WindowText, Qt::white);
        palette.setColor(QPalette::Base, colors.overlayBase);
        palette.setColor(QPalette::Text, Qt::white);
        palette.setColor(QPalette::Button, colors.overlayButton);
        palette.setColor(QPalette::ButtonText, Qt::white);
        return palette;
    }
}

void OverlayApp::buildOverlayLook()
{
    setPalette(darkOverlayAppPalette());
    // The fade's target is this whole window, so the backdrop, controls and view fade in together.
    m_fade = std::make_unique<OverlayFade>(this, m_options.fadeDuration);

    // The content layer and its zero-margin layout must exist before buildView, which adds the
    // view through m_content->layout().
    m_content = new QWidget(this);
    auto* layout = new QVBoxLayout(m_content);
    layout->setContentsMargins(0, 0, 0, 0);
    // The button and grip are children of the window, not of the content layer, so layoutControls
    // can pin them to corners above the view.
    m_closeButton = new OverlayCloseButton(this);
    m_closeButton->setObjectName(QStringLiteral("overlayCloseButton"));
    m_grip = new OverlayResizeGrip(this);
    m_grip->setObjectName(QStringLiteral("overlayResizeGrip"));
    connect(m_closeButton, &OverlayCloseButton::clicked, this, [this] { hideOverlay(true); });
    connect(m_grip, &OverlayResizeGrip::dragged, this, [this](double dx, double dy) {
        // Resizing is forwarded only while the overlay is shown; the second argument tells the
        // service whether this overlay's kind is the diagram kind.
        if (m_visible && m_overlayService)
            m_overlayService->resize(nativeTitle(), m_type == zq::AppConstants::diagramKind, dx, dy);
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

// Before buildOverlayLook creates the fade, the content counts as fully opaque.
double OverlayApp::contentOpacity() const { return m_fade ? m_fade->opacity() : 1.0; }

void OverlayApp::layoutControls()
{
    // A resize can arrive before buildOverlayLook has created the children.
    if (!m_content)
        return;
    m_content->setGeometry(rect());
    // With side 24 and margin 4 in a 300-wide window, the button sits at x 272, y 4; the grip's
    // square sits flush in the bottom-right corner.
    m_closeButton->move(width() - OverlayCloseButton::margin - OverlayCloseButton::side, OverlayCloseButton::margin);
    m_grip->move(width() - OverlayResizeGrip::side, height() - OverlayResizeGrip::side);
    // Both are siblings of the content layer and are raised so it never covers them.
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
    // The editor page gets no backdrop.
    if (isEditor())
        return;
    // A NaN or infinite opacity paints nothing; other values are clamped, so 0.5 gives alpha
    // lround(127.5) = 128.
    const double opacity = std::isfinite(m_backgroundOpacity) ? std::clamp(m_backgroundOpacity, 0.0, 1.0) : 0.0;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, int(std::lround(opacity * 255))));
    painter.drawRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
}

} // namespace zq::ui
