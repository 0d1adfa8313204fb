/*
 * Renders BaseOverlay cards over the same rounded translucent backdrop the overlay window paints,
 * then checks them by counting matching pixels in fixed regions of the image. The flag, name,
 * trophy and section checks therefore rest on pixel positions at the fixture's 500 by 400 size and
 * font size 44. Helpers build the backdrop, render the view onto it (saving a PNG into the test
 * artifact folder when named), count matching pixels in a rectangle and find the leftmost matching
 * column. Most payload tests start from one full player payload and change a single field, while
 * the flag code rules and the static text helpers are tested without rendering.
 */
#include "overlay/widgets/base_overlay.h"

#include "overlay/widgets/overlay_common.h"
#include "shared/widgets/country_flag.h"
#include "test_support.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

namespace {

using zq::ui::BaseOverlay;
using zq::ui::CountryFlag;
using json = nlohmann::ordered_json;

// The background the overlay window paints behind its view: black, rounded, at opacity 0.75.
QImage background(QSize size)
{
    // ARGB32 filled transparent so the corners outside the rounded rect stay at alpha 0; alpha 191
    // is 0.75 of 255 (191.25) rounded down.
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)), 12, 12);
    painter.fillPath(path, QColor(0, 0, 0, 191));
    return image;
}

QImage renderBase(BaseOverlay& view, const QString& name = {})
{
    // Starting from the backdrop lets a result be compared pixel for pixel with
    // background(view.size()): a view that draws nothing yields an identical image.
    QImage image = background(view.size());
    QPainter painter(&image);
    // Only DrawChildren is passed, without DrawWindowBackground, so the view's own background is
    // not painted over the backdrop.
    view.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    // The painter must end before the image is saved or returned, so all drawing is in it.
    painter.end();
    // An empty name skips saving; the name becomes part of the file name, which is why callers
    // replace spaces and colons first.
    if (!name.isEmpty())
        image.save(zq::test::artifactDir() + QStringLiteral("/zq_base_%1.png").arg(name));
    return image;
}

using zq::test::hexRgb;
using zq::test::nearRgb;

int countPixels(const QImage& image, QRect area, const std::function<bool(QRgb)>& match)
{
    int n = 0;
    // Clipping keeps pixel() in range; an area wholly outside the image becomes empty and counts
    // 0.
    area = area.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += match(image.pixel(x, y)) ? 1 : 0;
    return n;
}

// qGray weights the three channels; above 170 counts as light text, while the backdrop itself is
// black.
bool isBrightText(QRgb c) { return qGray(c) > 170; }
#ifndef Q_OS_WIN // the colour emoji it looks for are not drawn under Wine
// A saturated gold, as the trophy emoji's cup is drawn (no text colour of the card is like it).
bool isGold(QRgb c) { return qRed(c) > 170 && qGreen(c) > 100 && qBlue(c) < 90 && qRed(c) - qBlue(c) > 120; }
#endif

// The leftmost column in the band holding a pixel that matches, or -1.
int leftmost(const QImage& image, QRect band, const std::function<bool(QRgb)>& match)
{
    // Columns are scanned outermost, so the first hit is the leftmost; -1 for no hit makes any
    // later EXPECT_GE against a positive bound fail.
    for (int x = band.left(); x <= band.right(); ++x)
        for (int y = band.top(); y <= band.bottom(); ++y)
            if (match(image.pixel(x, y)))
                return x;
    return -1;
}

// Full player payload the card tests start from: every card field set, a country code for the
// flag, isWorldChampion true for the trophy, and fontSize 44, the size the layout tests treat as
// scale 1.
json kasparov()
{
    return json { { "entityType", "player" }, { "lang", "en" }, { "fullName", "Garry Kasparov" }, { "country", "SU" },
        { "birthYear", 1963 }, { "deathYear", nullptr }, { "titles", "GM, World Champion" }, { "peakRating", 2851 },
        { "bio", "Thirteenth world champion, who held the title from 1985 to 2000." },
        { "style", "Dynamic, deeply prepared attacking play." }, { "contributions", "" }, { "isWorldChampion", true },
        { "fontFamily", "Roboto" }, { "fontSize", 44 }, { "color", "#F59E0B" }, { "opacity", 0.85 } };
}

class BaseOverlayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Sized and shown before any payload, so every pixel region in the tests assumes a 500 by
        // 400 view.
        view.resize(500, 400);
        view.show();
    }
    BaseOverlay view;
};

// normalizedCode upper-cases and maps some codes onto others, and imagePath is non-empty only for
// the known codes; wrong lengths, the empty code and codes with path characters get no file.
TEST(CountryFlagRule, CodesAndFiles)
{
    struct Row {
        const char* code;
        const char* normalized;
        bool hasFile;
    } rows[] = {
        { "SU", "RU", true },
        { "su", "RU", true },
        { "FF", "RU", true },
        { "YU", "RS", true },
        { "DD", "DE", true },
        { "en", "GB", true },
        { "fr", "FR", true },
        { "QQ", "QQ", false },
        { "QQQ", "QQQ", false },
        { "ABCD", "ABCD", false },
        { "", "", false },
        { "../ru", "../RU", false },
        { "r/", "R/", false },
        { "_generic", "_GENERIC", false },
    };
    // For example "su" must normalize to "RU" with a path ending in "/ru.svg", while "../ru"
    // upper-cases to "../RU" but must give an empty path.
    for (const auto& r : rows) {
        EXPECT_EQ(CountryFlag::normalizedCode(r.code), QString(r.normalized)) << r.code;
        const QString path = CountryFlag::imagePath(r.code);
        EXPECT_EQ(!path.isEmpty(), r.hasFile) << r.code << " " << path.toStdString();
        if (r.hasFile) {
            EXPECT_TRUE(path.endsWith(QLatin1Char('/') + QString(r.normalized).toLower() + ".svg")) << r.code;
        }
    }
}

TEST_F(BaseOverlayTest, PlayerCardFlagAndName)
{
    // Header band of the name at the default size: margin 20, name 20 px high.
    const QRect nameBand(0, 22, 500, 20);
    // nameStartsFrom and nameStartsBefore bound the name's left edge: 66 to 72 when the flag's
    // space is kept, 20 to 26 when the name starts at the margin.
    struct Row {
        const char* name;
        json country;
        bool russianFlag;
        int nameStartsFrom; // leftmost bright pixel of the name at least here
        int nameStartsBefore;
    } rows[] = {
        { "SU draws the Russian flag", "SU", true, 66, 72 },
        { "lower-case su", "su", true, 66, 72 },
        { "empty code: no flag, no gap", "", false, 20, 26 },
        { "country not a text reads as empty", 7, false, 20, 26 },
        { "unknown code keeps the flag's space", "QQ", false, 66, 72 },
    };
    for (const auto& r : rows) {
        json p = kasparov();
        p["country"] = r.country;
        view.setPayload(p);
        // Spaces and colons are replaced so the row name can be the saved file name.
        const QImage image = renderBase(view, QString(r.name).replace(' ', '_').replace(':', '_'));

        // Flag box 33.6 x 22.4 at (20, 20): white, blue and red bands.
        const QRgb top = image.pixel(36, 23), middle = image.pixel(36, 31), bottom = image.pixel(36, 39);
        // x 36 lies inside the flag box (20 to 53.6) and y 23, 31 and 39 fall in the thirds of its
        // height 20 to 42.4; all three bands must match for the flag to count as drawn.
        EXPECT_EQ(nearRgb(top, 0xFFFFFFFF) && nearRgb(middle, 0xFF01017E) && nearRgb(bottom, 0xFFFE0101), r.russianFlag)
            << r.name << ": " << hexRgb(top) << " " << hexRgb(middle) << " " << hexRgb(bottom);

        // Scanning from the margin, nameLeft hits the flag's white band first whenever a flag is
        // drawn.
        const int nameLeft = leftmost(image, QRect(20, nameBand.top(), 300, nameBand.height()), isBrightText);
        // 56 lies just past the flag's right edge at 53.6, so this scan finds the name itself.
        const int flagFree = r.russianFlag ? 56 : 20; // skip the flag's white band
        const int textLeft = leftmost(image, QRect(flagFree, nameBand.top(), 300, nameBand.height()), isBrightText);
        EXPECT_GE(textLeft, r.nameStartsFrom) << r.name;
        EXPECT_LT(textLeft, r.nameStartsBefore) << r.name;
        // Without a flag both scans start at 20 and must agree, proving the gap kept for the
        // unknown code QQ holds nothing bright.
        if (!r.russianFlag) {
            EXPECT_EQ(nameLeft, textLeft) << r.name << ": nothing bright left of the name";
        }

        // The name is written in white, and the chips row and sections below it hold text too.
        EXPECT_GT(countPixels(image, nameBand, isBrightText), 150) << r.name;
        // Accent colour #F59E0B from the payload with tolerance 40, in the chips row between y 75
        // and 115.
        EXPECT_GT(countPixels(image, QRect(20, 75, 460, 40), [](QRgb c) { return nearRgb(c, 0xFFF59E0B, 40); }), 20)
            << r.name << ": chip text in the accent colour";
        EXPECT_GT(countPixels(image, QRect(20, 120, 460, 200), isBrightText), 200) << r.name << ": sections";
    }
}

// The trophy is told by its colours, and Wine has no colour emoji font: the Linux build checks it.
#ifndef Q_OS_WIN
TEST_F(BaseOverlayTest, TrophyOnlyForTheBooleanTrue)
{
    struct Row {
        const char* name;
        json champion;
        bool trophy;
    } rows[] = {
        { "true", true, true },
        { "false", false, false },
        { "text", "true", false },
        { "number", 1, false },
    };
    for (const auto& r : rows) {
        json p = kasparov();
        p["isWorldChampion"] = r.champion;
        view.setPayload(p);
        const QImage image = renderBase(view);
        // Only the JSON boolean true brings the trophy; the text "true" and the number 1 do not.
        // The region starts at x 60, right of the flag, so the flag's colours are not counted.
        EXPECT_EQ(countPixels(image, QRect(60, 15, 440, 30), isGold) > 20, r.trophy) << r.name;
    }
}
#endif

TEST_F(BaseOverlayTest, LongNameWrapsInsideTheRowWithItsTrophy)
{
    json p = kasparov();
    // Language, name and bio all switch to Russian, so the header must wrap a long Cyrillic name.
    p["lang"] = "ru";
    p["fullName"] = "Александр Александрович Алехин-Длиннофамильный Третий Чемпион Мира";
    p["bio"] = "Четвёртый чемпион мира по шахматам.";
    view.setPayload(p);
    const QImage image = renderBase(view, "russian_long_name");
    // Nothing is written into the right margin, the name takes two lines and the trophy is still drawn.
    EXPECT_EQ(countPixels(image, QRect(481, 0, 19, 400), isBrightText), 0);
    // y 48 to 68 is below the first name line (22 to 42), so bright pixels there show the name
    // wrapped to a second line.
    EXPECT_GT(countPixels(image, QRect(66, 48, 400, 20), isBrightText), 100);
#ifndef Q_OS_WIN // no colour emoji under Wine
    // The region takes in both the header right of the flag and the lines under it, wherever the
    // trophy ends up.
    EXPECT_GT(countPixels(image, QRect(66, 15, 414, 80), isGold), 20); // after the name, or below it
#endif
}

// Under Wine no font has the trophy, and whatever stands in for it must not squeeze the name: the name is laid
// out as it is without a trophy, and the trophy follows it.
TEST(BaseOverlayTrophy, TheNameKeepsItsLinesWhateverTheEmojiFontDraws)
{
    QFont glyphless(QStringLiteral("Roboto"));
    // NoFontMerging stops Qt from falling back to other fonts, so the assert proves this font
    // really lacks the code point 0x1F3C6 the test treats as the trophy.
    glyphless.setStyleStrategy(QFont::NoFontMerging);
    ASSERT_FALSE(QFontMetricsF(glyphless).inFontUcs4(0x1F3C6));
    const struct {
        const char* name;
        std::optional<QFont> emojiFont; // the card's own when unset
    } fonts[] = { { "the card's emoji font", std::nullopt }, { "a font without the trophy", glyphless } };

    const QString tight = QStringLiteral("Wilhelm Steinitz");
    // tightWidth is the name's advance in the font resolveOverlayFont gives for Roboto at size 20,
    // weight 700; the row width 40 + tightWidth + 3, rounded up, leaves two 20-pixel margins and 3
    // spare pixels, so the name fits but nothing beside it does.
    const double tightWidth
        = QFontMetricsF(zq::ui::resolveOverlayFont("Roboto", Qt::white, 20, 700).font).horizontalAdvance(tight);
    const struct {
        const char* name;
        QString fullName;
        int width;
    } rows[] = {
        { "a short name on one line", QStringLiteral("Emanuel Lasker"), 500 },
        { "a name that just fits the row, the trophy below it", tight, int(std::ceil(40 + tightWidth + 3)) },
        { "a long name wraps by words",
            QStringLiteral("Александр Александрович Алехин-Длиннофамильный Третий Чемпион Мира"), 500 },
    };
    for (const auto& row : rows) {
        // No isWorldChampion, country or other fields, so only the name is drawn.
        const json payload { { "fullName", row.fullName.toStdString() }, { "fontFamily", "Roboto" },
            { "fontSize", 44 } };
        BaseOverlay plain;
        plain.resize(row.width, 200);
        plain.show();
        plain.setPayload(payload);
        // Only the name is drawn, in white: its pixels without a trophy.
        const QImage alone = renderBase(plain);
        // Threshold 200 counts near-white name pixels only; the assert makes sure the name drew at
        // all, otherwise the comparison below would prove nothing.
        const int namePixels = countPixels(alone, alone.rect(), [](QRgb c) { return qGray(c) > 200; });
        ASSERT_GT(namePixels, 100) << row.name;
        for (const auto& font : fonts) {
            SCOPED_TRACE(std::string(row.name) + ", " + font.name);
            BaseOverlay champion;
            champion.resize(row.width, 200);
            champion.show();
            // When unset the card keeps its own emoji font; the glyphless font forces whatever the
            // card draws for a missing trophy.
            if (font.emojiFont)
                champion.setEmojiFont(*font.emojiFont);
            json withTrophy = payload;
            withTrophy["isWorldChampion"] = true;
            champion.setPayload(withTrophy);
            const QImage image
                = renderBase(champion, QStringLiteral("trophy_%1_%2").arg(row.width).arg(font.emojiFont ? 1 : 0));
            // Every pixel of the name alone is still there, the name's lines as they were (the trophy may add
            // pixels, and a trophy taller than the line may push the name down a little).
            int fewestMissing = namePixels;
            // Shifts of 0 to 6 pixels downwards are tried and the best kept, so a name pushed down
            // by a taller trophy still matches.
            for (int dy = 0; dy <= 6; ++dy) {
                int missing = 0;
                for (int y = 0; y + dy < image.height(); ++y)
                    for (int x = 0; x < image.width(); ++x)
                        missing += qGray(alone.pixel(x, y)) > 200 && qGray(image.pixel(x, y + dy)) < 120 ? 1 : 0;
                fewestMissing = std::min(fewestMissing, missing);
            }
            // At most one fiftieth may be missing: of 1000 name pixels, 20.
            EXPECT_LE(fewestMissing, namePixels / 50) << "of " << namePixels << " pixels of the name";
        }
    }
}

TEST_F(BaseOverlayTest, LargerFontSizeScalesTheCard)
{
    json p = kasparov();
    p["fontSize"] = 66; // s = 1.5: margin 30, flag 50.4 x 33.6
    view.setPayload(p);
    const QImage image = renderBase(view, "scaled");
    // x 55 lies inside the flag's span 30 to 80.4, and y 34, 47 and 59 fall in the thirds of its
    // height 30 to 63.6.
    EXPECT_TRUE(nearRgb(image.pixel(55, 34), 0xFFFFFFFF)) << hexRgb(image.pixel(55, 34));
    EXPECT_TRUE(nearRgb(image.pixel(55, 47), 0xFF01017E)) << hexRgb(image.pixel(55, 47));
    EXPECT_TRUE(nearRgb(image.pixel(55, 59), 0xFFFE0101)) << hexRgb(image.pixel(55, 59));
    EXPECT_TRUE(nearRgb(image.pixel(25, 47), 0xFF000000)) << "the margin is empty " << hexRgb(image.pixel(25, 47));
    // The scan starts at 82, past the flag's right edge at 80.4, so the first bright pixel is the
    // name's.
    const int textLeft = leftmost(image, QRect(82, 32, 300, 30), isBrightText);
    EXPECT_GE(textLeft, 98); // 30 + 50.4 + 18
    EXPECT_LT(textLeft, 106);
}

TEST_F(BaseOverlayTest, TournamentCard)
{
    // A tournament payload, named by name rather than fullName, with a winner and runner-up.
    const json p { { "entityType", "tournament" }, { "lang", "fr" }, { "name", "AVRO 1938" }, { "year", 1938 },
        { "location", "Pays-Bas" }, { "type", "tournament" }, { "winnerName", "Paul Keres" },
        { "runnerUpName", "Reuben Fine" }, { "summary", "Huit des meilleurs joueurs du monde, en aller-retour." },
        { "notableFacts", "Les parties se jouaient dans plusieurs villes." }, { "fontFamily", "Roboto" },
        { "fontSize", 44 }, { "color", "#F59E0B" }, { "opacity", 0.85 } };
    view.setPayload(p);
    const QImage image = renderBase(view, "tournament");
    // The big trophy stands at the left of the header; the name and the details line beside it. The winner
    // row starts with a small trophy below the header. (No colour emoji under Wine.)
#ifndef Q_OS_WIN
    EXPECT_GT(countPixels(image, QRect(20, 20, 34, 40), isGold), 100);
    EXPECT_GT(countPixels(image, QRect(20, 70, 20, 25), isGold), 8);
#endif
    EXPECT_GT(countPixels(image, QRect(60, 20, 300, 45), isBrightText), 150);
    EXPECT_GT(countPixels(image, QRect(40, 70, 400, 50), isBrightText), 100);

    json capital = p;
    capital["entityType"] = "Tournament"; // the player card, which has no full name: nothing
    view.setPayload(capital);
    // Comparing with a fresh backdrop checks that not one pixel was drawn.
    EXPECT_EQ(renderBase(view), background(view.size()));
}

TEST_F(BaseOverlayTest, BadPayloadsDrawDefaultsOrNothing)
{
    struct Row {
        const char* name;
        json payload;
        bool drawsSomething;
    } rows[] = {
        { "empty object", json::object(), false },
        { "not an object", json::array({ "fullName", "x" }), false },
        { "null", json(), false },
        { "tournament without a name", json { { "entityType", "tournament" }, { "year", 1927 } }, false },
        { "full name as a number", json { { "fullName", 12 } }, false },
        { "every field of the wrong type",
            json { { "fullName", "Anna" }, { "country", json::array() }, { "birthYear", "1950" }, { "deathYear", "x" },
                { "titles", 3 }, { "peakRating", "2800" }, { "bio", json::object() }, { "isWorldChampion", "yes" },
                { "fontFamily", 5 }, { "fontSize", "big" }, { "color", false }, { "lang", 7 } },
            true },
        { "zero font size", json { { "fullName", "Anna" }, { "fontSize", 0 } }, true },
        { "negative font size", json { { "fullName", "Anna" }, { "fontSize", -44 } }, true },
        { "huge numbers", json { { "fullName", "Anna" }, { "birthYear", 1e300 }, { "peakRating", -1e300 } }, true },
        { "huge font size: the margin alone fills the window", json { { "fullName", "Anna" }, { "fontSize", 1e300 } },
            false },
        { "unreadable colour", json { { "fullName", "Anna" }, { "color", "#GGGGGG" }, { "titles", "GM" } }, true },
    };
    // Each row only asks whether anything is drawn: wrong types fall back to defaults, but a card
    // without a readable text name draws nothing, and with fontSize 1e300 the scaled margin alone
    // leaves no room.
    for (const auto& r : rows) {
        zq::test::LogCapture log;
        view.setPayload(r.payload);
        const QImage image = renderBase(view);
        // The inequality compares every pixel with a fresh backdrop.
        EXPECT_EQ(image != background(view.size()), r.drawsSomething) << r.name;
    }
}

TEST_F(BaseOverlayTest, LongCardScrolls)
{
    json p = kasparov();
    // An unbroken run of 60 x's followed by 300 words: a bio far taller than the 400-pixel view.
    p["bio"] = std::string(60, 'x') + " " + QString("word ").repeated(300).toStdString();
    view.setPayload(p);
    QScrollBar* bar = view.scrollArea()->verticalScrollBar();
    // The scroll range is polled rather than read at once; it must exceed 0 within 5 seconds.
    ASSERT_TRUE(zq::test::waitUntil([&] { return bar->maximum() > 0; }, std::chrono::seconds(5)));
    // The content must stay within the view's width even with the unbroken run, so no horizontal
    // overflow appears.
    EXPECT_LE(view.scrollArea()->widget()->width(), 500);
    renderBase(view, "long");

    view.setPayload(kasparov());
    // The standard bio fits, so the range must return to 0.
    EXPECT_TRUE(zq::test::waitUntil([&] { return bar->maximum() == 0; }, std::chrono::seconds(5)));
}

TEST_F(BaseOverlayTest, TheWindowEdgeNeverCutsALineInHalf)
{
    json p = kasparov();
    // The bio sentence repeated 30 times overflows every height tried below.
    p["bio"] = QString("Thirteenth world champion, who held the title from 1985 to 2000. ").repeated(30).toStdString();
    view.setPayload(p);
    QScrollBar* bar = view.scrollArea()->verticalScrollBar();
    // Threshold 60 is lower than the bright-text one, so faint edges of a cut line count too.
    const auto ink = [](QRgb c) { return qGray(c) > 60; };
    // Heights 180 to 330 in steps of 5, each at scroll 0 and 37: at no height and offset may a
    // line be cut by the window edge.
    for (int height = 180; height <= 330; height += 5) {
        SCOPED_TRACE(height);
        view.resize(500, height);
        ASSERT_TRUE(zq::test::waitUntil([&] { return bar->maximum() > 0; }, std::chrono::seconds(5)));
        for (const int scroll : { 0, 37 }) {
            bar->setValue(scroll);
            const QImage image
                = renderBase(view, height == 250 && scroll == 37 ? QStringLiteral("whole_lines") : QString());
            // Left of the scroll bar; the top band only once scrolled (at 0 the card's margin is there).
            EXPECT_EQ(countPixels(image, QRect(20, height - 2, 460, 2), ink), 0) << "bottom edge, scrolled " << scroll;
            if (scroll > 0) {
                EXPECT_EQ(countPixels(image, QRect(20, 0, 460, 2), ink), 0) << "top edge, scrolled " << scroll;
            }
            // The lower half down to those two rows must still hold text, so the edge checks
            // cannot pass by drawing nothing.
            EXPECT_GT(countPixels(image, QRect(20, height / 2, 460, height / 2 - 2), ink), 0)
                << "the lines that fit are drawn";
        }
    }
}

TEST(BaseOverlayTexts, ChipsYearsDetailsAndLabels)
{
    // Titles are split on commas with empty and blank parts dropped; an Elo chip is added only for
    // a positive peak rating, so 0 and -5 add none.
    EXPECT_EQ(BaseOverlay::chipTexts(",GM,  ,World Champion", 0), (QStringList { "GM", "World Champion" }));
    EXPECT_EQ(BaseOverlay::chipTexts(",GM,  ,World Champion", 2851),
        (QStringList { "GM", "World Champion", "Elo max 2851" }));
    EXPECT_EQ(BaseOverlay::chipTexts("", -5), QStringList());

    struct Years {
        qint64 birth;
        std::optional<qint64> death;
        QString line;
    } years[] = {
        { 1950, std::nullopt, QStringLiteral("1950 \u2013") },
        { 1950, 2010, QStringLiteral("1950 \u2013 2010") },
        { 1950, 0, QStringLiteral("1950 \u2013 0") }, // a death year sent as a text
        { 0, 2010, QString() },
        { -3, std::nullopt, QString() },
    };
    for (const auto& y : years)
        EXPECT_EQ(BaseOverlay::yearsText(y.birth, y.death), y.line) << y.birth;

    // A positive year and a non-empty place are joined by a middle dot; whichever is present alone
    // stands by itself.
    EXPECT_EQ(BaseOverlay::detailsText(0, QString()), QString());
    EXPECT_EQ(BaseOverlay::detailsText(1927, "New York"), QStringLiteral("1927 \u00B7 New York"));
    EXPECT_EQ(BaseOverlay::detailsText(0, "New York"), QStringLiteral("New York"));
    EXPECT_EQ(BaseOverlay::detailsText(1927, QString()), QStringLiteral("1927"));

    // Labels come upper-cased per language, and the unknown code "xx" falls back to BIOGRAPHIE.
    EXPECT_EQ(BaseOverlay::sectionLabel("bio", "de"), QStringLiteral("BIOGRAFIE"));
    EXPECT_EQ(BaseOverlay::sectionLabel("bio", "xx"), QStringLiteral("BIOGRAPHIE"));
    EXPECT_EQ(BaseOverlay::sectionLabel("style", "ru"), QStringLiteral("СТИЛЬ ИГРЫ"));
    EXPECT_EQ(BaseOverlay::sectionLabel("tournament_summary", "fr"), QStringLiteral("RÉSUMÉ HISTORIQUE"));
}

} // namespace
