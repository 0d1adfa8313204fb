/*
 * Assembles the main page as a column of title bar, tab strip and stacked pages, and keeps it in
 * step with two notifiers from the registry. Tabs and pages are added in the same order, so the
 * tab bar's currentChanged index goes straight to the page stack. The dark-mode notifier drives
 * applyTheme and the language notifier drives applyLanguage. applyTheme ends by calling
 * applyLanguage because the switch's tooltip names the mode it leads to. toggleTheme flips the
 * notifier and hands the settings write to a background task.
 */
#include "app/main_screen/main_screen.h"

#include "app/main_screen/display_tab.h"
#include "app/main_screen/main_tab_bar.h"
#include "app/main_screen/zelqorin_title_bar.h"
#include "app/main_window_manager.h"
#include "core/constants/log_tags.h"
#include "core/constants/stored_settings.h"
#include "core/database/app_database.h"
#include "core/l10n/tr.h"
#include "core/providers/app_language_notifier.h"
#include "core/providers/is_dark_mode_notifier.h"
#include "core/providers/provider_registry.h"
#include "core/providers/section_collapse_notifier.h"
#include "core/utils/log.h"
#include "core/utils/spawn.h"
#include "shared/theme/color_helpers.h"
#include "shared/theme/zelqorin_theme.h"
#include "shared/widgets/material_icons.h"

#include <QHBoxLayout>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <qcoro/qcorofuture.h>

namespace zq::ui {

namespace {

    // Names the operation in log lines from toggleTheme, for a synchronous failure and for the
    // spawned write alike.
    const QString kPersistWhat = QStringLiteral("Dark mode persist");

    struct TabSpec {
        MaterialIcon icon;
        const char* nameKey;
        /// The font's television and tuning glyphs are line drawings already, the same as their outlined
        /// forms; the book and the cap are solid and are drawn as their outlines.
        bool outlined;
    };
    // Tab i here is page i in the constructor, and applyLanguage reads kTabs[i].nameKey for tab i,
    // so entries and pages must stay in the same order.
    constexpr TabSpec kTabs[] = {
        { MaterialIcons::tv, "tab_display", false },
        { MaterialIcons::menuBook, "tab_library", true },
        { MaterialIcons::school, "tab_players", true },
        { MaterialIcons::tune, "tab_settings", false },
    };

    // Wraps the write's future in a coroutine task so it can be handed to spawn.
    QCoro::Task<> awaitWrite(QFuture<void> write) { co_await write; }

    // A missing factory, or one that returns null, gives a blank page, so the stack always gets
    // one page per tab and tab indices keep matching page indices.
    QWidget* pageOrEmpty(const std::function<QWidget*(QWidget*)>& factory, QWidget* parent)
    {
        if (factory) {
            if (QWidget* page = factory(parent))
                return page;
        }
        return new QWidget(parent);
    }

} // namespace

MainScreen::MainScreen(ProviderRegistry& registry, DisplayPanels panels, QWidget* parent)
    : QWidget(parent)
    , m_registry(registry)
{
    setObjectName(QStringLiteral("mainScreen"));
    setAutoFillBackground(true);

    auto& darkMode = registry.get<IsDarkModeNotifier>();
    auto& language = registry.get<AppLanguageNotifier>();
    m_dark = darkMode.state();
    m_lang = language.state();

    m_titleBar = new ZelqorinTitleBar(registry.get<MainWindowManager>(), m_dark, m_lang, this);

    m_tabStrip = new QWidget(this);
    m_tabStrip->setObjectName(QStringLiteral("mainTabStrip"));
    m_tabStrip->setAttribute(Qt::WA_StyledBackground);
    m_tabBar = new MainTabBar(m_dark, m_tabStrip);
    for (const TabSpec& tab : kTabs)
        m_tabBar->addIconTab(tab.icon, QString(), tab.outlined);
    m_themeSwitch = new QToolButton(m_tabStrip);
    m_themeSwitch->setObjectName(QStringLiteral("themeSwitch"));
    m_themeSwitch->setFixedSize(themeSwitchSize, themeSwitchSize);
    m_themeSwitch->setCursor(Qt::PointingHandCursor);
    m_themeSwitch->setFont(MaterialIcons::font(20));
    m_themeSwitch->setFocusPolicy(Qt::TabFocus);
    auto* strip = new QHBoxLayout(m_tabStrip);
    strip->setContentsMargins(4, 0, 8, 1);
    strip->setSpacing(4);
    strip->addWidget(m_tabBar, 1);
    strip->addWidget(m_themeSwitch, 0, Qt::AlignVCenter);

    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("mainPages"));
    m_displayTab = new DisplayTab(registry.get<SectionCollapseNotifier>(), panels, {}, m_pages);
    m_pages->addWidget(m_displayTab);
    m_pages->addWidget(pageOrEmpty(panels.libraryTab, m_pages));
    m_pages->addWidget(pageOrEmpty(panels.knowledgeBaseTab, m_pages));
    m_pages->addWidget(pageOrEmpty(panels.settingsTab, m_pages));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_titleBar);
    column->addWidget(m_tabStrip);
    column->addWidget(m_pages, 1);

    connect(m_tabBar, &QTabBar::currentChanged, m_pages, &QStackedWidget::setCurrentIndex);
    connect(m_themeSwitch, &QToolButton::clicked, this, &MainScreen::toggleTheme);
    connect(&darkMode, &IsDarkModeNotifier::stateChanged, this, &MainScreen::applyTheme);
    connect(&language, &AppLanguageNotifier::stateChanged, this, &MainScreen::applyLanguage);

    // Runs once with the current states so colours, switch glyph and names are in place before the
    // first show; applyTheme already calls applyLanguage, so the next call repeats it.
    applyTheme(m_dark);
    applyLanguage(m_lang);
}

void MainScreen::toggleTheme()
{
    auto& darkMode = m_registry.get<IsDarkModeNotifier>();
    // The flip is based on the notifier's state, not m_dark. This method repaints nothing itself;
    // the constructor's stateChanged connection to applyTheme is what updates the page.
    const bool next = !darkMode.state();
    darkMode.setState(next);
    const QString value = next ? QStringLiteral("true") : QStringLiteral("false");
    try {
        auto& database = m_registry.get<db::AppDatabase>();
        // The lambda captures the text by value because the write is given to run as a future. The
        // theme has already changed and does not wait for it.
        auto write = database.run(
            [value](db::AppDatabase& d) { d.settingsDao.setValue(Setting::isDarkMode.keyText(), value); });
        // A write that fails later is logged the same way rather than lost.
        spawn(awaitWrite(write), LogTag::settings, kPersistWhat);
    } catch (...) {
        // Only exceptions thrown while getting the database or starting the write land here; the
        // flipped theme is kept either way.
        logLine(
            LogTag::settings + QLatin1Char(' ') + kPersistWhat + QStringLiteral(" error: ") + currentExceptionText());
    }
}

void MainScreen::applyTheme(bool dark)
{
    m_dark = dark;
    const ThemeColors colors = ZelqorinTheme::colors(dark);
    m_titleBar->setDark(dark);
    m_tabBar->setDark(dark);
    QColor hover = colors.accent;
    // Alpha 20 of 255 gives the switch a faint accent tint under the pointer.
    hover.setAlpha(20);
    m_tabStrip->setStyleSheet(
        QStringLiteral("#mainTabStrip { background-color: %1; border: none; border-bottom: 1px solid %2; }"
                       "QToolButton#themeSwitch { background: transparent; border: none; border-radius: 8px;"
                       " color: %3; }"
                       "QToolButton#themeSwitch:hover { background-color: %4; }")
            .arg(cssColor(colors.surface), cssColor(colors.border), cssColor(colors.muted), cssColor(hover)));
    // The switch shows the mode it leads to: the light-mode glyph in dark mode and the dark-mode
    // glyph in light mode.
    m_themeSwitch->setText(QString(QChar(dark ? MaterialIcons::lightMode : MaterialIcons::darkMode)));
    applyLanguage(m_lang);
}

void MainScreen::applyLanguage(const QString& lang)
{
    m_lang = lang;
    // Relies on the tab bar holding exactly the kTabs entries, one per index.
    for (int i = 0; i < m_tabBar->count(); ++i)
        m_tabBar->setTabName(i, zq::tr(QString::fromLatin1(kTabs[i].nameKey), lang));
    const QString switchTip = zq::tr(m_dark ? QStringLiteral("light_mode") : QStringLiteral("dark_mode"), lang);
    m_themeSwitch->setToolTip(switchTip);
    m_themeSwitch->setAccessibleName(switchTip);
    m_titleBar->setLanguage(lang);
}

} // namespace zq::ui

#include "moc_main_screen.cpp"
