#pragma once

#include <QString>

#include <memory>

namespace zq {

class ProviderRegistry;

namespace mw {
    class MultiWindowHost;
}

namespace ui {
    class ZelqorinApp;
    class MainWindowFrame;
}

/// The main window's process once the backup has run: prepares and shows the frameless main window, starts
/// the multi-window host with that window as window 0, hands the host's in-process client to the window
/// service and runs the root view in `registry`, which tells the user when the host cannot listen. A close
/// request of the main window has the start-up view take the overlays' frames while they still run. Destroying
/// it disposes the root view first (its start-up view stops the frame save, the shortcut polling and the
/// message handler), then ends the sub-windows. The registry itself is the caller's to dispose. One per
/// process: the window service is a singleton.
class MainWindowProgram {
public:
    explicit MainWindowProgram(ProviderRegistry& registry);
    ~MainWindowProgram();
    MainWindowProgram(const MainWindowProgram&) = delete;
    MainWindowProgram& operator=(const MainWindowProgram&) = delete;

    /// `subWindowExecutable`: the program sub-windows run; empty means this executable.
    void start(const QString& subWindowExecutable = {});
    /// Destroys the root view (and with it the start-up view); idempotent.
    void disposeView();

    ui::MainWindowFrame& window() const { return *m_window; }
    mw::MultiWindowHost& host() const { return *m_host; }
    ui::ZelqorinApp* rootView() const;

private:
    ProviderRegistry& m_registry;
    std::unique_ptr<ui::MainWindowFrame> m_window;
    std::unique_ptr<mw::MultiWindowHost> m_host;
};

} // namespace zq
