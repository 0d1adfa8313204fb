/*
 * Exercises the shared small controls through clicks, setters and offscreen renders. For
 * ActionButton and MiniIconButton, a missing tap callback disables the inner button; ActionButton
 * also fades it and lets mouse events pass through, while the outer widget keeps tooltip and
 * accessible name. Render checks compare pixels with the current theme's colours, including alpha
 * blends worked out by hand. CategorySidebar tests drive its list view with simulated presses and
 * check the select, add and long-press callbacks and the highlighted row's blended colour. Colours
 * come from ZelqorinTheme::currentColors, so expectations follow whichever theme is current.
 */
#include "shared/theme/zelqorin_theme.h"
#include "shared/widgets/action_button.h"
#include "shared/widgets/category_sidebar.h"
#include "shared/widgets/header_mode_label.h"
#include "shared/widgets/mini_icon_button.h"

#include "test_support.h"

#include <QDir>
#include <QGraphicsOpacityEffect>
#include <QImage>
#include <QListView>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using zq::ui::ActionButton;
using zq::ui::CategorySidebar;
using zq::ui::CategorySidebarItem;
using zq::ui::HeaderModeLabel;
using zq::ui::MaterialIcons;
using zq::ui::MiniIconButton;
using zq::ui::ThemeColors;

// Rendering onto opaque black gives unpainted areas a known colour; the widget need not be shown.
QImage grab(QWidget& w)
{
    QImage image(w.size(), QImage::Format_ARGB32);
    image.fill(Qt::black);
    w.render(&image);
    return image;
}

int pixelsNear(const QImage& image, QColor color, int tolerance = 6)
{
    return zq::test::pixelsNear(image, color, tolerance);
}

TEST(ActionButton, WithoutAnActionItIsDisabledFadedAndStillNamed)
{
    int taps = 0;
    ActionButton enabled(MaterialIcons::add, QStringLiteral("Add"), [&] { ++taps; });
    ActionButton disabled(MaterialIcons::add, QStringLiteral("Add"), nullptr);
    enabled.show();
    disabled.show();

    // The click goes to the inner button, which is where the callback is wired.
    QTest::mouseClick(enabled.button(), Qt::LeftButton);
    EXPECT_EQ(taps, 1);
    EXPECT_TRUE(enabled.button()->isEnabled());
    EXPECT_EQ(enabled.button()->cursor().shape(), Qt::PointingHandCursor);

    EXPECT_FALSE(disabled.isActive());
    EXPECT_FALSE(disabled.button()->isEnabled());
    // While inactive, the inner button passes mouse events through to the outer control.
    EXPECT_TRUE(disabled.button()->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(disabled.button()->cursor().shape(), Qt::ArrowCursor);
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(disabled.button()->graphicsEffect());
    ASSERT_NE(effect, nullptr);
    EXPECT_DOUBLE_EQ(effect->opacity(), 0.3);
    // The tooltip sits on the outer control, which stays enabled, so it shows on hover.
    EXPECT_TRUE(disabled.isEnabled());
    EXPECT_EQ(disabled.toolTip(), QStringLiteral("Add"));
    EXPECT_EQ(disabled.accessibleName(), QStringLiteral("Add"));
    // The outer control of an ActionButton is 34×34 here.
    EXPECT_EQ(disabled.size(), QSize(34, 34));
}

TEST(ActionButton, SettersChangeAShownButtonInPlace)
{
    int taps = 0;
    ActionButton button(MaterialIcons::add, QStringLiteral("Add"), nullptr);
    button.show();
    struct Step {
        const char* name;
        bool active;
        int tapsAfterClick;
    };
    // The steps share one button and one counter: the click while disabled leaves taps at 1, the
    // click after re-enabling makes it 2.
    const Step steps[] = { { "enabled", true, 1 }, { "disabled again", false, 1 }, { "enabled again", true, 2 } };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        // An empty std::function counts as no action, the same as passing nullptr to the
        // constructor.
        button.setOnTap(step.active ? std::function<void()>([&] { ++taps; }) : std::function<void()>());
        // click() on a disabled button emits nothing, which is why the count stays put while
        // inactive.
        button.button()->click();
        EXPECT_EQ(taps, step.tapsAfterClick);
        EXPECT_EQ(button.isActive(), step.active);
        EXPECT_EQ(button.button()->isEnabled(), step.active);
        EXPECT_EQ(button.button()->testAttribute(Qt::WA_TransparentForMouseEvents), !step.active);
        // The opacity effect is removed when the button becomes active, not merely set to full
        // opacity.
        EXPECT_EQ(button.button()->graphicsEffect() != nullptr, !step.active);
        EXPECT_EQ(button.button()->cursor().shape(), step.active ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
    button.setIcon(MaterialIcons::close);
    button.setTooltip(QStringLiteral("Close"));
    // The icon is shown as the button's text: a single character holding the icon's code.
    EXPECT_EQ(button.button()->text(), QString(QChar(MaterialIcons::close)));
    EXPECT_EQ(button.toolTip(), QStringLiteral("Close"));
    EXPECT_EQ(button.button()->accessibleName(), QStringLiteral("Close"));
}

TEST(MiniIconButton, TooltipAndColourAreOptional)
{
    // The third argument is the square's side, so 24 gives a 24×24 control; no tooltip or colour
    // is passed.
    MiniIconButton bare(
        MaterialIcons::edit, [] {}, 24, 14);
    EXPECT_TRUE(bare.toolTip().isEmpty());
    // Without a colour the icon takes the current theme's accent.
    EXPECT_EQ(bare.iconColor(), zq::ui::ZelqorinTheme::currentColors().accent);
    EXPECT_EQ(bare.size(), QSize(24, 24));

    MiniIconButton full(MaterialIcons::edit, nullptr, 28, 16, QStringLiteral("Rename"), QColor(Qt::red));
    EXPECT_EQ(full.toolTip(), QStringLiteral("Rename"));
    EXPECT_EQ(full.button()->accessibleName(), QStringLiteral("Rename"));
    EXPECT_EQ(full.iconColor(), QColor(Qt::red));
    // A null callback disables the inner button, as with ActionButton.
    EXPECT_FALSE(full.button()->isEnabled());
}

TEST(PinButtons, NotPinnedIsTheOutlineOfThePinnedPin)
{
    // Both pin buttons of the program draw the same pair: the filled pin, and the same shape hollow.
    const QColor accent = zq::ui::ZelqorinTheme::currentColors().accent;
    struct Row {
        const char* name;
        // Each call builds a fresh button; outlined asks for the hollow variant of the pin.
        std::function<std::unique_ptr<QWidget>(bool outlined)> make;
    } rows[] = {
        { "action button",
            [](bool outlined) {
                auto b = std::make_unique<ActionButton>(MaterialIcons::pushPin, QStringLiteral("Pin"), [] {});
                b->setIcon(MaterialIcons::pushPin, outlined);
                return std::unique_ptr<QWidget>(std::move(b));
            } },
        { "mini button",
            [](bool outlined) {
                auto b = std::make_unique<MiniIconButton>(
                    MaterialIcons::pushPin, [] {}, 34, 18);
                b->setIcon(MaterialIcons::pushPin, outlined);
                return std::unique_ptr<QWidget>(std::move(b));
            } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The temporary button lives until grab has rendered it into the returned image.
        const QImage filled = grab(*row.make(false));
        const QImage hollow = grab(*row.make(true));
        QRect pin;
        // The pin's bounding box is the union of all pixels within 40 of the accent in the filled
        // image.
        for (int y = 0; y < filled.height(); ++y)
            for (int x = 0; x < filled.width(); ++x)
                if (zq::test::nearRgb(filled.pixel(x, y), accent.rgb(), 40))
                    pin |= QRect(x, y, 1, 1);
        ASSERT_FALSE(pin.isEmpty());
        // A point a quarter of the way down the box, on its centre column, falls inside the pin's
        // head: accent in the filled image, not in the hollow one.
        const QPoint head(pin.center().x(), pin.top() + pin.height() / 4);
        EXPECT_TRUE(zq::test::nearRgb(filled.pixel(head), accent.rgb(), 40));
        EXPECT_FALSE(zq::test::nearRgb(hollow.pixel(head), accent.rgb(), 60)) << "the head is hollow";
        // The hollow image must still hold more than 10 accent-like pixels at the looser tolerance
        // 60.
        EXPECT_GT(pixelsNear(hollow, accent, 60), 10) << "the outline is drawn";
    }
}

TEST(IconButtons, EachLookKeepsItsSquareInkAndWhereItsTooltipSits)
{
    // What tells the two buttons apart: a card header's button is tinted with its accent and its square
    // carries the tooltip; a mini button is faintly grey and only the control carries it.
    const bool dark = zq::ui::ZelqorinTheme::currentIsDark();
    const QColor accent = zq::ui::ZelqorinTheme::currentColors().accent;
    // A mid-grey ground lets both a white tint and a black tint show as a change.
    const int ground = 128;
    // Blends a colour at the given alpha onto the grey ground; for example a channel of 200 at
    // 0.15 gives 128 × 0.85 + 200 × 0.15 ≈ 139.
    const auto over = [ground](const QColor& c, double alpha) {
        const auto mix = [&](int channel) { return qRound(ground * (1 - alpha) + channel * alpha); };
        return qRgb(mix(c.red()), mix(c.green()), mix(c.blue()));
    };
    struct Row {
        const char* name;
        std::function<std::unique_ptr<QWidget>()> make;
        int side;
        QRgb fill;
        QColor ink;
        QString squareTooltip;
    } rows[] = {
        { "action button",
            [] { return std::make_unique<ActionButton>(MaterialIcons::add, QStringLiteral("Add"), [] {}); }, 34,
            over(accent, dark ? 0.15 : 0.12), accent, QStringLiteral("Add") },
        { "mini button",
            [] {
                return std::make_unique<MiniIconButton>(
                    MaterialIcons::add, [] {}, 28, 16, QStringLiteral("Add"));
            },
            28, dark ? over(Qt::white, 0.05) : over(Qt::black, 0.04), accent, QString() },
        { "mini button in its own colour",
            [] {
                return std::make_unique<MiniIconButton>(
                    MaterialIcons::add, [] {}, 30, 18, QStringLiteral("Add"), QColor(Qt::red));
            },
            30, dark ? over(Qt::white, 0.05) : over(Qt::black, 0.04), QColor(Qt::red), QString() },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::unique_ptr<QWidget> button = row.make();
        const auto* square = button->findChild<QToolButton*>();
        ASSERT_NE(square, nullptr);
        EXPECT_EQ(button->size(), QSize(row.side, row.side));
        EXPECT_EQ(square->size(), QSize(row.side, row.side));
        EXPECT_EQ(button->toolTip(), QStringLiteral("Add"));
        EXPECT_EQ(button->accessibleName(), QStringLiteral("Add"));
        EXPECT_EQ(square->accessibleName(), QStringLiteral("Add"));
        // Only the action button's inner square carries the tooltip; a mini button's square has
        // none.
        EXPECT_EQ(square->toolTip(), row.squareTooltip);
        // The inner square takes focus from Tab only, not from clicks.
        EXPECT_EQ(square->focusPolicy(), Qt::TabFocus);

        QImage image(button->size(), QImage::Format_ARGB32);
        image.fill(qRgb(ground, ground, ground));
        // Only DrawChildren is passed, without the window background flag, so the grey ground
        // shows wherever the button paints nothing.
        button->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        // The corner pixel keeps the ground colour because the fill has rounded corners.
        EXPECT_TRUE(zq::test::nearRgb(image.pixel(0, 0), qRgb(ground, ground, ground), 3)) << "a rounded corner";
        // 3 px in from the left at mid-height lies inside the fill and clear of the glyph.
        EXPECT_TRUE(zq::test::nearRgb(image.pixel(3, row.side / 2), row.fill, 3))
            << std::hex << image.pixel(3, row.side / 2) << " for " << row.fill;
        EXPECT_GT(pixelsNear(image, row.ink, 40), 10) << "the glyph";
    }
}

TEST(HeaderModeLabel, AccentWhenActiveGreyOtherwiseAndTapsEitherWay)
{
    const ThemeColors c = zq::ui::ZelqorinTheme::currentColors();
    struct Row {
        const char* name;
        bool active;
        QColor drawn;
        QColor absent;
    };
    const Row rows[] = {
        { "active", true, c.accent, c.muted },
        { "inactive", false, c.muted, c.accent },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        int taps = 0;
        HeaderModeLabel label(QStringLiteral("TIMER"), row.active, [&] { ++taps; });
        // A 28 px font gives the glyphs enough pixels for the counts below.
        QFont big = label.font();
        big.setPixelSize(28);
        label.setFont(big);
        label.adjustSize();
        label.show();
        EXPECT_EQ(label.textColor(), row.drawn);
        const QImage image = grab(label);
        EXPECT_GT(pixelsNear(image, row.drawn), 10);
        // Zero pixels of the other colour within tolerance 6; this relies on accent and muted
        // differing by more than that.
        EXPECT_EQ(pixelsNear(image, row.absent), 0);
        // The tap callback fires whether or not the label is active.
        QTest::mouseClick(&label, Qt::LeftButton);
        EXPECT_EQ(taps, 1);
    }
}

// Records the sidebar's callbacks in call order.
struct SidebarFixture {
    QList<qint64> selected;
    int adds = 0;
    QList<CategorySidebarItem<qint64>> longPressed;
};

TEST(CategorySidebar, ClicksSelectAlsoTheSelectedRowAndTheFootButtonAdds)
{
    SidebarFixture f;
    // Items are id and name pairs; the selected id 9 is the second item, so row 1 starts selected.
    CategorySidebar<qint64> sidebar(
        { { 7, QStringLiteral("Openings") }, { 9, QStringLiteral("Endgames") } }, 9, 0,
        [&](const qint64& id) { f.selected.append(id); }, [&] { ++f.adds; });
    sidebar.resize(112, 300);
    sidebar.show();
    EXPECT_EQ(sidebar.width(), 112);
    EXPECT_EQ(sidebar.selectedRow(), 1);
    QListView* list = sidebar.list();
    // Clicking the already selected row calls the select callback again, hence 9 appears twice.
    for (int row : { 0, 1, 1 })
        QTest::mouseClick(
            list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(row, 0)).center());
    EXPECT_EQ(f.selected, (QList<qint64> { 7, 9, 9 }));
    QTest::mouseClick(sidebar.addButton(), Qt::LeftButton);
    EXPECT_EQ(f.adds, 1);
}

TEST(CategorySidebar, SelectionFollowsIdEqualityAndNoneSelectsNothing)
{
    struct Row {
        const char* name;
        std::optional<qint64> selectedId;
        std::optional<int> row;
    };
    const Row rows[] = {
        { "matching id", 9, 1 },
        { "no selection", std::nullopt, std::nullopt },
        { "unknown id", 42, std::nullopt },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CategorySidebar<qint64> sidebar(
            { { 7, QStringLiteral("A") }, { 9, QStringLiteral("B") } }, row.selectedId, 3, [](const qint64&) {}, [] {});
        EXPECT_EQ(sidebar.selectedRow(), row.row);
    }
}

TEST(CategorySidebar, ALongPressCallsItsCallbackAndNoSelect)
{
    SidebarFixture f;
    CategorySidebar<qint64> sidebar(
        { { 7, QStringLiteral("Openings") } }, std::nullopt, 0, [&](const qint64& id) { f.selected.append(id); }, [] {},
        [&](const CategorySidebarItem<qint64>& item) { f.longPressed.append(item); });
    sidebar.resize(112, 200);
    sidebar.show();
    QListView* list = sidebar.list();
    const QPoint at = list->visualRect(list->model()->index(0, 0)).center();
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, at);
    // The button is held until the long-press callback fires; the release that follows must not
    // count as a click selection.
    ASSERT_TRUE(zq::test::waitUntil([&] { return !f.longPressed.isEmpty(); }));
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(f.longPressed.size(), 1);
    EXPECT_EQ(f.longPressed.first().id, 7);
    EXPECT_TRUE(f.selected.isEmpty());
}

TEST(CategorySidebar, RendersTheSelectedRowHighlighted)
{
    CategorySidebar<qint64> sidebar(
        { { 1, QStringLiteral("Openings") }, { 2, QStringLiteral("Middlegame plans") },
            { 3, QStringLiteral("A very long category name that elides") }, { 4, QStringLiteral("Endgames") } },
        2, 0, [](const qint64&) {}, [] {});
    sidebar.resize(112, 260);
    sidebar.show();
    const QImage image = grab(sidebar);
    EXPECT_TRUE(image.save(QDir(zq::test::artifactDir()).filePath(QStringLiteral("category_sidebar.png"))));
    // Row 1 holds id 2, the selected one.
    const QRect selected = sidebar.list()->visualRect(sidebar.list()->model()->index(1, 0));
    const QPoint inRow
        = sidebar.list()->viewport()->mapTo(&sidebar, selected.topLeft() + QPoint(10, selected.height() / 2));
    const QColor surface = zq::ui::ZelqorinTheme::currentColors().surface;
    QColor expected = surface;
    const QColor accent = zq::ui::ZelqorinTheme::accentBgStrong();
    // The expected colour is accentBgStrong blended source-over onto the surface, channel by
    // channel with the accent's alpha.
    const double a = accent.alphaF();
    expected.setRgbF(surface.redF() * (1 - a) + accent.redF() * a, surface.greenF() * (1 - a) + accent.greenF() * a,
        surface.blueF() * (1 - a) + accent.blueF() * a);
    const QColor got = image.pixelColor(inRow);
    // A tolerance of 3 allows for rounding between the float blend and 8-bit pixels.
    EXPECT_NEAR(got.red(), expected.red(), 3);
    EXPECT_NEAR(got.green(), expected.green(), 3);
    EXPECT_NEAR(got.blue(), expected.blue(), 3);
}

} // namespace
