#pragma once

#include "multi_window/multi_window_client.h"

#include <QPointer>
#include <QWidget>

#include <chrono>
#include <optional>

class QLabel;

namespace zq {
class ProviderRegistry;
class WindowService;
}

namespace zq::ui {

class AppStartupWidget;

/// The main window's root view: the application theme follows the dark-mode flag (dark or light
/// ZelqorinTheme, a change cross-faded over 200 ms), the locale is English (United States) while the
/// interface language comes from the language notifier (Qt's own dialogs follow it), and its one page is
/// the start-up view.
class ZelqorinApp final : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds themeFade { 200 };

    ZelqorinApp(ProviderRegistry& registry, WindowService& windowService,
        std::optional<mw::MultiWindowClient> messageClient = std::nullopt, QWidget* parent = nullptr);
    ~ZelqorinApp() override;

    AppStartupWidget* startupWidget() const { return m_startup; }
    /// Whether the theme in force is the dark one.
    bool isDarkThemeApplied() const { return m_darkApplied; }

private:
    void applyTheme(bool dark, bool animated);

    AppStartupWidget* m_startup;
    QPointer<QLabel> m_fadingShot;
    bool m_darkApplied = true;
};

} // namespace zq::ui
