#pragma once

#include "overlay/widgets/overlay_view.h"

#include "core/models/arrow_annotation.h"
#include "core/models/square_highlight.h"

#include <QList>
#include <QString>

#include <optional>

namespace zq::ui {

class ChessBoardWidget;

/// The "diagram" overlay: a square board of the payload's position, highlights and arrows, plus temporary
/// highlights (right click) and arrows (right drag) that live only here and vanish with a left click on the
/// board or a payload with another "fen". Left-button events are never accepted, so the window can still be
/// dragged by them; a left press released within the drag distance counts as a click.
class DiagramOverlay : public OverlayView {
public:
    explicit DiagramOverlay(QWidget* parent = nullptr);

    void setPayload(const nlohmann::ordered_json& payload) override;
    /// Until the surface is ready the board's square shows only its background colour and takes no input.
    void setSurfaceReady(bool ready) override;

    /// The board shown, or null while nothing is drawn (no position, or surface not ready).
    ChessBoardWidget* board() const;
    QList<zq::SquareHighlight> localHighlights() const { return m_localHighlights; }
    QList<zq::ArrowAnnotation> localArrows() const { return m_localArrows; }

    /// A JSON text of an array, or an array, of annotation objects; anything else, or any element that does
    /// not read, gives an empty list.
    static QList<zq::SquareHighlight> parseHighlights(const nlohmann::ordered_json& value);
    static QList<zq::ArrowAnnotation> parseArrows(const nlohmann::ordered_json& value);

    /// What a payload draws: "fen" (none when it is not a text), "orientation" (true unless a boolean says
    /// otherwise), "highlights" and "arrows" (as parseHighlights and parseArrows read them).
    struct Reading {
        std::optional<QString> fen;
        bool orientation = true;
        QList<zq::SquareHighlight> highlights;
        QList<zq::ArrowAnnotation> arrows;
    };
    static Reading read(const nlohmann::ordered_json& payload);

    /// Background of the board's square while the surface is not ready.

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onRightDown(QPointF pos);
    void onRightMove(QPointF pos);
    void onRightUp(QPointF pos);
    void cancelDrag();
    void clearEphemeral();
    void rebuild();
    QRect boardRect() const;
    std::optional<QString> squareAt(QPointF pos) const;

    ChessBoardWidget* m_board = nullptr;

    QString m_fen;
    std::optional<QString> m_payloadFen; // as sent, to tell a new position from a restyled one
    bool m_orientation = true;
    QList<zq::SquareHighlight> m_payloadHighlights;
    QList<zq::ArrowAnnotation> m_payloadArrows;
    bool m_interactive = false;

    QList<zq::ArrowAnnotation> m_localArrows;
    QList<zq::SquareHighlight> m_localHighlights;
    std::optional<QString> m_dragStart;
    std::optional<QString> m_dragSquare;
    bool m_moved = false;
    zq::ArrowColor m_dragColor = zq::ArrowColor::green;
    std::optional<QPointF> m_leftPress;
};

} // namespace zq::ui
