// The start-up view's loading and error pages, rendered offscreen: their colours, layout and Retry action.
#include "app/main_window_manager.h"
#include "app/window_title_bar_area.h"
#include "shared/widgets/app_error.h"
#include "shared/widgets/app_loading.h"

#include "test_support.h"

#include <QAbstractButton>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

// The opaque near-black that both pages must paint, corners included.
constexpr QRgb kBackground = 0xFF06070A;

// Resizes and shows the widget so it lays out at the final size. Magenta is filled first so any
// pixel the widget leaves unpainted fails a background check. When ZQ_SCREENSHOT_DIR is set, the
// image is saved as the class name's last part, so "zq::ui::AppLoading" becomes "AppLoading.png".
QImage render(QWidget& widget, QSize size)
{
    widget.resize(size);
    widget.show();
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::magenta);
    widget.render(&image);
    const QString folder = qEnvironmentVariable("ZQ_SCREENSHOT_DIR");
    if (!folder.isEmpty())
        image.save(
            QDir(folder).filePath(QString::fromLatin1(widget.metaObject()->className()).section(QLatin1Char(':'), -1)
                + QStringLiteral(".png")));
    return image;
}

/// Pixels within 12 per channel of `color`, and their bounding box.
int countNear(const QImage& image, QRgb color, QRect* bounds = nullptr)
{
    int count = 0;
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // Alpha is ignored, so only the three colour channels are compared.
            const QRgb p = image.pixel(x, y);
            if (std::abs(qRed(p) - qRed(color)) <= 12 && std::abs(qGreen(p) - qGreen(color)) <= 12
                && std::abs(qBlue(p) - qBlue(color)) <= 12) {
                ++count;
                // Each match widens the box, which starts as an empty rectangle and stays empty
                // when nothing matches.
                box |= QRect(x, y, 1, 1);
            }
        }
    if (bounds)
        *bounds = box;
    return count;
}

TEST(StartupPages, TheLoadingPageIsNearBlackWithAGoldRingInItsCentre)
{
    zq::ui::AppLoading page;
    const QImage image = render(page, QSize(440, 720));
    EXPECT_EQ(image.pixel(0, 0), kBackground);
    EXPECT_EQ(image.pixel(439, 719), kBackground);
    QRect ring;
    EXPECT_GT(countNear(image, 0xFFB8965A, &ring), 20);
    // The ring's box must fit in a 36 px square centred at 220,360, the middle of 440 x 720.
    EXPECT_TRUE(QRect(220 - 18, 360 - 18, 36, 36).contains(ring))
        << "ring at " << ring.x() << "," << ring.y() << " " << ring.width() << "x" << ring.height();
}

TEST(StartupPages, TheErrorPageShowsIconMessageAndAGoldRetryThatRunsTheAction)
{
    int retries = 0;
    // The message has a line break, and the action counts calls so a single click can be checked.
    zq::ui::AppError page(QStringLiteral("Startup error:\nunable to open database file"), [&] { ++retries; });
    const QImage image = render(page, QSize(440, 720));
    EXPECT_EQ(image.pixel(2, 2), kBackground);

    QRect icon;
    QRect button;
    EXPECT_GT(countNear(image, 0xFFEF4444, &icon), 60) << "the red error icon";
    EXPECT_GT(countNear(image, 0xFFB8965A, &button), 400) << "the gold button";
    EXPECT_LE(icon.width(), 48);
    // Both bounding boxes come from colour matches, so this checks the vertical order of the icon
    // and the button.
    EXPECT_LT(icon.bottom(), button.top()) << "icon above the button";
    EXPECT_NEAR(icon.center().x(), 220, 3);
    EXPECT_NEAR(button.center().x(), 220, 3);
    EXPECT_GT(countNear(image, 0xFFE8E4DD), 30) << "the message text";

    auto* label = page.findChild<QLabel*>(QStringLiteral("appErrorMessage"));
    ASSERT_NE(label, nullptr);
    // Plain text, so the message is never read as markup.
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(label->text(), QStringLiteral("Startup error:\nunable to open database file"));
    EXPECT_EQ(page.retryButton()->text(), QStringLiteral("Retry"));

    // mouseClick sends a press and a release, which must run the action exactly once.
    QTest::mouseClick(page.retryButton(), Qt::LeftButton);
    EXPECT_EQ(retries, 1);
}

TEST(StartupPages, TheTitleBarAreaKeepsTheWindowButtonsWithNames)
{
    QWidget window;
    zq::MainWindowManager manager;
    auto* bar = new zq::ui::WindowTitleBarArea(manager, true, QStringLiteral("en"), &window);
    window.resize(440, 720);
    bar->setGeometry(0, 0, 440, zq::ui::WindowTitleBarArea::barHeight);
    window.show();
    // Names are collected in findChildren order, so the list checks both the names and the button
    // order.
    QStringList names;
    for (auto* button : bar->findChildren<QAbstractButton*>())
        names << button->accessibleName();
    EXPECT_EQ(names, (QStringList { QStringLiteral("Minimize"), QStringLiteral("Maximize"), QStringLiteral("Close") }));
    // Switching language renames the same buttons in place.
    bar->setLanguage(QStringLiteral("ru"));
    names.clear();
    for (auto* button : bar->findChildren<QAbstractButton*>())
        names << button->accessibleName();
    EXPECT_EQ(names,
        (QStringList { QString::fromUtf8("Свернуть"), QString::fromUtf8("Развернуть"), QString::fromUtf8("Закрыть") }));
    auto* close = bar->findChild<QAbstractButton*>(QStringLiteral("closeButton"));
    ASSERT_NE(close, nullptr);
    // Closing must hide the enclosing window.
    close->click();
    EXPECT_FALSE(window.isVisible());
}

} // namespace
