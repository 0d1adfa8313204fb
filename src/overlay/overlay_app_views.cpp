/*
 * Builds and replaces what the overlay shows. The editor kind gets a page from the editor factory,
 * placed in a layout on the window itself. Other kinds get a view from the view factory, placed in
 * the content layer. Any failure is logged and replaced by an empty widget or EmptyOverlay.
 * m_viewFailed records that state, so presentPayload builds the view again on the next payload
 * instead of passing it to the placeholder.
 */
#include "overlay/overlay_app.h"

#include "core/constants/log_tags.h"
#include "core/utils/log.h"
#include "overlay/empty_overlay.h"

#include <QVBoxLayout>

#include <memory>
#include <stdexcept>

namespace zq::ui {

void OverlayApp::buildEditorPage()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    std::unique_ptr<QWidget> page;
    try {
        page = m_options.editorFactory(m_client, m_windowId, m_payload);
        // A null page is handled like a throw.
        if (!page)
            throw std::runtime_error("no editor page");
    } catch (...) {
        logLine(LogTag::overlayApp + QStringLiteral(" Widget error: ") + currentExceptionText());
        page = std::make_unique<QWidget>();
    }
    // Once added to the layout, the page is parented to the window, which owns it from then on.
    m_editorPage = page.release();
    layout->addWidget(m_editorPage);
}

void OverlayApp::installView(std::unique_ptr<OverlayView> view)
{
    // The old view is deleted before the new one is added, so the content layer holds one view at
    // a time.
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
        // Surface state and payload go in before installation, so a throw from either falls to the
        // EmptyOverlay path.
        view->setSurfaceReady(m_surfaceReady);
        view->setPayload(m_payload);
    } catch (...) {
        failure = currentExceptionText();
    }
    m_viewFailed = !failure.isNull();
    if (m_viewFailed) {
        logLine(LogTag::overlayApp + QStringLiteral(" Widget error: ") + failure);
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
        logLine(LogTag::overlayApp + QStringLiteral(" Widget error: ") + failure);
        m_viewFailed = true;
        // The view that threw is replaced by an empty one, so the next payload takes the rebuild
        // path above.
        installView(std::make_unique<EmptyOverlay>());
    }
}

} // namespace zq::ui
