// The main screen as a keyboard or screen-reader user meets it, in this build's language: Tab walks the
// Display tab from top to bottom, and every button has a name that a screen reader can speak.
#include "app/feature_directory.h"
#include "app/main_window_manager.h"
#include "features/timer/presentation/widgets/time_panel.h"

#include "../features/timer/timer_widget_fixture.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

using namespace std::chrono_literals;

class IdleWindowManager final : public zq::ui::MainWindowManager {
public:
    bool startSystemMove(QWidget*) override { return true; }
    bool startSystemResize(QWidget*, Qt::Edges) override { return true; }
    void minimize(QWidget*) override { }
    bool isMaximized(QWidget*) override { return false; }
    void maximize(QWidget*) override { }
    void restore(QWidget*) override { }
    void close(QWidget*) override { }
};

QString spokenName(QWidget* w)
{
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    return a ? a->text(QAccessible::Name) : QString();
}

/// Empty, blank, or holding an icon font's private-use code point, which a screen reader cannot speak.
bool unspeakable(const QString& name)
{
    if (name.trimmed().isEmpty())
        return true;
    return std::any_of(name.begin(), name.end(), [](QChar c) { return c.unicode() >= 0xE000 && c.unicode() <= 0xF8FF; });
}

QString describe(QWidget* w)
{
    return QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') + w->objectName() + QStringLiteral(" \"")
        + spokenName(w) + QLatin1Char('"');
}

class MainScreenAccessTest : public zq::test::TimerWidgetFixture {
protected:
    MainScreenAccessTest() { language = QStringLiteral("ru"); }

    void SetUp() override
    {
        TimerWidgetFixture::SetUp();
        registry.override<zq::ui::MainWindowManager>(
            [](zq::ProviderRegistry&) { return std::make_unique<IdleWindowManager>(); });
    }
    void TearDown() override
    {
        m_screen.reset();
        drainDatabase();
        TimerWidgetFixture::TearDown();
    }

    QWidget& screen()
    {
        if (!m_screen) {
            settle();
            m_screen.reset(registry.get<zq::FeatureDirectory>().mainScreen(nullptr));
            m_screen->resize(440, 720);
            m_screen->show();
            QApplication::setActiveWindow(m_screen.get());
            EXPECT_TRUE(zq::test::waitUntil([&] { return m_screen->isActiveWindow(); }, 5s));
        }
        return *m_screen;
    }

    QWidget* named(const char* name)
    {
        auto* w = screen().findChild<QWidget*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    /// The widgets Tab visits, from the tab bar until it comes back to it.
    QList<QWidget*> tabWalk()
    {
        QWidget* start = named("mainTabBar");
        start->setFocus(Qt::TabFocusReason);
        QList<QWidget*> visited { start };
        for (int i = 0; i < 200; ++i) {
            QWidget* current = screen().focusWidget();
            QTest::keyClick(current, Qt::Key_Tab);
            QWidget* next = screen().focusWidget();
            if (next == start)
                return visited;
            if (!next || next == current || visited.contains(next)) {
                ADD_FAILURE() << "Tab is stuck at " << (next ? describe(next).toStdString() : "nothing");
                return visited;
            }
            visited.append(next);
        }
        ADD_FAILURE() << "Tab never came back to the tab bar";
        return visited;
    }

    std::unique_ptr<QWidget> m_screen;
};

TEST_F(MainScreenAccessTest, TabWalksTheDisplayTabFromTopToBottom)
{
    const QList<QWidget*> walk = tabWalk();
    QStringList names;
    for (QWidget* w : walk)
        names.append(w->objectName());
    const std::string seen = names.join(QLatin1Char(' ')).toStdString();

    // Top to bottom, and left to right within a row; the Display tab's panels in their column order.
    const QStringList order { QStringLiteral("mainTabBar"), QStringLiteral("themeSwitch"), QStringLiteral("messageField"),
        QStringLiteral("timerModeLabel"), QStringLiteral("chronoModeLabel"), QStringLiteral("timerStartButton"),
        QStringLiteral("timerShowButton"), QStringLiteral("presetChip"), QStringLiteral("presetEditButton"),
        QStringLiteral("minutesUpArrow"), QStringLiteral("minutesDownArrow"), QStringLiteral("secondsUpArrow"),
        QStringLiteral("secondsDownArrow") };
    qsizetype last = -1;
    for (const QString& name : order) {
        const qsizetype at = names.indexOf(name);
        EXPECT_GE(at, 0) << name.toStdString() << " is not reached by Tab: " << seen;
        EXPECT_GT(at, last) << name.toStdString() << " is out of order: " << seen;
        last = std::max(last, at);
    }
    EXPECT_EQ(names.count(QStringLiteral("presetChip")), timer().state().presets.size()) << seen;
    EXPECT_EQ(names.lastIndexOf(QStringLiteral("presetChip")) - names.indexOf(QStringLiteral("presetChip")) + 1,
        names.count(QStringLiteral("presetChip")))
        << "the chips follow one another: " << seen;
}

TEST_F(MainScreenAccessTest, EveryButtonHasASpeakableName)
{
    for (const auto mode : { zq::TimeMode::timer, zq::TimeMode::chrono }) {
        SCOPED_TRACE(mode == zq::TimeMode::timer ? "countdown" : "stopwatch");
        zq::TimeModeNotifier& modes = registry.get<zq::TimeModeNotifier>();
        screen();
        modes.setMode(mode);
        QCoreApplication::processEvents();

        int buttons = 0;
        for (QWidget* w : screen().findChildren<QWidget*>()) {
            if (!w->isVisibleTo(&screen()))
                continue;
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
            const bool button = qobject_cast<QAbstractButton*>(w) || (a && a->role() == QAccessible::Button);
            if (!button)
                continue;
            ++buttons;
            EXPECT_FALSE(unspeakable(spokenName(w))) << describe(w).toStdString();
        }
        EXPECT_GT(buttons, 10);
        for (QWidget* w : tabWalk())
            EXPECT_FALSE(unspeakable(spokenName(w))) << "reached by Tab: " << describe(w).toStdString();
    }

    // The names in this build's language.
    EXPECT_EQ(spokenName(named("timerModeLabel")), QString::fromUtf8("Таймер"));
    EXPECT_EQ(spokenName(named("chronoModeLabel")), QString::fromUtf8("Секундомер"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(named("chronoModeLabel"))->role(), QAccessible::Button);
}

} // namespace
