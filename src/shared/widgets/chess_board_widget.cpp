/*
 * Paints a chess position from a FEN string in three layers: squares with highlights and
 * coordinates, pieces drawn from SVG images, and arrows. The squares and the arrows are each
 * rendered into a pixmap sized in device pixels, which is kept until a key of everything it
 * depends on changes. Pieces are drawn on every paint from a process-wide cache of SVG renderers
 * and per-size pixmaps. Setters store their values and schedule a repaint, and paintEvent decides
 * from the keys what must be redrawn. Board coordinates use row 0 for rank 8 and file 0 for file
 * a, and screenCell maps them to screen cells for either orientation.
 */
#include "shared/widgets/chess_board_widget.h"

#include "core/constants/log_tags.h"
#include "core/utils/fen_utils.h"
#include "core/utils/log.h"
#include "shared/theme/zelqorin_theme.h"

#include <QFile>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

#include <cmath>
#include <memory>

namespace zq::ui {

namespace {

    // Screen cell of board row r (0 = rank 8) and file f (0 = file a).
    QPoint screenCell(int row, int file, bool whiteAtBottom)
    {
        // With black at the bottom, both axes flip. For example, a1 (row 7, file 0) lands in
        // screen cell (7, 0), the top-right corner.
        return whiteAtBottom ? QPoint(file, row) : QPoint(7 - file, 7 - row);
    }

    // "e4" -> (row 4, file 4); none for anything that is not one of the 64 names.
    std::optional<QPoint> readSquare(const QString& name)
    {
        if (name.size() != 2)
            return std::nullopt;
        const QChar letter = name[0];
        const QChar digit = name[1];
        if (letter < QLatin1Char('a') || letter > QLatin1Char('h') || digit < QLatin1Char('1')
            || digit > QLatin1Char('8'))
            return std::nullopt;
        // For example, "e4" gives x = 'e' − 'a' = 4 and y = '8' − '4' = 4.
        return QPoint(letter.unicode() - 'a', '8' - digit.unicode()); // x: file, y: row
    }

    // One renderer per piece image for the process; a failed load is remembered (and logged once).
    class PieceImages {
    public:
        static PieceImages& instance()
        {
            // A function-local static: a single cache for the whole process, built on first use.
            static PieceImages images;
            return images;
        }

        QSvgRenderer* renderer(const QString& path)
        {
            auto it = m_renderers.find(path);
            if (it == m_renderers.end()) {
                auto renderer = std::make_shared<QSvgRenderer>();
                QFile file(path);
                QString error;
                if (!file.open(QIODevice::ReadOnly))
                    error = QStringLiteral("cannot open %1: %2").arg(path, file.errorString());
                else if (!renderer->load(file.readAll()) || !renderer->isValid())
                    error = QStringLiteral("cannot read %1").arg(path);
                // A file that cannot be opened or parsed is logged and then stored as a null
                // pointer. Later calls find that entry and return null without reading or logging
                // again.
                if (!error.isEmpty()) {
                    zq::logLine(LogTag::chessBoard + QStringLiteral(" SVG error: ") + error);
                    renderer.reset();
                }
                it = m_renderers.insert(path, renderer);
            }
            return it->get();
        }

        // The image rendered at `side` device pixels, cached per size.
        QPixmap pixmap(const QString& path, int side)
        {
            // The key joins the path and the side, so each size of each piece has its own entry.
            const QString key = path + QLatin1Char('@') + QString::number(side);
            if (const auto it = m_pixmaps.constFind(key); it != m_pixmaps.constEnd())
                return *it;
            QSvgRenderer* svg = renderer(path);
            // A failed image or a size of zero or less is not cached, so these calls return a null
            // pixmap every time.
            if (!svg || side <= 0)
                return {};
            // Past 240 entries, the whole cache is dropped rather than trimmed, and it refills as
            // boards are painted.
            if (m_pixmaps.size() > 240) // thumbnails of many sizes: keep the cache bounded
                m_pixmaps.clear();
            QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            {
                // The painter is scoped so that it has finished with the image before fromImage
                // reads it.
                QPainter p(&image);
                p.setRenderHint(QPainter::Antialiasing);
                const QSizeF box = svg->viewBoxF().size();
                // An image with no view box fills the square; otherwise it is scaled to fit,
                // keeping its aspect, and centred. For example, a 40×50 box at side 50 stays 40×50
                // and is offset 5 px horizontally.
                QSizeF fitted = box.isEmpty() ? QSizeF(side, side) : box.scaled(side, side, Qt::KeepAspectRatio);
                svg->render(&p, QRectF(QPointF((side - fitted.width()) / 2, (side - fitted.height()) / 2), fitted));
            }
            const QPixmap pixmap = QPixmap::fromImage(image);
            m_pixmaps.insert(key, pixmap);
            return pixmap;
        }

    private:
        QHash<QString, std::shared_ptr<QSvgRenderer>> m_renderers;
        QHash<QString, QPixmap> m_pixmaps;
    };

    void drawErrorIcon(QPainter& painter, const QPointF& centre)
    {
        // A 12-pixel error icon: a red disc with a white exclamation mark.
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(ZelqorinTheme::fixedColors().pieceErrorMark);
        painter.drawEllipse(centre, 5.0, 5.0);
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(centre.x() - 0.5, centre.y() - 3, 1, 3.5));
        painter.drawRect(QRectF(centre.x() - 0.5, centre.y() + 1.5, 1, 1));
        painter.restore();
    }

} // namespace

zq::ModifierKeys toolkitModifierKeys()
{
    const Qt::KeyboardModifiers held = QGuiApplication::queryKeyboardModifiers();
    // The currently held modifiers are read from the toolkit, in the order Alt, Control, Shift.
    return { held.testFlag(Qt::AltModifier), held.testFlag(Qt::ControlModifier), held.testFlag(Qt::ShiftModifier) };
}

ChessBoardWidget::ChessBoardWidget(QWidget* parent)
    : QWidget(parent)
{
    // The provider is installed only when none is set yet, so one registered earlier is kept.
    if (!zq::hasModifierStateProvider())
        zq::setModifierStateProvider(&toolkitModifierKeys);
    setBoardSize(m_size);
}

void ChessBoardWidget::setFen(const QString& fen)
{
    if (fen == m_fen)
        return;
    m_fen = fen;
    update();
}

void ChessBoardWidget::setHighlights(const QList<zq::SquareHighlight>& highlights)
{
    m_highlights = highlights;
    update();
}

void ChessBoardWidget::setArrows(const QList<zq::ArrowAnnotation>& arrows)
{
    m_arrows = arrows;
    update();
}

void ChessBoardWidget::setBoardSize(double side)
{
    // NaN, infinity and negative sizes become 0, which makes paintEvent draw nothing. Very large
    // sizes are capped at the largest widget size.
    if (!std::isfinite(side) || side < 0)
        side = 0;
    side = std::min(side, double(QWIDGETSIZE_MAX));
    m_size = side;
    // The widget is the board's size rounded up, while drawing uses the exact value. For example,
    // 300.4 gives a 301×301 widget.
    setFixedSize(int(std::ceil(side)), int(std::ceil(side)));
    update();
}

void ChessBoardWidget::setOrientation(bool whiteAtBottom)
{
    m_orientation = whiteAtBottom;
    update();
}

void ChessBoardWidget::setCornerRadius(double radius)
{
    // An unchanged radius skips the repaint. The other setters always repaint and rely on the
    // layer keys to avoid redrawing.
    if (radius == m_cornerRadius)
        return;
    m_cornerRadius = radius;
    update();
}

void ChessBoardWidget::setShowCoordinates(bool show)
{
    m_showCoordinates = show;
    update();
}

QSize ChessBoardWidget::sizeHint() const { return { int(std::ceil(m_size)), int(std::ceil(m_size)) }; }

QString ChessBoardWidget::piecePath(QChar letter)
{
    static const QString letters = QStringLiteral("KQRBNPkqrbnp");
    // Only the twelve FEN piece letters map to an image; any other character, including a null
    // one, gives an empty path.
    if (!letters.contains(letter) || letter.isNull())
        return {};
    // The colour comes from the letter's case and the file name from its upper-case form. For
    // example, 'n' gives bN.svg and 'Q' gives wQ.svg.
    return QStringLiteral(":/assets/pieces/vostrand/%1%2.svg")
        .arg(letter.isUpper() ? QLatin1Char('w') : QLatin1Char('b'))
        .arg(letter.toUpper());
}

QSvgRenderer* ChessBoardWidget::pieceRenderer(QChar letter)
{
    const QString path = piecePath(letter);
    return path.isEmpty() ? nullptr : PieceImages::instance().renderer(path);
}

void ChessBoardWidget::preloadPieces()
{
    // Each renderer is loaded now, so the first paint does not have to read the files.
    for (const QChar letter : QStringLiteral("KQRBNPkqrbnp"))
        PieceImages::instance().renderer(piecePath(letter));
}

void ChessBoardWidget::paintEvent(QPaintEvent*)
{
    if (m_size <= 0)
        return;
    QPainter painter(this);
    const qreal dpr = devicePixelRatioF();
    // The layers are sized in device pixels, rounded up. For example, 300 logical pixels at a
    // ratio of 1.5 gives 450.
    const int devicePixels = int(std::ceil(m_size * dpr));

    // Highlights go into a map, so a repeated square keeps its last colour and the map can be
    // compared inside the key.
    QMap<QString, zq::HighlightColor> highlightMap;
    for (const auto& h : m_highlights)
        highlightMap.insert(h.square, h.color); // a later highlight of the same square wins
    const SquaresKey squaresKey { m_size, dpr, highlightMap, m_orientation, m_showCoordinates, m_cornerRadius };
    // The square layer is rebuilt only when the size, ratio, highlights, orientation, coordinates
    // or radius differ from the last build, or when no layer exists yet.
    if (!(squaresKey == m_squaresKey) || m_squaresLayer.isNull()) {
        m_squaresLayer = QPixmap(devicePixels, devicePixels);
        m_squaresLayer.setDevicePixelRatio(dpr);
        m_squaresLayer.fill(Qt::transparent);
        QPainter layer(&m_squaresLayer);
        paintSquares(layer, highlightMap);
        layer.end();
        roundCorners(m_squaresLayer);
        m_squaresKey = squaresKey;
    }
    painter.drawPixmap(0, 0, m_squaresLayer);

    // Pieces are painted between the two layers, so arrows lie over them.
    paintPieces(painter);

    // With no arrows, the old arrow layer is simply not drawn.
    if (!m_arrows.isEmpty()) {
        const ArrowsKey arrowsKey { m_size, dpr, m_arrows, m_orientation };
        if (!(arrowsKey == m_arrowsKey) || m_arrowsLayer.isNull()) {
            m_arrowsLayer = QPixmap(devicePixels, devicePixels);
            m_arrowsLayer.setDevicePixelRatio(dpr);
            m_arrowsLayer.fill(Qt::transparent);
            QPainter layer(&m_arrowsLayer);
            paintArrows(layer);
            layer.end();
            roundCorners(m_arrowsLayer);
            m_arrowsKey = arrowsKey;
        }
        painter.drawPixmap(0, 0, m_arrowsLayer);
    }
}

void ChessBoardWidget::roundCorners(QPixmap& layer) const
{
    // A radius of zero or less leaves the corners square.
    if (m_cornerRadius <= 0)
        return;
    // A mask painted with antialiasing, not a clip path: the raster engine clips without it, and the corners
    // would come out jagged.
    QPainter painter(&layer);
    painter.setRenderHint(QPainter::Antialiasing);
    // Clear composition erases whatever the filled path covers. Filling the outside minus the
    // rounded rect therefore makes only the corners transparent.
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    QPainterPath outside;
    outside.addRect(QRectF(0, 0, m_size, m_size));
    QPainterPath inside;
    inside.addRoundedRect(QRectF(0, 0, m_size, m_size), m_cornerRadius, m_cornerRadius);
    painter.fillPath(outside - inside, Qt::black);
}

void ChessBoardWidget::paintSquares(QPainter& painter, const QMap<QString, zq::HighlightColor>& highlights) const
{
    const FixedColors colors = ZelqorinTheme::fixedColors();
    const double cell = m_size / 8;
    for (int row = 0; row < 8; ++row) {
        for (int file = 0; file < 8; ++file) {
            const QPoint at = screenCell(row, file, m_orientation);
            const QRectF rect(at.x() * cell, at.y() * cell, cell, cell);
            // A square is light when row plus file is even. So a8 (0, 0) and h1 (7, 7) are light,
            // while a1 (7, 0) is dark.
            const bool light = (row + file) % 2 == 0;
            painter.fillRect(rect, light ? colors.lightSquare : colors.darkSquare);
            const QString fileLetter(QChar(u'a' + file));
            const QString rankDigit(QChar(u'8' - row));
            // Highlights are looked up by square name, built from the file letter and rank digit,
            // such as "e4".
            if (const auto it = highlights.constFind(fileLetter + rankDigit); it != highlights.cend())
                painter.fillRect(rect, ZelqorinTheme::highlightFill(*it));
            // Coordinates follow screen position rather than board position: file letters go on
            // the bottom screen row and rank digits in the left column, whichever side faces up.
            if (m_showCoordinates && at.y() == 7)
                drawCoord(painter, fileLetter, rect, light, true);
            if (m_showCoordinates && at.x() == 0)
                drawCoord(painter, rankDigit, rect, light, false);
        }
    }
}

void ChessBoardWidget::drawCoord(
    QPainter& painter, const QString& text, const QRectF& cell, bool lightSquare, bool bottomRight) const
{
    QFont font = this->font();
    font.setWeight(QFont::Bold);
    // The text is about 22% of the cell, and never smaller than 1 px. A 40-px cell gives 9-px
    // text.
    font.setPixelSize(std::max(1, int(std::lround(0.22 * cell.width()))));
    const QFontMetricsF metrics(font);
    const double width = metrics.horizontalAdvance(text);
    const double height = metrics.height();
    // File letters sit 3 px from the cell's right edge and 2 px from its bottom. Rank digits sit 3
    // px from the left edge and 2 px from the top.
    const QPointF topLeft = bottomRight ? QPointF(cell.right() - 3 - width, cell.bottom() - 2 - height)
                                        : QPointF(cell.left() + 3, cell.top() + 2);
    painter.save();
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    const FixedColors colors = ZelqorinTheme::fixedColors();
    painter.setPen(lightSquare ? colors.lightSquareCoordinate : colors.darkSquareCoordinate);
    // drawText takes a baseline, so the ascent is added to the top edge computed above.
    painter.drawText(QPointF(topLeft.x(), topLeft.y() + metrics.ascent()), text);
    painter.restore();
}

void ChessBoardWidget::paintPieces(QPainter& painter) const
{
    // The FEN is parsed on every paint. The loops below also stop at short rows, so a malformed
    // board draws only what it has.
    const zq::Board board = zq::parseFen(m_fen);
    const double cell = m_size / 8;
    // Each piece is inset by 8% of the cell on every side. A 40-px cell gives a 33.6-px piece,
    // which is 67 device pixels at a ratio of 2.
    const double margin = 0.08 * cell;
    const double side = cell - 2 * margin;
    const qreal dpr = painter.device()->devicePixelRatioF();
    const int deviceSide = int(std::lround(side * dpr));
    for (int row = 0; row < 8 && row < board.size(); ++row) {
        for (int file = 0; file < 8 && file < board[row].size(); ++file) {
            const QString path = piecePath(board[row][file]);
            if (path.isEmpty())
                continue;
            const QPoint at = screenCell(row, file, m_orientation);
            const QRectF rect(at.x() * cell + margin, at.y() * cell + margin, side, side);
            QPixmap pixmap = PieceImages::instance().pixmap(path, deviceSide);
            // A null pixmap caused by a failed load shows the error icon at the square's centre. A
            // null pixmap for another reason, such as a zero size, draws nothing.
            if (pixmap.isNull()) {
                if (!PieceImages::instance().renderer(path))
                    drawErrorIcon(painter, rect.center());
                continue;
            }
            // With the ratio set, the device-sized pixmap covers exactly the logical piece side.
            pixmap.setDevicePixelRatio(dpr);
            // Whole device pixels keep the cached image unscaled.
            painter.drawPixmap(QPointF(std::round(rect.x() * dpr) / dpr, std::round(rect.y() * dpr) / dpr), pixmap);
        }
    }
}

void ChessBoardWidget::paintArrows(QPainter& painter) const
{
    const double cell = m_size / 8;
    painter.setRenderHint(QPainter::Antialiasing);
    for (const auto& arrow : m_arrows) {
        const auto from = readSquare(arrow.from);
        const auto to = readSquare(arrow.to);
        if (!from || !to)
            continue;
        // readSquare stores the file in x and the row in y, so the two are swapped into
        // screenCell's (row, file) order.
        const QPoint a = screenCell(from->y(), from->x(), m_orientation);
        const QPoint b = screenCell(to->y(), to->x(), m_orientation);
        const QPointF start((a.x() + 0.5) * cell, (a.y() + 0.5) * cell);
        const QPointF end((b.x() + 0.5) * cell, (b.y() + 0.5) * cell);
        const QPointF delta = end - start;
        const double distance = std::hypot(delta.x(), delta.y());
        // An arrow from a square to itself has zero length and is skipped, which also avoids
        // dividing by zero below.
        if (distance < 1)
            continue;
        const QPointF unit = delta / distance;
        // The head takes 35% of a cell, and the shaft stops at the head's base with a flat cap, so
        // the shaft never shows through the point.
        const double headLength = 0.35 * cell;
        const QPointF base = end - headLength * unit;
        const QColor color = ZelqorinTheme::arrowStroke(arrow.color);
        // The shaft is 15% of a cell wide; on a 40-px cell, that is 6 px.
        QPen pen(color, 0.15 * cell, Qt::SolidLine, Qt::FlatCap);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawLine(start, base);
        drawArrowHead(painter, end, base, unit, headLength, color);
    }
}

void ChessBoardWidget::drawArrowHead(
    QPainter& painter, QPointF tip, QPointF base, QPointF unit, double length, const QColor& color)
{
    // across is the direction turned a quarter turn. The head's base is as wide as the head is
    // long, so a 40-px cell gives a head 14 px long and 14 px wide.
    const QPointF across(-unit.y(), unit.x());
    QPainterPath head;
    head.moveTo(tip);
    head.lineTo(base + across * (length / 2));
    head.lineTo(base - across * (length / 2));
    head.closeSubpath();
    painter.fillPath(head, color);
}

} // namespace zq::ui

#include "moc_chess_board_widget.cpp"
