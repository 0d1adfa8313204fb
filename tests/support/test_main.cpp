#include "app/window_entry.h"
#include "shared/theme/shipped_fonts.h"

#include <QApplication>
#include <QFont>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zelqorin-tests"));
    // As the program does at its start.
    zq::routePlatformLog();
    zq::ui::registerShippedFonts();
#ifdef Q_OS_WIN
    // Under Wine the toolkit's default family is a bitmap font, which drew nothing into images once other
    // tests had drawn: the views use the theme's font anyway.
    QApplication::setFont(QFont(QStringLiteral("Roboto"), 9));
#endif
    return RUN_ALL_TESTS();
}
