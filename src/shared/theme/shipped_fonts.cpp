/*
 * Lists the bundled font resources and registers them with Qt's font database once per process,
 * writing a log line for each file that fails to load.
 */
#include "shared/theme/shipped_fonts.h"

#include "core/constants/log_tags.h"
#include "core/utils/log.h"

#include <QFontDatabase>

namespace zq::ui {

QStringList shippedFontFiles()
{
#ifdef Q_OS_WIN
    return { QStringLiteral(":/fonts/Roboto-Regular.ttf"), QStringLiteral(":/fonts/Roboto-Medium.ttf"),
        QStringLiteral(":/fonts/Roboto-Bold.ttf") };
#else
    return {};
#endif
}

void registerShippedFonts()
{
    // The static initialiser runs only on the first call, so later calls do nothing.
    static const bool registered = [] {
        for (const QString& file : shippedFontFiles()) {
            // addApplicationFont returns -1 when the file cannot be loaded.
            if (QFontDatabase::addApplicationFont(file) < 0)
                logLine(LogTag::zelqorinTheme + QStringLiteral(" Font not loaded: %1").arg(file));
        }
        return true;
    }();
    Q_UNUSED(registered);
}

} // namespace zq::ui
