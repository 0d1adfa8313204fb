#include "shared/widgets/chess_board_widget.h"

#include "test_support.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using zq::ArrowAnnotation;
using zq::ArrowColor;
using zq::HighlightColor;
using zq::SquareHighlight;
using zq::ui::ChessBoardWidget;

constexpr QRgb lightSquare = 0xFFDCE3EC;
constexpr QRgb darkSquare = 0xFF5A7A9A;
const QString startFen = QStringLiteral("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");

QImage render(ChessBoardWidget& board)
{
    const int side = int(std::ceil(board.boardSize()));
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(Qt::magenta);
    board.render(&image);
    return image;
}

// Source-over of a translucent colour on an opaque one.
QRgb over(QRgb top, QRgb bottom)
{
    const double a = qAlpha(top) / 255.0;
    const auto mix = [a](int t, int b) { return int(std::lround(t * a + b * (1 - a))); };
    return qRgb(mix(qRed(top), qRed(bottom)), mix(qGreen(top), qGreen(bottom)), mix(qBlue(top), qBlue(bottom)));
}

// Board colours are exact up to rounding.
bool boardNear(QRgb a, QRgb b, int tolerance = 3) { return zq::test::nearRgb(a, b, tolerance); }
using zq::test::hexRgb;

// Share of the cell's pixels that are not its square colour (a drawn piece).
double coveredShare(const QImage& image, QRect cell, QRgb squareColour)
{
    int covered = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x)
            covered += boardNear(image.pixel(x, y), squareColour, 8) ? 0 : 1;
    return double(covered) / (cell.width() * cell.height());
}

// Darkest and lightest grey level in a cell.
std::pair<int, int> grayRange(const QImage& image, QRect cell)
{
    int low = 255, high = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x) {
            low = std::min(low, qGray(image.pixel(x, y)));
            high = std::max(high, qGray(image.pixel(x, y)));
        }
    return { low, high };
}

class ChessBoard : public ::testing::Test {
protected:
    void SetUp() override
    {
        board.setBoardSize(400);
        board.setShowCoordinates(false);
    }
    ChessBoardWidget board;
};

TEST_F(ChessBoard, EmptyFenDrawsTheSquares)
{
    board.setFen(QString());
    const QImage image = render(board);
    struct Row {
        const char* name;
        QPoint at;
        QRgb colour;
    } rows[] = {
        { "a8 top left light", { 25, 25 }, lightSquare },
        { "b8 dark", { 75, 25 }, darkSquare },
        { "a1 bottom left dark", { 25, 375 }, darkSquare },
        { "h1 bottom right light", { 375, 375 }, lightSquare },
        { "last pixel", { 399, 399 }, lightSquare },
    };
    for (const auto& r : rows)
        EXPECT_EQ(image.pixel(r.at) & 0xFFFFFFFF, r.colour) << r.name << " got " << hexRgb(image.pixel(r.at));
}

TEST_F(ChessBoard, HighlightAndPieceInBothOrientations)
{
    struct Row {
        const char* name;
        bool whiteAtBottom;
        QPoint e4Centre;
        QRect e1Cell;
        QRect e8Cell;
    } rows[] = {
        { "white at bottom", true, { 225, 225 }, { 200, 350, 50, 50 }, { 200, 0, 50, 50 } },
        { "black at bottom", false, { 175, 175 }, { 150, 0, 50, 50 }, { 150, 350, 50, 50 } },
    };
    for (const auto& r : rows) {
        board.setFen(startFen);
        board.setOrientation(r.whiteAtBottom);
        board.setHighlights({ { QStringLiteral("e4"), HighlightColor::green } });
        const QImage image = render(board);
        image.save(
            zq::test::artifactDir() + QStringLiteral("/zq_board_%1.png").arg(r.whiteAtBottom ? "white" : "black"));

        // e4 is a light square under the green highlight; its mirror cell stays plain.
        EXPECT_TRUE(boardNear(image.pixel(r.e4Centre), over(0x6644CC55, lightSquare)))
            << r.name << " got " << hexRgb(image.pixel(r.e4Centre));
        const QPoint mirror(400 - r.e4Centre.x(), 400 - r.e4Centre.y());
        EXPECT_TRUE(boardNear(image.pixel(mirror), lightSquare)) << r.name << " got " << hexRgb(image.pixel(mirror));

        // The white king on e1 (a dark square) and the black king on e8 (light) cover a good part of their cells,
        // with the white piece's light fill and the black piece's dark fill.
        EXPECT_GT(coveredShare(image, r.e1Cell, darkSquare), 0.25) << r.name;
        EXPECT_GT(coveredShare(image, r.e8Cell, lightSquare), 0.25) << r.name;
        EXPECT_GT(grayRange(image, r.e1Cell).second, 235) << r.name;
        EXPECT_LT(grayRange(image, r.e8Cell).first, 50) << r.name;
        // Rank 4 stays empty.
        EXPECT_LT(coveredShare(image, { r.e4Centre.x() - 75, r.e4Centre.y() - 25, 50, 50 }, darkSquare), 0.01)
            << r.name;
    }
}

TEST_F(ChessBoard, LaterHighlightOfASquareWinsAndLayersFollowChanges)
{
    board.setHighlights({ { QStringLiteral("e4"), HighlightColor::green },
        { QStringLiteral("e4"), HighlightColor::red }, { QStringLiteral("z9"), HighlightColor::blue } });
    QImage image = render(board);
    EXPECT_TRUE(boardNear(image.pixel(225, 225), over(0x66EE5555, lightSquare))) << hexRgb(image.pixel(225, 225));

    board.setHighlights({ { QStringLiteral("d4"), HighlightColor::yellow } });
    image = render(board);
    EXPECT_TRUE(boardNear(image.pixel(225, 225), lightSquare)) << hexRgb(image.pixel(225, 225));
    EXPECT_TRUE(boardNear(image.pixel(175, 225), over(0x66FFCC44, darkSquare))) << hexRgb(image.pixel(175, 225));

    board.setOrientation(false); // d4 moves to column 4, row 3 from the top left
    image = render(board);
    EXPECT_TRUE(boardNear(image.pixel(225, 175), over(0x66FFCC44, darkSquare))) << hexRgb(image.pixel(225, 175));
}

TEST_F(ChessBoard, Arrows)
{
    const QImage plain = render(board);
    board.setArrows({ { QStringLiteral("e2"), QStringLiteral("e2"), ArrowColor::red },
        { QStringLiteral("e9"), QStringLiteral("e4"), ArrowColor::red },
        { QStringLiteral("e2"), QString(), ArrowColor::red } });
    EXPECT_EQ(render(board), plain);

    board.setArrows({ { QStringLiteral("e2"), QStringLiteral("e4"), ArrowColor::blue } });
    const QImage image = render(board);
    QColor blue = QColor::fromRgba(0xFF003088);
    blue.setAlphaF(0.8f);
    // e3's centre lies on the shaft (a dark square); the head starts 0.35 cell before e4's centre.
    EXPECT_TRUE(boardNear(image.pixel(225, 275), over(blue.rgba(), darkSquare))) << hexRgb(image.pixel(225, 275));
    EXPECT_TRUE(boardNear(image.pixel(225, 232), over(blue.rgba(), lightSquare))) << hexRgb(image.pixel(225, 232));
    // Shaft 7.5 px wide: 5 px off its axis is the square.
    EXPECT_TRUE(boardNear(image.pixel(230, 275), darkSquare)) << hexRgb(image.pixel(230, 275));
    // Beyond the tip nothing is drawn.
    EXPECT_TRUE(boardNear(image.pixel(225, 215), lightSquare)) << hexRgb(image.pixel(225, 215));
    // The head is 17.5 px wide at its base, 8 px to the side of the axis just below the base is the head.
    EXPECT_TRUE(boardNear(image.pixel(232, 241), over(blue.rgba(), lightSquare), 12)) << hexRgb(image.pixel(232, 241));

    board.setOrientation(false);
    const QImage flipped = render(board);
    EXPECT_TRUE(boardNear(flipped.pixel(175, 125), over(blue.rgba(), darkSquare))) << hexRgb(flipped.pixel(175, 125));

    // A full picture for a person to look at: pieces, labels, highlights and all four arrow colours.
    board.setOrientation(true);
    board.setShowCoordinates(true);
    board.setFen(startFen);
    board.setHighlights(
        { { "e2", HighlightColor::yellow }, { "d7", HighlightColor::red }, { "c3", HighlightColor::blue } });
    board.setArrows({ { "e2", "e4", ArrowColor::green }, { "g1", "f3", ArrowColor::red },
        { "d7", "d5", ArrowColor::blue }, { "b1", "h7", ArrowColor::yellow } });
    render(board).save(zq::test::artifactDir() + QStringLiteral("/zq_board_annotated.png"));
}

TEST_F(ChessBoard, CoordinatesStandOnTheirSquares)
{
    const QImage plain = render(board);
    board.setShowCoordinates(true);
    const QImage labelled = render(board);
    labelled.save(zq::test::artifactDir() + QStringLiteral("/zq_board_coordinates.png"));
    const auto changedIn = [&](QRect r) {
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (plain.pixel(x, y) != labelled.pixel(x, y))
                    return true;
        return false;
    };
    // a1 (bottom left) carries a rank number at its upper left and a file letter at its lower right.
    EXPECT_TRUE(changedIn({ 0, 350, 20, 20 }));
    EXPECT_TRUE(changedIn({ 30, 380, 20, 20 }));
    // A middle square carries none; the label keeps 3 px from the cell's right edge and 2 px from its bottom.
    EXPECT_FALSE(changedIn({ 60, 60, 280, 280 }));
    EXPECT_FALSE(changedIn({ 47, 350, 3, 50 }));
    EXPECT_FALSE(changedIn({ 50, 398, 50, 2 }));
}

TEST(ChessBoardPieces, AllTwelveImagesLoadAndDrawWithoutErrors)
{
    zq::test::LogCapture log;
    ChessBoardWidget::preloadPieces();
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(ChessBoardWidget::piecePath(QChar(u'K')), QStringLiteral(":/assets/pieces/vostrand/wK.svg"));
    EXPECT_EQ(ChessBoardWidget::piecePath(QChar(u'p')), QStringLiteral(":/assets/pieces/vostrand/bP.svg"));
    EXPECT_TRUE(ChessBoardWidget::piecePath(QChar(u'x')).isEmpty());
    EXPECT_TRUE(ChessBoardWidget::piecePath(QChar()).isEmpty());

    // A sheet of every piece at 12, 24, 48 and 100 px squares, a row on light and a row on dark squares, for a
    // person to look at. Pieces take the board's 8 % margin.
    const int sizes[] = { 12, 24, 48, 100 };
    const QString letters = QStringLiteral("KQRBNPkqrbnp");
    QImage sheet(12 * 100 + 20, 2 * (12 + 24 + 48 + 100) + 50, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    int top = 10;
    for (const int size : sizes) {
        for (int shade = 0; shade < 2; ++shade) {
            for (int i = 0; i < letters.size(); ++i) {
                const QRectF cell(10 + i * size, top, size, size);
                painter.fillRect(cell, QColor::fromRgba(shade == 0 ? lightSquare : darkSquare));
                QSvgRenderer svg(ChessBoardWidget::piecePath(letters[i]));
                ASSERT_TRUE(svg.isValid()) << letters[i].toLatin1();
                const double margin = 0.08 * size;
                svg.render(&painter, cell.adjusted(margin, margin, -margin, -margin));
            }
            top += size;
        }
        top += 10;
    }
    painter.end();
    EXPECT_TRUE(sheet.save(zq::test::artifactDir() + QStringLiteral("/zq_piece_sheet.png")));
}

TEST(ShippedImages, LogoDrawsInGold)
{
    QSvgRenderer svg(QStringLiteral(":/assets/zelqorin_logo.svg"));
    ASSERT_TRUE(svg.isValid());
    const int sizes[] = { 20, 32, 64 };
    const QRgb backgrounds[] = { 0xFF121212, 0xFFF5F3EF };
    QImage sheet(3 * 80, 2 * 80, QImage::Format_ARGB32);
    QPainter painter(&sheet);
    for (int b = 0; b < 2; ++b) {
        painter.fillRect(QRect(0, b * 80, 240, 80), QColor::fromRgba(backgrounds[b]));
        for (int i = 0; i < 3; ++i)
            svg.render(&painter, QRectF(i * 80 + 8, b * 80 + 8, sizes[i], sizes[i]));
    }
    painter.end();
    sheet.save(zq::test::artifactDir() + QStringLiteral("/zq_logo_sheet.png"));
    // The 64 px mark has pure gold pixels on its frame's left edge and in the Z's top bar.
    EXPECT_TRUE(boardNear(sheet.pixel(168 + 4, 8 + 32), 0xFFB8965A)) << hexRgb(sheet.pixel(172, 40));
    EXPECT_TRUE(boardNear(sheet.pixel(168 + 32, 8 + 19), 0xFFB8965A)) << hexRgb(sheet.pixel(200, 27));
}

TEST(ChessBoardModifiers, WidgetInstallsToolkitFallbackOnlyWhenNoneIsInstalled)
{
    auto previous = zq::setModifierStateProvider({});
    {
        ChessBoardWidget board;
        EXPECT_TRUE(zq::hasModifierStateProvider());
    }
    int calls = 0;
    zq::setModifierStateProvider([&calls] {
        ++calls;
        return zq::ModifierKeys { false, true, false };
    });
    ChessBoardWidget second;
    EXPECT_EQ(zq::arrowColorFromModifiers(), ArrowColor::blue);
    EXPECT_EQ(calls, 1);
    zq::setModifierStateProvider(previous);
}

} // namespace
