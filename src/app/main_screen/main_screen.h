#pragma once

#include "app/main_screen/display_panels.h"

#include <QWidget>

class QStackedWidget;
class QToolButton;

namespace zq {
class ProviderRegistry;
}

namespace zq::ui {

class DisplayTab;
class MainTabBar;
class ZelqorinTitleBar;

/// The main window's page once start-up is done: its own title bar, the tab strip (Display, Library,
/// Database, Settings as icon tabs, and the light/dark switch), and the tab pages below. Colours, icons
/// and tooltips follow the dark-mode flag and the interface language in place; the selected tab stays.
class MainScreen final : public QWidget {
    Q_OBJECT
public:
    static constexpr int themeSwitchSize = 34;

    MainScreen(ProviderRegistry& registry, DisplayPanels panels, QWidget* parent = nullptr);

    ZelqorinTitleBar* titleBar() const { return m_titleBar; }
    MainTabBar* tabBar() const { return m_tabBar; }
    QToolButton* themeSwitch() const { return m_themeSwitch; }
    QStackedWidget* pages() const { return m_pages; }
    DisplayTab* displayTab() const { return m_displayTab; }

    /// The light/dark switch: the flag flips at once and the new value is written to "isDarkMode" without
    /// waiting; a failed write is logged "[Settings] Dark mode persist error: …" and the theme stays.
    void toggleTheme();

private:
    void applyTheme(bool dark);
    void applyLanguage(const QString& lang);

    ProviderRegistry& m_registry;
    ZelqorinTitleBar* m_titleBar;
    QWidget* m_tabStrip;
    MainTabBar* m_tabBar;
    QToolButton* m_themeSwitch;
    QStackedWidget* m_pages;
    DisplayTab* m_displayTab;
    bool m_dark = true;
    QString m_lang;
};

} // namespace zq::ui
