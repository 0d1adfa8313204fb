/*
 * Builds the main window frame and the multi-window host at construction; start then wires them
 * together. The frame gets the registry's window manager and is shown, the host starts and takes
 * the frame as its main window, the host's in-process client goes to the window service, and the
 * root view becomes the frame's content. The destructor clears the content before it releases the
 * host, so the root view is gone before the sub-windows end.
 */
#include "app/main_window_program.h"

#include "app/app_startup_widget.h"
#include "app/main_window_frame.h"
#include "app/main_window_manager.h"
#include "app/zelqorin_app.h"
#include "core/constants/log_tags.h"
#include "core/providers/provider_registry.h"
#include "core/utils/log.h"
#include "multi_window/multi_window_client.h"
#include "multi_window/multi_window_host.h"
#include "shared/services/window_service.h"

namespace zq {

MainWindowProgram::MainWindowProgram(ProviderRegistry& registry)
    : m_registry(registry)
    , m_window(std::make_unique<ui::MainWindowFrame>())
    , m_host(std::make_unique<mw::MultiWindowHost>())
{
}

MainWindowProgram::~MainWindowProgram()
{
    disposeView();
    m_host.reset();
}

void MainWindowProgram::start(const QString& subWindowExecutable)
{
    m_window->setWindowManager(&m_registry.get<MainWindowManager>());
    // A failure while preparing or showing the frame is only logged, and start goes on, so the
    // host and the root view still come up.
    try {
        m_window->prepare();
        m_window->showAndFocus();
    } catch (...) {
        logLine(
            LogTag::zelqorin + QStringLiteral(" Main window manager failed to initialise: ") + currentExceptionText());
    }

    if (!subWindowExecutable.isEmpty())
        m_host->setExecutable(subWindowExecutable);
    const bool listening = m_host->start();
    m_host->setMainWindow(m_window.get());
    const mw::MultiWindowClient client(m_host->inProcessTransport());
    WindowService::setMainClient(client);
    WindowService& windowService = WindowService::instance();
    windowService.watchHost(m_host.get());

    auto* root = new ui::ZelqorinApp(m_registry, windowService, client);
    m_window->setContent(root);
    // Before the host ends the sub-windows, whose places are read from their native windows.
    QObject::connect(
        m_window.get(), &ui::MainWindowFrame::closing, root->startupWidget(), &ui::AppStartupWidget::saveFramesAtClose);
    // This is checked only after the root view exists, because the report goes to the root view's
    // start-up view.
    if (!listening)
        root->startupWidget()->reportOverlaysUnavailable();
}

void MainWindowProgram::disposeView() { m_window->setContent(nullptr); }

ui::ZelqorinApp* MainWindowProgram::rootView() const { return qobject_cast<ui::ZelqorinApp*>(m_window->content()); }

} // namespace zq
