// The message, countdown and stopwatch views rendered offscreen onto the overlay's black background.
#include "overlay/widgets/chrono_overlay.h"
#include "overlay/widgets/message_overlay.h"
#include "overlay/widgets/timer_overlay.h"

#include "paint_regions.h"
#include "test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace {

using nlohmann::ordered_json;
using zq::ui::ChronoOverlay;
using zq::ui::MessageOverlay;
using zq::ui::OverlayView;
using zq::ui::TimerOverlay;

// Every render uses this size unless a row passes its own, and the centring checks are measured
// against it.
constexpr QSize windowSize(400, 200);
// This matches the "#00FF00" colour the tests send, so ink in the chosen colour can be counted.
const QRgb green = qRgb(0, 255, 0);
// This is the alert colour: the rows that expect red count pixels near it.
const QRgb red = qRgb(0xEF, 0x44, 0x44);
// This is the colour drawn when no colour is sent. It equals "#E8E4DD", which the wrong-types test
// uses as the colour's default.
const QRgb defaultColour = qRgb(0xE8, 0xE4, 0xDD);

// The view is rendered offscreen without being shown, onto a black ARGB image. `DrawChildren`
// without `DrawWindowBackground` leaves the black fill in place, so every non-black pixel is the
// view's own ink.
QImage renderText(OverlayView& view, const ordered_json& payload, QSize size = windowSize)
{
    view.resize(size);
    view.setPayload(payload);
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::black);
    view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

using zq::test::nearRgb;

// Counts the pixels `nearRgb` accepts as this colour within `tolerance`. The callers compare the
// count against thresholds such as 200 and 20, so antialiased edges do not decide a result.
int count(const QImage& image, QRgb colour, int tolerance = 12)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += nearRgb(image.pixel(x, y), colour, tolerance);
    return n;
}

// Bounding box of every pixel that is not the black background.
QRect inked(const QImage& image)
{
    // A default `QRect` is null, and joining a null rect yields the other rect. An all-black image
    // therefore answers a null box, which the empty-message check relies on.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!nearRgb(image.pixel(x, y), qRgb(0, 0, 0), 8))
                box |= QRect(x, y, 1, 1);
    return box;
}

// The horizontal bands of inked rows, top to bottom, each with the box of its ink.
std::vector<QRect> textRows(const QImage& image)
{
    // One blank pixel row ends a band and the next inked row starts a new one. Two text lines with
    // a gap give two rects, while lines whose glyphs touch merge into one.
    std::vector<QRect> rows;
    bool inRow = false;
    for (int y = 0; y < image.height(); ++y) {
        QRect line;
        for (int x = 0; x < image.width(); ++x)
            if (!nearRgb(image.pixel(x, y), qRgb(0, 0, 0), 8))
                line |= QRect(x, y, 1, 1);
        // A null rect here means the whole pixel row is background.
        if (line.isNull()) {
            inRow = false;
            continue;
        }
        if (!inRow)
            rows.push_back(line);
        else
            rows.back() |= line;
        inRow = true;
    }
    return rows;
}

// The bar's fullest row (at least 100 pixels of the track, white at 0.06, or of the fill); answers the
// fill's share of that row, or -1 when there is no bar.
double barFill(const QImage& image, QRgb fill)
{
    // 15 is white at 0.06 over black: 255 × 0.06 ≈ 15.
    const QRgb track = qRgb(15, 15, 15);
    int bestTotal = 0;
    double share = -1;
    for (int y = 0; y < image.height(); ++y) {
        int tracked = 0;
        int filled = 0;
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (nearRgb(p, track, 3))
                ++tracked;
            else if (nearRgb(p, fill, 6))
                ++filled;
        }
        // The 100-pixel floor keeps rows of text strokes from counting as a bar. The strict `>`
        // keeps the first of equally full rows. Example: 40 filled of 240 gives 0.167, about
        // 10/60.
        if (tracked + filled >= 100 && tracked + filled > bestTotal) {
            bestTotal = tracked + filled;
            share = double(filled) / double(tracked + filled);
        }
    }
    return share;
}

// Each render is written as a PNG under the artifact directory, named "overlay_view_" plus the row
// name, so a failing case can be looked at.
void save(const QImage& image, const QString& name)
{
    image.save(QDir(zq::test::artifactDir()).filePath(QStringLiteral("overlay_view_%1.png").arg(name)));
}

TEST(TimerOverlay, RedRuleAndBar)
{
    // Green is merged into every row, so time drawn without an alert can be told from red by
    // counting.
    const ordered_json style = { { "fontFamily", "Roboto" }, { "fontSize", 40 }, { "color", "#00FF00" } };
    struct Row {
        const char* name;
        ordered_json state;
        // From the rows: running at 10 or fewer seconds is red and 11 is not. Finished is red even
        // with time left. Paused at zero is not red.
        bool red;
        double fill; // -1: no bar
    } rows[] = {
        { "ten_seconds_running", { { "remainingSeconds", 10 }, { "durationSeconds", 60 }, { "status", "running" } },
            true, 10.0 / 60 },
        { "eleven_seconds", { { "remainingSeconds", 11 }, { "durationSeconds", 60 }, { "status", "running" } }, false,
            11.0 / 60 },
        { "one_second", { { "remainingSeconds", 1 }, { "durationSeconds", 60 }, { "status", "running" } }, true,
            1.0 / 60 },
        { "zero_paused", { { "remainingSeconds", 0 }, { "durationSeconds", 60 }, { "status", "paused" } }, false, 0 },
        { "finished", { { "remainingSeconds", 0 }, { "durationSeconds", 60 }, { "status", "finished" } }, true, 0 },
        { "finished_with_time_left",
            { { "remainingSeconds", 30 }, { "durationSeconds", 60 }, { "status", "finished" } }, true, 0.5 },
        { "half_way", { { "remainingSeconds", 30 }, { "durationSeconds", 60 }, { "status", "running" } }, false, 0.5 },
        { "more_than_duration", { { "remainingSeconds", 90 }, { "durationSeconds", 60 }, { "status", "running" } },
            false, 1.0 },
        { "no_duration", { { "remainingSeconds", 30 }, { "durationSeconds", 0 }, { "status", "running" } }, false, -1 },
    };
    for (const auto& r : rows) {
        // `update` overwrites the state's keys with the style's; the two share no key.
        ordered_json payload = r.state;
        payload.update(style);
        TimerOverlay view;
        const QImage image = renderText(view, payload);
        save(image, QStringLiteral("timer_") + QLatin1String(r.name));
        const int redPixels = count(image, red);
        const int greenPixels = count(image, green);
        // Thresholds of 200 and 20 require one colour to dominate while letting a few edge pixels
        // fall near the other.
        if (r.red) {
            EXPECT_GT(redPixels, 200) << r.name;
            EXPECT_LT(greenPixels, 20) << r.name;
        } else {
            EXPECT_GT(greenPixels, 200) << r.name;
            EXPECT_LT(redPixels, 20) << r.name;
        }
        // The fill tones are 0.8 of the text colour's channels: 239 × 0.8 ≈ 191, 68 × 0.8 ≈ 54,
        // 255 × 0.8 = 204.
        const QRgb fillColour = r.red ? qRgb(191, 54, 54) : qRgb(0, 204, 0);
        const double fill = barFill(image, fillColour);
        // A fill of 90/60 is expected as 1.0 (the `more_than_duration` row), and a zero duration
        // expects no bar at all.
        if (r.fill < 0)
            EXPECT_LT(fill, 0) << r.name << ": no bar without a duration";
        else
            EXPECT_NEAR(fill, r.fill, 0.03) << r.name;
    }
}

TEST(TimerOverlay, EmptyPayloadDrawsDefaultColourWithoutBar)
{
    TimerOverlay view;
    // With no keys at all, nothing gives a colour or a duration, so the default colour should be
    // drawn and no bar found.
    const QImage image = renderText(view, ordered_json::object());
    save(image, QStringLiteral("timer_empty"));
    EXPECT_GT(count(image, defaultColour), 200);
    EXPECT_LT(barFill(image, defaultColour), 0);
    // Centred: the ink's centre is the window's.
    const QRect box = inked(image);
    // The ink box's centre must lie within 3 pixels of the window's centre across and within 6
    // down.
    EXPECT_NEAR(box.center().x(), windowSize.width() / 2, 3);
    EXPECT_NEAR(box.center().y(), windowSize.height() / 2, 6);
}

TEST(TimerOverlay, ScalesDownToFitButNeverUp)
{
    TimerOverlay big;
    // A 400-point font in a 400×200 window is scaled down so the ink touches none of the four
    // edges.
    const QImage large
        = renderText(big, { { "remainingSeconds", 65 }, { "durationSeconds", 100 }, { "fontSize", 400 } });
    save(large, QStringLiteral("timer_font_400"));
    const QRect box = inked(large);
    EXPECT_GT(box.left(), 0);
    EXPECT_LT(box.right(), windowSize.width() - 1);
    EXPECT_GT(box.top(), 0);
    EXPECT_LT(box.bottom(), windowSize.height() - 1);

    TimerOverlay small;
    // Font size 12 must stay small: ink under 16 pixels tall proves it was not scaled up to fill
    // the window.
    const QRect smallBox = inked(renderText(small, { { "remainingSeconds", 65 }, { "fontSize", 12 } }));
    EXPECT_LT(smallBox.height(), 16) << "a small font is not blown up to the window";
}

// A wrongly typed value draws exactly as its default would.
TEST(TimeOverlays, WrongTypesDrawAsTheirDefaults)
{
    // Each row renders the odd payload and its well-typed equivalent into two fresh views.
    // `QImage` equality then demands identical pixels.
    struct Row {
        const char* name;
        std::function<std::unique_ptr<OverlayView>()> make;
        ordered_json payload;
        ordered_json same;
    } rows[] = {
        { "timer_text_seconds", [] { return std::make_unique<TimerOverlay>(); },
            { { "remainingSeconds", "12" }, { "durationSeconds", 60 } },
            { { "remainingSeconds", 0 }, { "durationSeconds", 60 } } },
        { "timer_real_seconds_truncate", [] { return std::make_unique<TimerOverlay>(); },
            { { "remainingSeconds", 10.9 }, { "durationSeconds", 60.7 } },
            { { "remainingSeconds", 10 }, { "durationSeconds", 60 } } },
        { "timer_text_font_size", [] { return std::make_unique<TimerOverlay>(); }, { { "fontSize", "44" } },
            { { "fontSize", 40 } } },
        { "timer_status_not_text", [] { return std::make_unique<TimerOverlay>(); },
            { { "remainingSeconds", 30 }, { "status", 7 } }, { { "remainingSeconds", 30 }, { "status", "idle" } } },
        { "timer_unknown_family", [] { return std::make_unique<TimerOverlay>(); },
            { { "fontFamily", "No Such Family 42" } }, { { "fontFamily", "Roboto" } } },
        { "timer_colour_not_text", [] { return std::make_unique<TimerOverlay>(); }, { { "color", 123 } },
            { { "color", "#E8E4DD" } } },
        { "chrono_list_seconds", [] { return std::make_unique<ChronoOverlay>(); },
            { { "elapsedSeconds", ordered_json::array({ 6000 }) } }, { { "elapsedSeconds", 0 } } },
        { "chrono_huge_real", [] { return std::make_unique<ChronoOverlay>(); }, { { "elapsedSeconds", 1e300 } },
            { { "elapsedSeconds", std::numeric_limits<std::int64_t>::max() } } },
        { "message_text_not_text", [] { return std::make_unique<MessageOverlay>(); }, { { "text", 5 } },
            { { "text", "" } } },
    };
    for (const auto& r : rows) {
        // Two separate views are used, so nothing from one render can carry into the other.
        auto a = r.make();
        auto b = r.make();
        EXPECT_EQ(renderText(*a, r.payload), renderText(*b, r.same)) << r.name;
    }
}

// 5998 stays in the chosen colour, while 5999 and every row above it are red. The stopwatch never
// draws a bar.
TEST(ChronoOverlay, RedFrom5999)
{
    struct Row {
        const char* name;
        qint64 elapsed;
        bool red;
    } rows[] = {
        { "5998", 5998, false },
        { "5999", 5999, true },
        { "6000", 6000, true },
        { "0", 0, false },
    };
    for (const auto& r : rows) {
        ChronoOverlay view;
        const QImage image = renderText(view, { { "elapsedSeconds", r.elapsed }, { "color", "#00FF00" } });
        save(image, QStringLiteral("chrono_") + QLatin1String(r.name));
        // Both counts are compared as booleans, so each row checks that exactly one of the two
        // colours dominates.
        EXPECT_EQ(count(image, red) > 200, r.red) << r.name;
        EXPECT_EQ(count(image, green) > 200, !r.red) << r.name;
        EXPECT_LT(barFill(image, r.red ? qRgb(191, 54, 54) : qRgb(0, 204, 0)), 0) << r.name << ": no bar";
    }
}

TEST(MessageOverlay, DrawsCentredWrappedText)
{
    MessageOverlay empty;
    // With no text, nothing is inked and the size hint is 0×0.
    EXPECT_TRUE(inked(renderText(empty, ordered_json::object())).isNull()) << "no text, nothing drawn";
    EXPECT_EQ(empty.sizeHint(), QSize(0, 0));

    MessageOverlay shortText;
    const QImage one = renderText(shortText, { { "text", "Hello" }, { "color", "#00FF00" } });
    save(one, QStringLiteral("message_short"));
    const QRect oneBox = inked(one);
    EXPECT_GT(count(one, green), 100);
    EXPECT_NEAR(oneBox.center().x(), windowSize.width() / 2, 3);
    EXPECT_NEAR(oneBox.center().y(), windowSize.height() / 2, 6);

    MessageOverlay longText;
    const QImage wrapped = renderText(longText,
        { { "text", "Attack on the queenside while the king stays safe" }, { "fontSize", 30 },
            { "color", "#00FF00" } });
    save(wrapped, QStringLiteral("message_wrapped"));
    const QRect box = inked(wrapped);
    // The wrapped text must stay inside 24-pixel side padding, with 2 pixels of slack for
    // antialiasing.
    EXPECT_GE(box.left(), 24 - 2) << "wraps inside the side padding";
    EXPECT_LE(box.right(), windowSize.width() - 24 + 2);
    // Ink taller than two 30-point lines shows the sentence was wrapped onto more than one line.
    EXPECT_GT(box.height(), 2 * 30) << "more than one line";

    MessageOverlay overflowing;
    const QImage cut = renderText(
        overflowing, { { "text", QString(40, QLatin1Char('W')).toStdString() + " end" }, { "fontSize", 60 } });
    save(cut, QStringLiteral("message_overflow"));
    EXPECT_GE(inked(cut).top(), 16 - 2) << "a text taller than the window starts at the top padding";
}

// Typed line breaks start new lines, each centred; the window is wide enough for every row to fit on one line,
// so any extra row comes from a break and not from wrapping.
TEST(MessageOverlay, EachTypedLineIsItsOwnCentredRow)
{
    // At 900 pixels wide, each of the test's lines fits without wrapping at 30 points.
    const QSize wide(900, 300);
    struct Row {
        const char* name;
        const char* text;
        int rows;
    } rows[] = {
        { "line_feed", "Тур 5: Карлсен — Накамура\nStart 19:00", 2 },
        { "carriage_return_line_feed", "Тур 5: Карлсен — Накамура\r\nStart 19:00", 2 },
        { "three_lines", "Один\nDeux\nTrès", 3 },
        { "no_break", "Тур 5: Карлсен — Накамура Start 19:00", 1 },
    };
    for (const auto& r : rows) {
        MessageOverlay view;
        const QImage image = renderText(view, { { "text", r.text }, { "fontSize", 30 } }, wide);
        save(image, QStringLiteral("message_lines_") + QLatin1String(r.name));
        const std::vector<QRect> found = textRows(image);
        // `ASSERT` stops the row before `front` and `back` are used on a wrong count.
        ASSERT_EQ(int(found.size()), r.rows) << r.name;
        for (const QRect& row : found)
            EXPECT_NEAR(row.center().x(), wide.width() / 2, 3) << r.name << ": each line centred";
        // The union of the first and last rows spans the whole block, whose vertical centre must
        // be the window's.
        const QRect all = found.front() | found.back();
        EXPECT_NEAR(all.center().y(), wide.height() / 2, 8) << r.name << ": the block centred";
    }
}

// A new payload repaints the time column only, and that covers every pixel the payload changed. The whole
// window repainted each second is what made a resting countdown cost.
TEST(TimeOverlays, ANewPayloadRepaintsOnlyWhatItChanged)
{
    struct Row {
        const char* name;
        std::function<std::unique_ptr<OverlayView>()> make;
        ordered_json before;
        ordered_json after;
    };
    const auto timer = [] { return std::make_unique<TimerOverlay>(); };
    const auto chrono = [] { return std::make_unique<ChronoOverlay>(); };
    // The rows cover a tick, a turn from 11 to 10 seconds that changes colour, a bar removed by a
    // zero duration, font growth and shrinkage, and a stopwatch tick.
    const Row rows[] = {
        { "countdown tick", timer, { { "remainingSeconds", 600 }, { "durationSeconds", 1800 } },
            { { "remainingSeconds", 599 }, { "durationSeconds", 1800 } } },
        { "countdown turns red", timer, { { "remainingSeconds", 11 }, { "durationSeconds", 1800 } },
            { { "remainingSeconds", 10 }, { "durationSeconds", 1800 } } },
        { "bar goes", timer, { { "remainingSeconds", 65 }, { "durationSeconds", 100 } },
            { { "remainingSeconds", 65 }, { "durationSeconds", 0 } } },
        { "font grows", timer, { { "remainingSeconds", 65 }, { "durationSeconds", 100 } },
            { { "remainingSeconds", 65 }, { "durationSeconds", 100 }, { "fontSize", 90 } } },
        { "font shrinks", timer, { { "remainingSeconds", 65 }, { "fontSize", 90 } },
            { { "remainingSeconds", 65 }, { "fontSize", 20 } } },
        { "stopwatch tick", chrono, { { "elapsedSeconds", 59 } }, { { "elapsedSeconds", 60 } } },
    };
    // Posted update requests are sent first, then processed, so the paint events they cause run
    // before the check.
    const auto paintPending = [] {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const auto before = r.make();
        // `was` and `now` are offscreen reference renders of the two payloads, on separate views.
        const QImage was = renderText(*before, r.before);
        const auto after = r.make();
        const QImage now = renderText(*after, r.after);

        const auto view = r.make();
        view->resize(windowSize);
        view->setPayload(r.before);
        // The view must be shown for real paint events to reach the filter.
        view->show();
        paintPending();
        zq::test::PaintRegions regions;
        // The filter is installed after the first paint, so only repaints caused by the new
        // payload are recorded.
        view->installEventFilter(&regions);
        view->setPayload(r.after);
        paintPending();

        const QRect whole(QPoint(), windowSize);
        EXPECT_FALSE(regions.seen.isEmpty());
        // Even the font-size rows must not produce a repaint whose bounding box is the whole
        // window.
        EXPECT_NE(regions.seen.boundingRect(), whole) << "the whole view was repainted";
        int outside = 0;
        for (int y = 0; y < windowSize.height(); ++y)
            for (int x = 0; x < windowSize.width(); ++x)
                outside += was.pixel(x, y) != now.pixel(x, y) && !regions.seen.contains(QPoint(x, y));
        EXPECT_EQ(outside, 0) << "changed pixels left unpainted";
    }
}

} // namespace
