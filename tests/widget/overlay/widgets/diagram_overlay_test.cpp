/*
 * Drives DiagramOverlay with payloads and synthetic mouse events, then checks its local annotation
 * lists, the board's state and rendered pixel colours. The fixture swaps the global modifier-state
 * provider for one that reads its own modifiers field, restores the previous one on teardown, and
 * prepares a 450 by 450 view with the start position and a ready surface so a board exists. Square
 * centres come from that board's 56.25-pixel squares, mirrored for black at the bottom, and mouse
 * events go to the board widget when there is one. Expected colours are built by alpha-blending
 * highlight or arrow colours over the square colours.
 */
#include "overlay/widgets/diagram_overlay.h"

#include "core/utils/board_interaction.h"
#include "shared/theme/zelqorin_theme.h"
#include "shared/widgets/chess_board_widget.h"
#include "test_support.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using zq::ArrowAnnotation;
using zq::ArrowColor;
using zq::HighlightColor;
using zq::SquareHighlight;
using zq::ui::DiagramOverlay;
using json = nlohmann::ordered_json;

// ARGB colours; the highlights' alpha 0x66 makes them translucent, so over() blends them onto a
// square colour.
constexpr QRgb lightSquare = 0xFFDCE3EC;
constexpr QRgb darkSquare = 0xFF5A7A9A;
constexpr QRgb greenHighlight = 0x6644CC55;
constexpr QRgb redHighlight = 0x66EE5555;
// otherFen differs from startFen, so setting one and then the other makes a fresh position that
// clears local annotations.
const std::string startFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
const std::string otherFen = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1";

// The view as the overlay window shows it: over the black rounded background at 0.75 opacity.
QImage renderDiagram(DiagramOverlay& view)
{
    QImage image(view.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath background;
    background.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(view.size())), 12, 12);
    painter.fillPath(background, QColor(0, 0, 0, 191));
    // Only DrawChildren is passed, so the view's own background does not cover the backdrop.
    view.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    painter.end();
    return image;
}

QRgb over(QRgb top, QRgb bottom)
{
    // Blends top over an opaque bottom, per channel t*a + b*(1-a) rounded: alpha 0x66 is 0.4, so
    // red 0xEE over 0xDC gives 95.2 + 132 = 227.2, hence 227; the result is fully opaque.
    const double a = qAlpha(top) / 255.0;
    const auto mix = [a](int t, int b) { return int(std::lround(t * a + b * (1 - a))); };
    return qRgb(mix(qRed(top), qRed(bottom)), mix(qGreen(top), qGreen(bottom)), mix(qBlue(top), qBlue(bottom)));
}

using zq::test::hexRgb;
using zq::test::nearRgba;

QRgb arrowOver(ArrowColor colour, QRgb square)
{
    // The arrow stroke is blended at alpha 0.8 over the square colour, giving the expected pixel
    // on the arrow's shaft.
    QColor stroke = QColor::fromRgba(colour == ArrowColor::red ? 0xFF882020 : 0xFF15781B);
    stroke.setAlphaF(0.8f);
    return over(stroke.rgba(), square);
}

json payload(const std::string& fen, bool orientation = true)
{
    // highlights and arrows are JSON texts holding empty arrays; orientation true means white at
    // the bottom.
    return json { { "fen", fen }, { "highlights", "[]" }, { "arrows", "[]" }, { "orientation", orientation },
        { "title", "t" }, { "opacity", 1.0 } };
}

class DiagramOverlayTest : public ::testing::Test {
public: // the gesture table's steps drive the fixture
    void SetUp() override
    {
        // Modifier state now comes from the fixture's modifiers field, so a test can set alt just
        // before a release; the returned previous provider is put back in TearDown.
        previous = zq::setModifierStateProvider([this] { return modifiers; });
        view.resize(450, 450);
        view.show();
        view.setPayload(payload(startFen));
        // Before the surface is ready the view has no board, so the gesture tests need this call.
        view.setSurfaceReady(true);
    }
    void TearDown() override { zq::setModifierStateProvider(previous); }

    // Centre of a square in the view, for the board's orientation (450-pixel board at the origin).
    QPointF centre(const QString& square, bool whiteAtBottom = true) const
    {
        // For example e4 gives file 4 and rank 3, so column 4 and row 4 with white at the bottom,
        // centre (253.125, 253.125); with black at the bottom column 3 and row 3, centre (196.875,
        // 196.875).
        const int file = square[0].unicode() - 'a';
        const int rank = square[1].unicode() - '1';
        const int column = whiteAtBottom ? file : 7 - file;
        const int row = whiteAtBottom ? 7 - rank : rank;
        return { (column + 0.5) * 56.25, (row + 0.5) * 56.25 };
    }
    QPoint pixel(const QString& square, bool whiteAtBottom = true) const
    {
        // toPoint rounds the centre to the nearest pixel.
        return centre(square, whiteAtBottom).toPoint();
    }

    void mouse(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, QPointF at)
    {
        // Events go to the board widget when there is one, else to the view; the point, given in
        // view coordinates, is mapped into the target's.
        QWidget* target = view.board() ? static_cast<QWidget*>(view.board()) : &view;
        const QPointF local = target->mapFrom(&view, at);
        QMouseEvent event(type, local, target->mapToGlobal(local), button, held, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }
    void rightPress(QPointF at) { mouse(QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, at); }
    void rightMove(QPointF at) { mouse(QEvent::MouseMove, Qt::NoButton, Qt::RightButton, at); }
    void rightRelease(QPointF at) { mouse(QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, at); }
    void rightDrag(const QStringList& squares)
    {
        // The board's current orientation decides the pixels; the press lands on the first square,
        // a move on each later one and the release on the last, so a one-square list is a click.
        const bool whiteAtBottom = view.board() ? view.board()->orientation() : true;
        rightPress(centre(squares.first(), whiteAtBottom));
        for (qsizetype i = 1; i < squares.size(); ++i)
            rightMove(centre(squares[i], whiteAtBottom));
        rightRelease(centre(squares.last(), whiteAtBottom));
    }
    void leftClick(QPointF at)
    {
        // Press and release at the same point with no move between, which the view treats as a
        // click.
        mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, at);
        mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, at);
    }

    zq::ModifierKeys modifiers;
    zq::ModifierStateProvider previous;
    DiagramOverlay view;
};

TEST_F(DiagramOverlayTest, HighlightOnTheRightSquareInBothOrientations)
{
    struct Row {
        const char* name;
        bool whiteAtBottom;
        bool local; // drawn by a right click rather than sent in the payload
    } rows[] = {
        { "payload, white at bottom", true, false },
        { "payload, black at bottom", false, false },
        { "right click, white at bottom", true, true },
        { "right click, black at bottom", false, true },
    };
    for (const auto& r : rows) {
        json p = payload(startFen, r.whiteAtBottom);
        if (!r.local)
            p["highlights"] = R"([{"square":"e4","color":"red"}])";
        view.setPayload(payload(otherFen)); // a fresh position: no local annotations
        view.setPayload(p);
        if (r.local)
            rightDrag({ "e4" }); // centre() follows the board's orientation
        const QImage image = renderDiagram(view);
        image.save(zq::test::artifactDir()
            + QStringLiteral("/zq_diagram_highlight_%1_%2.png")
                  .arg(r.whiteAtBottom ? "white" : "black", r.local ? "local" : "payload"));
        // e4 and d5 are empty light squares, each where the other orientation has the other one.
        const QRgb expected = over(r.local ? greenHighlight : redHighlight, lightSquare);
        const QPoint at = pixel("e4", r.whiteAtBottom);
        // d5 lies where e4 is in the other orientation, so it must stay the plain light square.
        const QPoint mirror = pixel("d5", r.whiteAtBottom);
        EXPECT_TRUE(nearRgba(image.pixel(at), expected)) << r.name << " got " << hexRgb(image.pixel(at));
        EXPECT_TRUE(nearRgba(image.pixel(mirror), lightSquare)) << r.name << " got " << hexRgb(image.pixel(mirror));
    }
}

TEST_F(DiagramOverlayTest, RightDragDrawsATemporaryArrowThatALeftClickClears)
{
    const QPoint e3 = pixel("e3"); // a dark empty square on the shaft of e2 -> e4
    rightPress(centre("e2"));
    rightMove(centre("e3"));
    rightMove(centre("e4"));
    QImage image = renderDiagram(view);
    // The arrow is drawn while the button is still held, before the release commits it.
    EXPECT_TRUE(nearRgba(image.pixel(e3), arrowOver(ArrowColor::green, darkSquare)))
        << "while dragging " << hexRgb(image.pixel(e3));
    rightRelease(centre("e4"));
    image = renderDiagram(view);
    image.save(zq::test::artifactDir() + QStringLiteral("/zq_diagram_arrow.png"));
    // The committed arrow keeps only the drag's ends, e2 and e4, and the drag adds no highlight.
    EXPECT_EQ(view.localArrows(), (QList<ArrowAnnotation> { { "e2", "e4", ArrowColor::green } }));
    EXPECT_TRUE(view.localHighlights().isEmpty());
    EXPECT_TRUE(nearRgba(image.pixel(e3), arrowOver(ArrowColor::green, darkSquare))) << hexRgb(image.pixel(e3));

    // A left click, here on the empty a4, clears the local arrows.
    leftClick(centre("a4"));
    image = renderDiagram(view);
    EXPECT_TRUE(view.localArrows().isEmpty());
    EXPECT_TRUE(nearRgba(image.pixel(e3), darkSquare)) << "after the left click " << hexRgb(image.pixel(e3));

    // A left press that moves past the drag distance moves the window: not a click.
    rightDrag({ "e2", "e3", "e4" });
    // Moving from a4 to c4 exceeds the drag distance, so the arrow drawn just before survives.
    mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, centre("a4"));
    mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, centre("c4"));
    mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, centre("c4"));
    EXPECT_EQ(view.localArrows().size(), 1);
}

TEST_F(DiagramOverlayTest, RightButtonGestures)
{
    struct Row {
        const char* name;
        // Each act drives the fixture; the expected lists are compared whole, in order.
        std::function<void(DiagramOverlayTest&)> act;
        QList<ArrowAnnotation> arrows;
        QList<SquareHighlight> highlights;
    } rows[] = {
        { "drag over e3 to e4",
            [](auto& t) {
                t.rightDrag({ "e2", "e3", "e4" });
            },
            { { "e2", "e4", ArrowColor::green } }, {} },
        { "same drag twice removes it",
            [](auto& t) {
                t.rightDrag({ "e2", "e3", "e4" });
                t.rightDrag({ "e2", "e3", "e4" });
            },
            {}, {} },
        { "Alt at the release replaces green by red",
            [](auto& t) {
                t.rightDrag({ "e2", "e3", "e4" });
                t.rightPress(t.centre("e2"));
                t.rightMove(t.centre("e4"));
                // Alt is read at the release, so setting it only there turns the redrawn arrow red
                // and replaces the green one instead of removing it.
                t.modifiers.alt = true;
                t.rightRelease(t.centre("e4"));
                t.modifiers.alt = false;
            },
            { { "e2", "e4", ArrowColor::red } }, {} },
        { "back to the start square keeps the arrow",
            [](auto& t) {
                t.rightDrag({ "e2", "e4", "e2" });
            },
            { { "e2", "e4", ArrowColor::green } }, {} },
        { "click toggles a highlight", [](auto& t) { t.rightDrag({ "e2" }); }, {},
            { { "e2", HighlightColor::green } } },
        { "second click removes it",
            [](auto& t) {
                t.rightDrag({ "e2" });
                t.rightDrag({ "e2" });
            },
            {}, {} },
        { "quick second click arrives as a double click",
            [](auto& t) {
                t.rightDrag({ "e2" });
                // The second press arrives as a double-click event and must still toggle the
                // highlight off.
                t.mouse(QEvent::MouseButtonDblClick, Qt::RightButton, Qt::RightButton, t.centre("e2"));
                t.rightRelease(t.centre("e2"));
            },
            {}, {} },
        { "off the board from a1 highlights a1",
            [](auto& t) {
                t.rightPress(t.centre("a1"));
                // x -30 is left of the board; pressing on a1 and releasing off the board counts as
                // a click on a1.
                t.rightMove({ -30, t.centre("a1").y() });
                t.rightRelease({ -30, t.centre("a1").y() });
            },
            {}, { { "a1", HighlightColor::green } } },
        { "right press with the left button held does nothing",
            [](auto& t) {
                // A right press while the left button is also held is ignored, so its release adds
                // nothing.
                t.mouse(QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton | Qt::LeftButton, t.centre("e2"));
                t.rightRelease(t.centre("e2"));
            },
            {}, {} },
    };
    for (const auto& r : rows) {
        // Two different positions in turn reset local annotations before each row.
        view.setPayload(payload(otherFen));
        view.setPayload(payload(startFen)); // a fresh position: no local annotations
        r.act(*this);
        EXPECT_EQ(view.localArrows(), r.arrows) << r.name;
        EXPECT_EQ(view.localHighlights(), r.highlights) << r.name;
    }
}

TEST_F(DiagramOverlayTest, NewPositionClearsTemporariesAndRestylingKeepsThem)
{
    struct Row {
        const char* name;
        json next;
        bool kept;
    } rows[] = {
        { "same fen", payload(startFen), true },
        { "same fen, other orientation and highlights",
            [] {
                auto p = payload(startFen, false);
                p["highlights"] = R"([{"square":"a1","color":"blue"}])";
                return p;
            }(),
            true },
        { "other fen", payload(otherFen), false },
        { "no fen", json { { "orientation", true } }, false },
        { "empty fen", payload(""), false },
    };
    for (const auto& r : rows) {
        view.setPayload(payload(otherFen));
        view.setPayload(payload(startFen));
        rightDrag({ "e2", "e3", "e4" });
        rightDrag({ "d5" });
        ASSERT_EQ(view.localArrows().size(), 1) << r.name;
        view.setPayload(r.next);
        EXPECT_EQ(view.localArrows().size(), r.kept ? 1 : 0) << r.name;
        EXPECT_EQ(view.localHighlights().size(), r.kept ? 1 : 0) << r.name;
        if (r.kept) {
            // Squares are found with the next payload's orientation, as the board now shows it.
            const bool whiteAtBottom = r.next["orientation"].get<bool>();
            const QImage image = renderDiagram(view);
            // The sampled pixel is 14 left of and 14 below d5's centre, still inside the
            // 56.25-pixel square.
            const QPoint at = pixel("d5", whiteAtBottom) + QPoint(-14, 14);
            EXPECT_TRUE(nearRgba(image.pixel(at), over(greenHighlight, lightSquare)))
                << r.name << hexRgb(image.pixel(at));
            EXPECT_TRUE(nearRgba(image.pixel(pixel("e3", whiteAtBottom)), arrowOver(ArrowColor::green, darkSquare)))
                << r.name;
        }
    }
}

TEST_F(DiagramOverlayTest, NoInteractionBeforeTheSurfaceIsReady)
{
    // A separate view that is never made ready, so it never gets a board.
    DiagramOverlay fresh;
    fresh.resize(450, 450);
    fresh.show();
    fresh.setPayload(payload(startFen));
    const QImage image = renderDiagram(fresh);
    image.save(zq::test::artifactDir() + QStringLiteral("/zq_diagram_not_ready.png"));
    EXPECT_EQ(fresh.board(), nullptr);
    for (const QPoint at : { QPoint(5, 5), QPoint(225, 225), QPoint(444, 444) })
        EXPECT_EQ(image.pixel(at), zq::ui::ZelqorinTheme::fixedColors().diagramPlaceholder.rgba())
            << at.x() << "," << at.y();

    // Right-button input while not ready reaches only the placeholder and changes nothing.
    for (auto type : { QEvent::MouseButtonPress, QEvent::MouseButtonRelease }) {
        // Sent to the view itself, since it has no board to receive them.
        QMouseEvent event(type, QPointF(225, 225), fresh.mapToGlobal(QPointF(225, 225)), Qt::RightButton,
            type == QEvent::MouseButtonPress ? Qt::RightButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&fresh, &event);
    }
    fresh.setSurfaceReady(true);
    ASSERT_NE(fresh.board(), nullptr);
    // Once ready, the earlier right click has left no highlight, local or on the board.
    EXPECT_TRUE(fresh.localHighlights().isEmpty());
    EXPECT_TRUE(fresh.board()->highlights().isEmpty());
}

TEST_F(DiagramOverlayTest, BoardSideAndPlacement)
{
    // The board is a square of the smaller side, at least 150 and at most 800, centred in the
    // space: 100 by 300 gives side 150 at ((100-150)/2, (300-150)/2) = (-25, 75).
    struct Row {
        const char* name;
        QSize space;
        QRect board;
    } rows[] = {
        { "450 by 450", { 450, 450 }, { 0, 0, 450, 450 } },
        { "100 by 300 keeps the minimum", { 100, 300 }, { -25, 75, 150, 150 } },
        { "1000 by 900 is capped and centred", { 1000, 900 }, { 100, 50, 800, 800 } },
        { "wide space centres horizontally", { 600, 400 }, { 100, 0, 400, 400 } },
    };
    for (const auto& r : rows) {
        view.resize(r.space);
        ASSERT_NE(view.board(), nullptr) << r.name;
        EXPECT_EQ(view.board()->geometry(), r.board) << r.name;
        EXPECT_EQ(view.board()->boardSize(), r.board.width()) << r.name;
    }
}

TEST_F(DiagramOverlayTest, BadPayloadsNeverBreakTheView)
{
    // A non-object or a non-text fen gives no board; a non-boolean orientation falls back to white
    // at the bottom; lists may be arrays or JSON text, and one malformed element or a wrong kind
    // drops that whole list.
    struct Row {
        const char* name;
        json payload;
        bool board;
        bool whiteAtBottom;
        int highlights;
        int arrows;
    } rows[] = {
        { "not an object", json::array({ 1, 2 }), false, true, 0, 0 },
        { "fen as a number", json { { "fen", 42 } }, false, true, 0, 0 },
        { "orientation as a text", json { { "fen", startFen }, { "orientation", "false" } }, true, true, 0, 0 },
        { "orientation false", json { { "fen", startFen }, { "orientation", false } }, true, false, 0, 0 },
        { "lists given as arrays",
            json { { "fen", startFen }, { "highlights", json::parse(R"([{"square":"e4","color":"red"}])") },
                { "arrows", json::parse(R"([{"from":"e2","to":"e4","color":"blue"}])") } },
            true, true, 1, 1 },
        { "one malformed highlight drops them all, arrows stay",
            json { { "fen", startFen }, { "highlights", R"([{"square":"e4"},{"color":"red"}])" },
                { "arrows", R"([{"from":"e2","to":"e4"}])" } },
            true, true, 0, 1 },
        { "lists of the wrong kinds",
            json { { "fen", startFen }, { "highlights", "{not json" }, { "arrows", R"({"from":"e2","to":"e4"})" } },
            true, true, 0, 0 },
        { "lists as numbers and a non-object element",
            json { { "fen", startFen }, { "highlights", 3 }, { "arrows", R"([1])" } }, true, true, 0, 0 },
    };
    for (const auto& r : rows) {
        view.setPayload(r.payload);
        EXPECT_EQ(view.board() != nullptr, r.board) << r.name;
        if (!view.board()) {
            const QImage image = renderDiagram(view);
            // With no board nothing is drawn over the backdrop, so the centre keeps its alpha of
            // 191.
            EXPECT_EQ(qAlpha(image.pixel(225, 225)), 191) << r.name << ": only the background";
            continue;
        }
        EXPECT_EQ(view.board()->orientation(), r.whiteAtBottom) << r.name;
        // The board's own lists hold the payload annotations, so the counts here are the ones the
        // payload's parsing kept.
        EXPECT_EQ(view.board()->highlights().size(), r.highlights) << r.name;
        EXPECT_EQ(view.board()->arrows().size(), r.arrows) << r.name;
    }
}

} // namespace
