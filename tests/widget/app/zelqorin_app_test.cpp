// The root view: the theme follows the dark-mode flag, and a change cross-fades over the old look; Qt's own
// dialogs speak the interface language; a sub-window that cannot start is told to the user.
#include "app/app_startup_widget.h"
#include "app/feature_directory.h"
#include "app/zelqorin_app.h"
#include "core/database/app_database.h"
#include "core/l10n/notice_texts.h"
#include "core/l10n/qt_translations.h"
#include "core/providers/app_language_notifier.h"
#include "core/providers/is_dark_mode_notifier.h"
#include "core/providers/provider_registry.h"
#include "fake_multi_window_transport.h"
#include "multi_window/multi_window_client.h"
#include "shared/services/window_service.h"
#include "shared/theme/zelqorin_theme.h"
#include "shared/widgets/snack_messages.h"

#include "test_support.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using zq::ui::ThemeBrightness;
using zq::ui::ZelqorinTheme;

/// The app's providers on a home folder of their own, and a window service that starts no process.
class ZelqorinApp : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed assert here stops the test before its body runs.
        ASSERT_TRUE(home.isValid());
        const QString folder = home.path();
        registry.override<zq::db::AppDatabase>(
            [folder](zq::ProviderRegistry&) { return std::make_unique<zq::db::AppDatabase>(folder); });
        registry.override<zq::FeatureDirectory>(
            [](zq::ProviderRegistry&) { return std::make_unique<zq::FeatureDirectory>(); });
    }

    QTemporaryDir home;
    zq::ProviderRegistry registry;
    // Kept in the fixture so tests can inject transport errors after the window service has been
    // built around it.
    std::shared_ptr<zq::mw::FakeMultiWindowTransport> transport = std::make_shared<zq::mw::FakeMultiWindowTransport>();
    zq::WindowService windows { zq::mw::MultiWindowClient(transport), nullptr };
};

TEST_F(ZelqorinApp, TheThemeFollowsTheDarkFlagAndAChangeFadesOutTheOldLookIn200Ms)
{
    {
        zq::ui::ZelqorinApp app(registry, windows);
        app.resize(440, 720);
        app.show();
        // The app starts dark when no flag has been stored yet.
        EXPECT_TRUE(app.isDarkThemeApplied()) << "dark until the stored flag says otherwise";
        EXPECT_EQ(QApplication::palette().color(QPalette::Window),
            ZelqorinTheme::colors(ThemeBrightness::Dark).pageBackground);
        ASSERT_TRUE(
            zq::test::waitUntil([&] { return app.startupWidget()->page() == zq::ui::AppStartupWidget::Page::Main; }));

        // The theme switches within this call, since the checks follow it directly.
        registry.get<zq::IsDarkModeNotifier>().setState(false);
        EXPECT_FALSE(app.isDarkThemeApplied());
        EXPECT_EQ(QApplication::palette().color(QPalette::Window),
            ZelqorinTheme::colors(ThemeBrightness::Light).pageBackground);
        // The old look is a visible direct child QLabel carrying an opacity effect, which lies
        // over the new look while it fades.
        auto fading = [&] {
            for (auto* label : app.findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
                if (label->isVisible() && qobject_cast<QGraphicsOpacityEffect*>(label->graphicsEffect()))
                    return true;
            return false;
        };
        EXPECT_TRUE(fading()) << "the old look lies on top while it fades";
        const auto fades = app.findChildren<QPropertyAnimation*>();
        // Exactly one animation, which runs the fade on the opacity property.
        ASSERT_EQ(fades.size(), 1);
        EXPECT_EQ(fades.front()->duration(), 200);
        EXPECT_EQ(fades.front()->propertyName(), QByteArray("opacity"));
        // The overlay must be gone within 5 s.
        ASSERT_TRUE(zq::test::waitUntil([&] { return !fading(); }, std::chrono::seconds(5)));

        registry.get<zq::IsDarkModeNotifier>().setState(true);
        EXPECT_TRUE(app.isDarkThemeApplied());
    }
    registry.dispose();
}

TEST_F(ZelqorinApp, QtsOwnDialogsSpeakTheInterfaceLanguageAndAWindowThatCannotStartIsTold)
{
    // The language is overridden before the app is built, so the app starts in Russian.
    registry.override<zq::AppLanguageNotifier>(
        [](zq::ProviderRegistry&) { return std::make_unique<zq::AppLanguageNotifier>(QStringLiteral("ru")); });
    {
        zq::ui::ZelqorinApp app(registry, windows);
        app.resize(440, 720);
        app.show();
        QFileDialog files(&app);
        // Qt's own dialog, not the platform's, so the toolkit's translated texts and its
        // "buttonBox" child exist.
        files.setOption(QFileDialog::DontUseNativeDialog);
        files.setAcceptMode(QFileDialog::AcceptSave);
        auto* buttons = files.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        ASSERT_NE(buttons, nullptr);
        // The "&" marks the keyboard mnemonic.
        EXPECT_EQ(buttons->button(QDialogButtonBox::Save)->text(), QStringLiteral("&Сохранить"));
        // A later switch replaces the toolkit's texts, back to its own English too.
        const struct {
            const char* lang;
            const char* save;
        } switches[] = { { "en", "&Save" }, { "ru", "&Сохранить" } };
        for (const auto& s : switches) {
            // A new dialog per language shows the texts installed at that point.
            zq::installQtTranslations(QString::fromLatin1(s.lang));
            QFileDialog again(&app);
            again.setOption(QFileDialog::DontUseNativeDialog);
            again.setAcceptMode(QFileDialog::AcceptSave);
            auto* box = again.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->button(QDialogButtonBox::Save)->text(), QString::fromUtf8(s.save)) << s.lang;
        }

        ASSERT_TRUE(
            zq::test::waitUntil([&] { return app.startupWidget()->page() == zq::ui::AppStartupWidget::Page::Main; }));
        // Only window creation fails, so show() resolves false and the root view shows the notice
        // in Russian.
        transport->setError(QStringLiteral("createWindow"), QStringLiteral("execve: Argument list too long"));
        EXPECT_FALSE(zq::test::await(windows.show(QStringLiteral("timer"))));
        QLabel* snack = zq::ui::SnackMessages::current(&app);
        ASSERT_NE(snack, nullptr);
        EXPECT_EQ(snack->text(), zq::noticeText(QStringLiteral("window_start_error"), QStringLiteral("ru")));
    }
    registry.dispose();
    // The toolkit's translations are application-wide, so English is restored for later tests.
    zq::installQtTranslations(QStringLiteral("en"));
}

} // namespace
