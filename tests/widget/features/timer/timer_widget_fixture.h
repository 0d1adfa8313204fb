#pragma once

// A registry with the fakes of the feature tests, the countdown's end sound counted, the interface language
// chosen by the test, and the application in the dark theme as the main window starts.
#include "core/providers/app_language_notifier.h"
#include "features/chrono/presentation/chrono_notifier.h"
#include "features/timer/presentation/time_mode_notifier.h"
#include "features/timer/presentation/timer_notifier.h"
#include "shared/theme/zelqorin_theme.h"

#include "../../../unit/features/feature_test_support.h"

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QImage>
#include <QWidget>

namespace zq::test {

class TimerWidgetFixture : public FeatureFixture {
protected:
    void SetUp() override
    {
        FeatureFixture::SetUp();
        applyTheme(true);
        registry.override<zq::TimerNotifier>([this](zq::ProviderRegistry& r) {
            return std::make_unique<zq::TimerNotifier>(r, [this] { ++notifierEndSounds; });
        });
        const QString lang = language;
        registry.override<zq::AppLanguageNotifier>(
            [lang](zq::ProviderRegistry&) { return std::make_unique<zq::AppLanguageNotifier>(lang); });
    }
    void TearDown() override { applyTheme(true); }

    static void applyTheme(bool dark) { zq::ui::ZelqorinTheme::apply(zq::ui::ZelqorinTheme::theme(dark), *qApp); }

    zq::TimerNotifier& timer() { return registry.get<zq::TimerNotifier>(); }
    zq::ChronoNotifier& chrono() { return registry.get<zq::ChronoNotifier>(); }
    zq::TimeModeNotifier& mode() { return registry.get<zq::TimeModeNotifier>(); }

    /// Lets the notifiers' start-up loads finish.
    void settle()
    {
        timer();
        chrono();
        drainDatabase();
        QCoreApplication::processEvents();
    }

    static int pixelsNear(const QImage& image, QColor color, int tolerance = 8)
    {
        return zq::test::pixelsNear(image, color, tolerance);
    }

    /// Set in a derived fixture's constructor.
    QString language = QStringLiteral("en");
    int notifierEndSounds = 0;
};

} // namespace zq::test
