#pragma once

#include "core/models/arrow_annotation.h"
#include "core/models/square_highlight.h"
#include "core/utils/board_interaction.h"

#include <QList>
#include <QMap>
#include <QPixmap>
#include <QString>
#include <QWidget>

class QSvgRenderer;

namespace zq::ui {

/// The modifier keys as the toolkit sees them; the boards' fallback when the platform layer installs no
/// desktop key state (see zq::setModifierStateProvider).
zq::ModifierKeys toolkitModifierKeys();

/// Draws one chess position as a square of boardSize() logical pixels: squares, highlights, optional file and
/// rank labels, pieces (":/assets/pieces/vostrand/wK.svg" ...) and arrows, with white or black at the bottom.
/// It has no input handling; owners put their pointer handling around it and map points with
/// zq::positionToSquare. Malformed input is drawn as far as it can be read, never an error.
class ChessBoardWidget : public QWidget {
    Q_OBJECT
public:
    explicit ChessBoardWidget(QWidget* parent = nullptr);

    /// Only the piece-placement field is read (zq::parseFen).
    void setFen(const QString& fen);
    void setHighlights(const QList<zq::SquareHighlight>& highlights);
    void setArrows(const QList<zq::ArrowAnnotation>& arrows);
    /// The board side in logical pixels; the widget takes it as its fixed size.
    void setBoardSize(double side);
    /// true: white at the bottom.
    void setOrientation(bool whiteAtBottom);
    void setShowCoordinates(bool show);
    /// Corners rounded to this radius in logical pixels (0, the default: square corners); what lies outside
    /// them is left to the background.
    void setCornerRadius(double radius);

    QString fen() const { return m_fen; }
    QList<zq::SquareHighlight> highlights() const { return m_highlights; }
    QList<zq::ArrowAnnotation> arrows() const { return m_arrows; }
    double boardSize() const { return m_size; }
    bool orientation() const { return m_orientation; }
    bool showCoordinates() const { return m_showCoordinates; }
    double cornerRadius() const { return m_cornerRadius; }

    QSize sizeHint() const override;

    /// Resource path of a piece letter's image ("K" -> ":/assets/pieces/vostrand/wK.svg"), empty for a
    /// non-piece.
    static QString piecePath(QChar letter);
    /// Loads the twelve piece images now, so the first board draws without waiting on them.
    static void preloadPieces();
    /// The process's one renderer of a piece letter's image, which every board draws from; null for a
    /// non-piece or an image that cannot be read (logged once).
    static QSvgRenderer* pieceRenderer(QChar letter);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintSquares(QPainter& painter, const QMap<QString, zq::HighlightColor>& highlights) const;
    void paintPieces(QPainter& painter) const;
    void paintArrows(QPainter& painter) const;
    void drawCoord(
        QPainter& painter, const QString& text, const QRectF& cell, bool lightSquare, bool bottomRight) const;
    static void drawArrowHead(
        QPainter& painter, QPointF tip, QPointF base, QPointF unit, double length, const QColor& color);
    void roundCorners(QPixmap& layer) const;

    QString m_fen;
    QList<zq::SquareHighlight> m_highlights;
    QList<zq::ArrowAnnotation> m_arrows;
    double m_size = 400;
    bool m_orientation = true;
    bool m_showCoordinates = false;
    double m_cornerRadius = 0;

    // Layers kept between paints; rebuilt only when what they show changes.
    struct SquaresKey {
        double size = -1;
        qreal dpr = 0;
        QMap<QString, zq::HighlightColor> highlights;
        bool orientation = true;
        bool coordinates = false;
        double cornerRadius = 0;
        bool operator==(const SquaresKey&) const = default;
    };
    struct ArrowsKey {
        double size = -1;
        qreal dpr = 0;
        QList<zq::ArrowAnnotation> arrows;
        bool orientation = true;
        bool operator==(const ArrowsKey&) const = default;
    };
    mutable SquaresKey m_squaresKey;
    mutable QPixmap m_squaresLayer;
    mutable ArrowsKey m_arrowsKey;
    mutable QPixmap m_arrowsLayer;
};

} // namespace zq::ui
