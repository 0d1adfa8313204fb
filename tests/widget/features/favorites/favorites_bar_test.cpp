/*
 * Widget tests for the favourites bar: the empty title and elided hint, its alignment with a
 * section card below, chip labels cut to a maximum width, each kind's icon at device pixel ratios
 * 1 and 2, sideways wheel scrolling, and the chip's close mark. Tests build the bar in a shown
 * host window, pin favourites through the registry's FavoritesNotifier, drain the database queue,
 * then read the bar's labels, chips and scroll bar directly. A ratio row the process does not draw
 * at reruns itself in a child process started with QT_SCALE_FACTOR set, and passes or fails on the
 * child's result. Screenshots go to the artifact directory.
 */
#include "features/favorites/presentation/widgets/favorites_bar.h"

#include "core/l10n/tr.h"
#include "core/providers/app_language_notifier.h"
#include "features/favorites/presentation/favorites_notifier.h"
#include "features/favorites/presentation/widgets/favorite_chip.h"
#include "features/message/presentation/message_notifier.h"
#include "shared/theme/zelqorin_theme.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/section_card.h"

#include "../../../unit/features/feature_test_support.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <string>
#include <tuple>

namespace {

using zq::FavoriteKind;
using zq::FavoritesNotifier;
using zq::test::await;
using zq::test::waitUntil;
using zq::ui::FavoriteChip;
using zq::ui::FavoritesBar;
using zq::ui::MaterialIcons;

class FavoritesBarTest : public zq::test::FeatureFixture {
protected:
    void SetUp() override
    {
        FeatureFixture::SetUp();
        // Expected texts are translated into the language the app language notifier holds, so they
        // match whatever language the registry starts in.
        lang = registry.get<zq::AppLanguageNotifier>().state();
        host = std::make_unique<QWidget>();
        host->resize(520, 40);
        new QVBoxLayout(host.get());
    }
    void TearDown() override
    {
        host.reset();
        drainDatabase();
    }

    FavoritesBar& makeBar()
    {
        // The empty braces give the bar no clock for its delete guard.
        bar = new FavoritesBar(registry, {}, host.get());
        host->layout()->addWidget(bar);
        host->show();
        drainDatabase();
        drainDatabase();
        return *bar;
    }
    FavoritesNotifier& favorites() { return registry.get<FavoritesNotifier>(); }
    void pin(const QString& text) { ASSERT_TRUE(await(favorites().togglePin(FavoriteKind::message, text, text))); }
    // Sends a vertical wheel event straight to the scroll area's viewport at its centre; angleY is
    // the angle delta, 120 for one notch, negative for the wheel turned down.
    void wheel(int angleY)
    {
        QWidget* viewport = bar->scrollArea()->viewport();
        const QPointF at(viewport->width() / 2.0, viewport->height() / 2.0);
        QWheelEvent event(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, angleY), Qt::NoButton, Qt::NoModifier,
            Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &event);
    }
    void save(const char* name) { bar->grab().save(QDir(zq::test::artifactDir()).filePath(QLatin1String(name))); }

    QString lang;
    std::unique_ptr<QWidget> host;
    FavoritesBar* bar = nullptr;
};

TEST_F(FavoritesBarTest, EmptyShowsTheUpperCaseTitleAndTheElidedHint)
{
    makeBar();
    save("favorites_bar_empty.png");
    EXPECT_EQ(bar->height(), FavoritesBar::barHeight);
    EXPECT_TRUE(bar->isShowingHint());
    EXPECT_TRUE(bar->chips().isEmpty());
    EXPECT_EQ(bar->titleLabel()->text(), zq::tr(QStringLiteral("favorites"), lang).toUpper());
    const QString hint = zq::tr(QStringLiteral("favorites_empty_hint"), lang);
    EXPECT_EQ(bar->hintLabel()->text(), hint);

    // Narrowed to 220 pixels the hint no longer fits, so it must end in an ellipsis and its drawn
    // width must fit inside the label.
    host->resize(220, 40);
    QCoreApplication::processEvents();
    const QString cut = bar->hintLabel()->text();
    EXPECT_NE(cut, hint);
    EXPECT_TRUE(cut.endsWith(QChar(0x2026))) << cut.toStdString();
    EXPECT_LE(bar->hintLabel()->fontMetrics().horizontalAdvance(cut), bar->hintLabel()->width());
}

TEST_F(FavoritesBarTest, TheTitleStartsWhereThePanelTitlesBelowItStart)
{
    // The Display tab's column: no margins, the bar above a panel's card.
    QWidget column;
    column.resize(480, 200);
    auto* layout = new QVBoxLayout(&column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* columnBar = new FavoritesBar(registry, {}, &column);
    auto* panel = new zq::ui::SectionCard(zq::tr(QStringLiteral("message"), lang), nullptr, {}, new QWidget, false, {});
    layout->addWidget(columnBar);
    layout->addWidget(panel, 1);
    column.show();
    drainDatabase();
    QCoreApplication::processEvents();
    ASSERT_TRUE(columnBar->isShowingHint());
    // Both titles are mapped into the column's coordinates; the bar's title must start exactly
    // where the card's title starts, at least 12 pixels in.
    const int titleLeft = columnBar->titleLabel()->mapTo(&column, QPoint()).x();
    EXPECT_EQ(titleLeft, panel->titleLabel()->mapTo(&column, QPoint()).x());
    EXPECT_GE(titleLeft, 12);
}

TEST_F(FavoritesBarTest, ChipsFollowTheListWithLabelsCutAt130Pixels)
{
    makeBar();
    const QString longRussian = QStringLiteral("Очень длинное сообщение для трансляции турнира");
    pin(QStringLiteral("Short"));
    pin(longRussian);
    QCoreApplication::processEvents();
    save("favorites_bar_chips.png");
    const QList<FavoriteChip*> chips = bar->chips();
    ASSERT_EQ(chips.size(), 2);
    EXPECT_FALSE(bar->isShowingHint());
    EXPECT_EQ(chips[0]->label()->text(), QStringLiteral("Short"));
    EXPECT_EQ(chips[0]->accessibleName(), QStringLiteral("Short"));
    const QString cut = chips[1]->label()->text();
    EXPECT_TRUE(cut.endsWith(QChar(0x2026)));
    // Dropping the ellipsis leaves a prefix of the full text, so the label is cut at its end and
    // not otherwise changed.
    EXPECT_TRUE(longRussian.startsWith(cut.chopped(1)));
    EXPECT_LE(chips[1]->label()->fontMetrics().horizontalAdvance(cut), FavoriteChip::labelMaxWidth);
    EXPECT_EQ(FavoriteChip::iconOf(FavoriteKind::message), FavoriteChip::iconOf(FavoriteKind::phrase));
}

/// The chips at one device pixel ratio. The ratio is the process's own, set by QT_SCALE_FACTOR before the
/// toolkit starts: a row for another ratio runs itself again in a child process at that ratio.
class FavoritesBarRatioTest : public FavoritesBarTest, public ::testing::WithParamInterface<int> {
protected:
    // Set only in the child's environment: a child still drawing at the wrong ratio fails at once
    // instead of starting a child of its own.
    static constexpr const char* childEnv = "ZQ_FAVORITES_BAR_RATIO_CHILD";

    /// True when this process draws at the row's ratio; else runs the row in a child that does, and fails
    /// with its output when the child fails.
    bool atTheRowsRatio()
    {
        const int ratio = GetParam();
        if (qFuzzyCompare(qApp->devicePixelRatio(), qreal(ratio)))
            return true;
        if (qEnvironmentVariableIsSet(childEnv)) {
            ADD_FAILURE() << "QT_SCALE_FACTOR=" << ratio << " drew at " << qApp->devicePixelRatio();
            return false;
        }
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(ratio));
        environment.insert(QString::fromLatin1(childEnv), QStringLiteral("1"));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        // Runs this same binary with a filter naming only the current row, for example
        // Ratios/FavoritesBarRatioTest.EachKindShowsItsIconAndATournamentTheOutlinedTrophy/ratio2.
        child.start(QCoreApplication::applicationFilePath(),
            { QStringLiteral("--gtest_filter=%1.%2")
                    .arg(QString::fromLatin1(test->test_suite_name()), QString::fromLatin1(test->name())) });
        QByteArray output;
        // Output is collected on every poll and once more after the child ends; the wait gives up
        // after sixty seconds.
        const bool ended = waitUntil(
            [&] {
                output += child.readAll();
                return child.state() == QProcess::NotRunning;
            },
            std::chrono::seconds(60));
        output += child.readAll();
        EXPECT_TRUE(ended && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0)
            << "at ratio " << ratio << ":\n"
            << output.toStdString();
        // A zero exit would also come from a filter that matched no test, so the child's summary
        // must report exactly one passed test.
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
        // False in the parent as well, so the calling test does not run its body a second time at
        // the process's own ratio.
        return false;
    }
};

/// The box of the pixels with any ink, in device-independent pixels, and how many there are.
struct TrophyInk {
    QRectF box;
    int pixels = 0;
};

// Counts pixels whose alpha is above 0x40 and unites them into a box, then divides by the image's
// ratio: at ratio 2, ink from x 4 to x 23 gives a box from 2 to 12 device-independent pixels. With
// no ink the box stays empty and the count zero.
TrophyInk trophyInkOf(const QImage& image)
{
    TrophyInk ink;
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 0x40) {
                box |= QRect(x, y, 1, 1);
                ++ink.pixels;
            }
        }
    }
    const qreal ratio = image.devicePixelRatio();
    ink.box = QRectF(box.x() / ratio, box.y() / ratio, box.width() / ratio, box.height() / ratio);
    return ink;
}

TEST_P(FavoritesBarRatioTest, EachKindShowsItsIconAndATournamentTheOutlinedTrophy)
{
    if (!atTheRowsRatio())
        return;
    const int ratio = GetParam();
    makeBar();
    // The accent of the theme in use, dark or light, is the colour the outlined trophy must be
    // painted in.
    const QColor accent = zq::ui::ZelqorinTheme::colors(zq::ui::ZelqorinTheme::currentIsDark()).accent;
    const struct {
        const char* name;
        FavoriteKind kind;
        const char* refKey;
        zq::ui::MaterialIcon glyph; // drawn from the font, when not outlined
        bool outlined;
    } rows[] = {
        { "message", FavoriteKind::message, "Bonjour", MaterialIcons::chatBubbleOutline, false },
        { "player", FavoriteKind::player, "lasker_emanuel", MaterialIcons::personOutline, false },
        { "tournament", FavoriteKind::tournament, "wcc_1894", MaterialIcons::emojiEvents, true },
    };
    for (const auto& row : rows)
        ASSERT_TRUE(await(favorites().togglePin(row.kind, QString::fromLatin1(row.refKey), row.refKey))) << row.name;
    QCoreApplication::processEvents();
    // Each ratio saves its own screenshot, so the child's run at ratio 2 does not overwrite the
    // one drawn at ratio 1.
    save(ratio == 1 ? "favorites_bar_kinds.png" : "favorites_bar_kinds_ratio2.png");
    const QList<FavoriteChip*> chips = bar->chips();
    ASSERT_EQ(chips.size(), qsizetype(std::size(rows)));
    for (int i = 0; i < chips.size(); ++i) {
        const auto& row = rows[i];
        SCOPED_TRACE(row.name);
        const QLabel* icon = chips[i]->icon();
        ASSERT_EQ(chips[i]->item().kind, row.kind);
        if (!row.outlined) {
            EXPECT_EQ(icon->text(), QString(QChar(row.glyph)));
            continue;
        }
        // The font's trophy is filled: the outlined one is its painted outline, in the accent colour.
        EXPECT_TRUE(icon->text().isEmpty()) << "the filled glyph";
        const QImage shown = icon->pixmap().toImage();
        // At ratio 2 the 14-pixel icon must be a 28 by 28 pixmap that carries ratio 2.
        EXPECT_EQ(shown.size(), QSize(14, 14) * ratio) << "drawn for the screen's pixels";
        EXPECT_EQ(shown.devicePixelRatio(), ratio);
        // The shown pixmap must equal the icon library's outlined drawing exactly, and differ from
        // the filled trophy drawn at the same size, colour and ratio.
        EXPECT_EQ(shown, MaterialIcons::outlinedPixmap(MaterialIcons::emojiEvents, 14, accent, ratio).toImage());
        const QImage filled = MaterialIcons::pixmap(MaterialIcons::emojiEvents, 14, 14, accent, ratio).toImage();
        EXPECT_NE(shown, filled);
        // Against the font's own drawing of the filled trophy at the same ratio: an outline is a little
        // smaller (it keeps its stroke inside the box), in the same place, with fewer pixels inked (at 14 px
        // the stroke covers most of the glyph, and Wine's font engine inks the filled one more lightly).
        const TrophyInk outline = trophyInkOf(shown);
        const TrophyInk glyph = trophyInkOf(filled);
        ASSERT_GT(glyph.pixels, 0);
        // Fewer than nine tenths of the filled glyph's inked pixels: with 200 inked in the filled
        // trophy, the outline may ink at most 179.
        EXPECT_LT(outline.pixels * 10, glyph.pixels * 9) << "an outline, not a filled trophy";
        // Each side of the outline's box must lie between 70 and 105 percent of the filled
        // glyph's, and the two centres within one device-independent pixel of each other.
        for (const auto& [what, got, full] : { std::tuple { "width", outline.box.width(), glyph.box.width() },
                 std::tuple { "height", outline.box.height(), glyph.box.height() } }) {
            EXPECT_GT(got, full * 0.7) << what;
            EXPECT_LT(got, full * 1.05) << what;
        }
        EXPECT_NEAR(outline.box.center().x(), glyph.box.center().x(), 1.0);
        EXPECT_NEAR(outline.box.center().y(), glyph.box.center().y(), 1.0);
    }
}

// Rows are named ratio1 and ratio2, the names the child's filter repeats.
INSTANTIATE_TEST_SUITE_P(Ratios, FavoritesBarRatioTest, ::testing::Values(1, 2),
    [](const ::testing::TestParamInfo<int>& info) { return "ratio" + std::to_string(info.param); });

TEST_F(FavoritesBarTest, TheWheelScrollsSidewaysAndStopsAtBothEnds)
{
    makeBar();
    for (int i = 0; i < 8; ++i)
        pin(QStringLiteral("Favourite number %1 with a long label").arg(i));
    QCoreApplication::processEvents();
    QScrollBar* row = bar->scrollArea()->horizontalScrollBar();
    // The scroll range must exceed 240 so the two single notches below move freely before the far
    // step reaches the end.
    ASSERT_TRUE(waitUntil([&] { return row->maximum() > 240; })) << row->maximum();
    // Expected values are functions because the end position is the scroll bar's maximum, read as
    // each step runs; each notch moves 120 pixels, a negative angle moves right, and a huge angle
    // stops at either end.
    struct Step {
        const char* name;
        int angle;
        std::function<int()> expected;
    } steps[] = {
        { "wheel up at the start stays", 120, [] { return 0; } },
        { "wheel down moves right", -120, [] { return 120; } },
        { "again", -120, [] { return 240; } },
        { "far down stops at the end", -100000, [row] { return row->maximum(); } },
        { "further down stays", -120, [row] { return row->maximum(); } },
        { "wheel up moves left", 120, [row] { return row->maximum() - 120; } },
        { "far up stops at the start", 100000, [] { return 0; } },
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        wheel(s.angle);
        EXPECT_EQ(row->value(), s.expected());
    }
}

TEST_F(FavoritesBarTest, TheCloseMarkUnpinsWithoutActivatingAndAClickActivates)
{
    makeBar();
    pin(QStringLiteral("Bonjour"));
    QCoreApplication::processEvents();
    ASSERT_EQ(bar->chips().size(), 1);
    FavoriteChip* chip = bar->chips()[0];
    EXPECT_FALSE(chip->closeMark()->isVisible());
    // An enter event sent directly shows the close mark without moving a real pointer over the
    // chip.
    QEnterEvent enter(QPointF(4, 4), QPointF(4, 4), chip->mapToGlobal(QPointF(4, 4)));
    QApplication::sendEvent(chip, &enter);
    EXPECT_TRUE(chip->isHovered());
    EXPECT_TRUE(chip->closeMark()->isVisible());
    EXPECT_EQ(chip->closeMark()->accessibleName(), zq::tr(QStringLiteral("unpin_favorite"), lang));
    // The mark grows in and out over 120 ms.
    QVariantAnimation* grow = chip->closeMarkAnimation();
    EXPECT_EQ(grow->duration(), 120);
    EXPECT_EQ(grow->state(), QAbstractAnimation::Running);
    // Right after entering, the 120 ms animation has only begun, so the mark is still narrower
    // than its full 16 pixels.
    EXPECT_LT(chip->closeMark()->width(), 16) << "not at full size at once";
    ASSERT_TRUE(waitUntil([&] { return grow->state() == QAbstractAnimation::Stopped; }));
    EXPECT_EQ(chip->closeMark()->size(), QSize(16, 16));
    save("favorites_bar_hovered.png");
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(chip, &leave);
    // Leaving restarts the animation toward zero; once it ends the mark is hidden and zero pixels
    // wide.
    EXPECT_EQ(grow->state(), QAbstractAnimation::Running);
    EXPECT_EQ(grow->endValue().toReal(), 0.0);
    ASSERT_TRUE(waitUntil([&] { return !chip->closeMark()->isVisible(); }));
    EXPECT_EQ(chip->closeMark()->width(), 0);

    // A click ten pixels in from the left activates the message, showing its overlay with the
    // chip's text; Space on the same chip activates it again and hides the overlay.
    QTest::mouseClick(chip, Qt::LeftButton, {}, QPoint(10, chip->height() / 2));
    auto& message = registry.get<zq::MessageNotifier>();
    ASSERT_TRUE(waitUntil([&] { return message.state().isOverlayVisible; }));
    EXPECT_EQ(message.state().text, QStringLiteral("Bonjour"));
    QTest::keyClick(chip, Qt::Key_Space);
    ASSERT_TRUE(waitUntil([&] { return !message.state().isOverlayVisible; })) << "the same item hides";

    // The port's call count before the unpin, so the check below shows that the close mark makes
    // no call through the port.
    const int calls = port->calls.size();
    QApplication::sendEvent(chip, &enter);
    chip->closeMark()->click();
    ASSERT_TRUE(waitUntil([&] { return bar->chips().isEmpty(); }));
    EXPECT_EQ(port->calls.size(), calls) << "unpinning shows nothing";
    EXPECT_TRUE(favorites().state().isEmpty());
    EXPECT_TRUE(bar->isShowingHint());
}

} // namespace
