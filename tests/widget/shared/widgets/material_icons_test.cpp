// The icon font is compiled into the program's resources: no system folder is read for it, on any system.
#include "shared/widgets/material_icons.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>

#include <gtest/gtest.h>

namespace {

using zq::ui::MaterialIcon;
using zq::ui::MaterialIcons;

TEST(MaterialIcons, TheFontComesFromTheResourcesWithItsGlyphs)
{
    EXPECT_TRUE(QFile::exists(QStringLiteral(":/fonts/MaterialIcons-Regular.ttf")));
    const QString family = MaterialIcons::family();
    ASSERT_TRUE(QFontDatabase::hasFamily(family)) << family.toStdString();
    const QFont font = MaterialIcons::font(24);
    EXPECT_EQ(QFontInfo(font).family(), family);
    const QFontMetrics metrics(font);
    for (const MaterialIcon icon :
        { MaterialIcons::search, MaterialIcons::close, MaterialIcons::visibility, MaterialIcons::restartAlt })
        EXPECT_TRUE(metrics.inFont(QChar(icon))) << std::hex << int(icon);
}

} // namespace
