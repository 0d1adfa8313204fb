// The icon font comes from the program's own resources, so a build runs on a machine without the font package.
#include "shared/widgets/material_icons.h"

#include "test_support.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QRawFont>

#include <gtest/gtest.h>

namespace {

TEST(MaterialIconFont, IsLoadedFromTheResourcesAndDrawsItsGlyphs)
{
    ASSERT_TRUE(QFile::exists(QStringLiteral(":/fonts/MaterialIcons-Regular.ttf")));
    const zq::test::LogCapture log;
    const QFont font = zq::ui::MaterialIcons::font(24);
    EXPECT_TRUE(QFontDatabase::families().contains(zq::ui::MaterialIcons::family()));
    EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("Material Icons"));
    EXPECT_TRUE(QRawFont::fromFont(font).supportsCharacter(QChar(zq::ui::MaterialIcons::pushPin)));
    EXPECT_FALSE(log.contains(QStringLiteral("[MaterialIcons]"))) << log.lines().join(QLatin1Char('\n')).toStdString();
}

} // namespace
