/*
 * Builds the root view. It sets the default locale and installs Qt translations and the window
 * service's language from the language notifier, keeping both in step with later changes. It
 * applies the theme for the dark-mode notifier's state and re-applies it on each change. Its one
 * child in the layout is the start-up view. A theme change while the view is visible cross-fades a
 * snapshot of the old look over the new one.
 */
#include "app/zelqorin_app.h"

#include "app/app_startup_widget.h"
#include "core/l10n/qt_translations.h"
#include "core/providers/app_language_notifier.h"
#include "core/providers/is_dark_mode_notifier.h"
#include "core/providers/provider_registry.h"
#include "shared/services/window_service.h"
#include "shared/theme/zelqorin_theme.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPropertyAnimation>
#include <QVBoxLayout>

namespace zq::ui {

ZelqorinApp::ZelqorinApp(ProviderRegistry& registry, WindowService& windowService,
    std::optional<mw::MultiWindowClient> messageClient, QWidget* parent)
    : QWidget(parent)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    setWindowTitle(QStringLiteral("Zelqorin"));

    auto& language = registry.get<AppLanguageNotifier>();
    installQtTranslations(language.state());
    windowService.setInterfaceLanguage(language.state());
    // If the window service is destroyed before this view, the guarded pointer turns null. Later
    // language changes then only install translations.
    QPointer<WindowService> service(&windowService);
    connect(&language, &AppLanguageNotifier::stateChanged, this, [service](const QString& code) {
        installQtTranslations(code);
        if (service)
            service->setInterfaceLanguage(code);
    });

    auto& darkMode = registry.get<IsDarkModeNotifier>();
    // Not animated at construction, since nothing is visible yet to fade from.
    applyTheme(darkMode.state(), false);
    connect(&darkMode, &IsDarkModeNotifier::stateChanged, this, [this](bool dark) { applyTheme(dark, true); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_startup = new AppStartupWidget(registry, windowService, std::move(messageClient), this);
    layout->addWidget(m_startup);
}

ZelqorinApp::~ZelqorinApp() = default;

void ZelqorinApp::applyTheme(bool dark, bool animated)
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    // Without a QApplication instance nothing is applied, and m_darkApplied keeps its previous
    // value.
    if (!app)
        return;
    // The old look stays on top as a picture and fades out over the new one.
    QPixmap before;
    // No new snapshot is taken while one is still fading, so a quick second change applies at once
    // without stacking pictures.
    if (animated && isVisible() && !m_fadingShot)
        before = grab();
    ZelqorinTheme::apply(ZelqorinTheme::theme(dark), *app);
    m_darkApplied = dark;
    if (before.isNull())
        return;
    auto* shot = new QLabel(this);
    shot->setAttribute(Qt::WA_TransparentForMouseEvents);
    shot->setPixmap(before);
    // The picture covers the whole view. It is transparent for mouse events, so clicks reach the
    // new widgets during the fade.
    shot->setGeometry(rect());
    auto* opacity = new QGraphicsOpacityEffect(shot);
    shot->setGraphicsEffect(opacity);
    shot->show();
    shot->raise();
    m_fadingShot = shot;
    auto* fade = new QPropertyAnimation(opacity, "opacity", shot);
    fade->setDuration(int(themeFade.count()));
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    // The label owns both the effect and the animation, so deleting the label when the fade
    // finishes frees all three.
    connect(fade, &QPropertyAnimation::finished, shot, [shot] {
        shot->hide();
        shot->deleteLater();
    });
    fade->start();
}

} // namespace zq::ui

#include "moc_zelqorin_app.cpp"
