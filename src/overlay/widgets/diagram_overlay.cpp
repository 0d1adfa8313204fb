/*
 * Shows the payload's chess position on a centred square board and adds annotations the viewer
 * makes with the right mouse button. setPayload turns the payload into a Reading and keeps it, and
 * setSurfaceReady decides whether the board widget may be shown; until then paintEvent fills a
 * placeholder square. Every state change goes through rebuild, which pushes the position,
 * orientation and payload plus local annotations to the board, with any live drag arrow, and then
 * shows or hides it. An event filter on the board turns right presses, moves and releases into
 * highlight clicks or arrow drags.
 */
#include "overlay/widgets/diagram_overlay.h"

#include "core/constants/overlay_payload_keys.h"
#include "core/models/annotation_json_error.h"
#include "core/utils/board_interaction.h"
#include "overlay/widgets/overlay_common.h"
#include "shared/theme/zelqorin_theme.h"
#include "shared/widgets/chess_board_widget.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace zq::ui {

namespace {

    // The board side is the window's smaller dimension held within these bounds: a 1000×600 window
    // gives 600, and a 100×100 window gives 150, placed at -25,-25 so it reaches past the edges.
    constexpr int minimumSide = 150;
    constexpr int maximumSide = 800;

    // The array a payload list stands for: the array itself, or the array a JSON text decodes to.
    std::optional<nlohmann::ordered_json> annotationArray(const nlohmann::ordered_json& value)
    {
        if (value.is_array())
            return value;
        if (!value.is_string())
            return std::nullopt;
        // With no callback and exceptions off, parse returns a discarded value on malformed text
        // instead of throwing, so a bad string gives nullopt.
        auto decoded = nlohmann::ordered_json::parse(value.get_ref<const std::string&>(), nullptr, false);
        if (decoded.is_discarded() || !decoded.is_array())
            return std::nullopt;
        return decoded;
    }

    template <typename T> QList<T> readAnnotationList(const nlohmann::ordered_json& value)
    {
        // Empty both when the value is neither an array nor array text and when listFromJson
        // throws any std::exception.
        const auto array = annotationArray(value);
        if (!array)
            return {};
        try {
            return T::listFromJson(*array);
        } catch (const std::exception&) {
            return {}; // one bad element drops the whole list
        }
    }

} // namespace

DiagramOverlay::DiagramOverlay(QWidget* parent)
    : OverlayView(parent)
    , m_board(new ChessBoardWidget(this))
{
    // The board starts hidden and is watched by this view, so all its mouse handling goes through
    // eventFilter; only rebuild shows it.
    m_board->setShowCoordinates(true);
    m_board->installEventFilter(this);
    m_board->hide();
}

QList<zq::SquareHighlight> DiagramOverlay::parseHighlights(const nlohmann::ordered_json& value)
{
    return readAnnotationList<zq::SquareHighlight>(value);
}

QList<zq::ArrowAnnotation> DiagramOverlay::parseArrows(const nlohmann::ordered_json& value)
{
    return readAnnotationList<zq::ArrowAnnotation>(value);
}

DiagramOverlay::Reading DiagramOverlay::read(const nlohmann::ordered_json& payload)
{
    Reading reading;
    // A missing member reads as null through member(), so an empty payload gives no fen,
    // orientation true and empty lists.
    if (const auto& fen = member(payload, zq::PayloadKey::Diagram::fen); fen.is_string())
        reading.fen = QString::fromStdString(fen.get<std::string>());
    const auto& orientation = member(payload, zq::PayloadKey::Diagram::orientation);
    reading.orientation = orientation.is_boolean() ? orientation.get<bool>() : true;
    reading.highlights = parseHighlights(member(payload, zq::PayloadKey::Diagram::highlights));
    reading.arrows = parseArrows(member(payload, zq::PayloadKey::Diagram::arrows));
    return reading;
}

void DiagramOverlay::setPayload(const nlohmann::ordered_json& payload)
{
    Reading reading = read(payload);
    const std::optional<QString>& fen = reading.fen;
    // Absent and empty fens differ here. The same position sent with other styling keeps local
    // annotations, but a different or newly absent fen drops them and any drag in progress.
    if (fen != m_payloadFen) {
        m_localArrows.clear();
        m_localHighlights.clear();
        m_dragStart.reset();
        m_dragSquare.reset();
        m_moved = false;
        m_leftPress.reset();
    }
    m_payloadFen = fen;
    // An absent fen becomes empty, which rebuild and paintEvent treat as nothing to draw.
    m_fen = fen.value_or(QString());
    m_orientation = reading.orientation;
    m_payloadHighlights = std::move(reading.highlights);
    m_payloadArrows = std::move(reading.arrows);
    rebuild();
}

void DiagramOverlay::setSurfaceReady(bool ready)
{
    // Repeated calls with the same value do nothing; losing readiness cancels any drag so no
    // half-made arrow is left behind.
    if (ready == m_interactive)
        return;
    m_interactive = ready;
    if (!ready)
        cancelDrag();
    rebuild();
}

// Null while hidden, so callers never reach a board that still holds an earlier state.
ChessBoardWidget* DiagramOverlay::board() const { return m_board->isHidden() ? nullptr : m_board; }

QRect DiagramOverlay::boardRect() const
{
    const int side = std::clamp(std::min(width(), height()), minimumSide, maximumSide);
    return { (width() - side) / 2, (height() - side) / 2, side, side };
}

void DiagramOverlay::rebuild()
{
    // The board is shown only when both the surface is ready and a position exists.
    const bool showBoard = m_interactive && !m_fen.isEmpty();
    if (showBoard) {
        const QRect rect = boardRect();
        m_board->setBoardSize(rect.width());
        m_board->move(rect.topLeft());
        m_board->setFen(m_fen);
        m_board->setOrientation(m_orientation);
        m_board->setHighlights(m_payloadHighlights + m_localHighlights);
        auto arrows = m_payloadArrows + m_localArrows;
        // A drag still on its start square draws nothing. Once it reaches another square, a
        // preview arrow in the drag colour joins the list without being stored in m_localArrows.
        if (m_dragStart && m_dragSquare && *m_dragStart != *m_dragSquare)
            arrows.append({ *m_dragStart, *m_dragSquare, m_dragColor });
        m_board->setArrows(arrows);
    }
    // Set after the board has its state, so a newly shown board never paints a stale frame.
    m_board->setVisible(showBoard);
    update();
}

void DiagramOverlay::paintEvent(QPaintEvent*)
{
    // Paints only while a position exists and the surface is not ready; once interactive, the
    // board widget covers this area itself.
    if (m_fen.isEmpty() || m_interactive)
        return;
    QPainter painter(this);
    painter.fillRect(boardRect(), ZelqorinTheme::fixedColors().diagramPlaceholder);
}

void DiagramOverlay::resizeEvent(QResizeEvent* event)
{
    OverlayView::resizeEvent(event);
    rebuild();
}

std::optional<QString> DiagramOverlay::squareAt(QPointF pos) const
{
    // Before the board has a size there is no square to hit; positions arrive in the board's own
    // coordinates because the events come through its filter.
    const double side = m_board->boardSize();
    if (side <= 0)
        return std::nullopt;
    return zq::positionToSquare(m_orientation, pos.x(), pos.y(), side);
}

bool DiagramOverlay::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_board)
        return OverlayView::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: { // a quick second click arrives as a double click, not a press
        auto* mouse = static_cast<QMouseEvent*>(event);
        // A right press counts only when right is the sole button held, so pressing right during a
        // left drag starts no annotation.
        if (mouse->button() == Qt::RightButton && mouse->buttons() == Qt::RightButton) {
            onRightDown(mouse->position());
            return true;
        }
        if (mouse->button() == Qt::LeftButton)
            m_leftPress = mouse->position();
        return false; // left presses go on to the window, which moves by them
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Right moves are consumed only when onRightDown found a start square. A left move past
        // the platform drag distance stops the later release from counting as a click.
        if (mouse->buttons() == Qt::RightButton && m_dragStart) {
            onRightMove(mouse->position());
            return true;
        }
        if (m_leftPress && (mouse->position() - *m_leftPress).manhattanLength() >= QApplication::startDragDistance())
            m_leftPress.reset();
        return false;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Left releases always pass on; a release within the drag distance of its press clears the
        // local annotations.
        if (mouse->button() == Qt::LeftButton) {
            const bool click = m_leftPress
                && (mouse->position() - *m_leftPress).manhattanLength() < QApplication::startDragDistance();
            m_leftPress.reset();
            if (click)
                clearEphemeral();
            return false;
        }
        if (m_dragStart) {
            onRightUp(mouse->position());
            return true;
        }
        // A right release with no drag pending is still swallowed; releases of other buttons pass
        // on.
        return mouse->button() == Qt::RightButton;
    }
    case QEvent::Hide: // the board is shown again only through rebuild(), which draws the state anew
        m_dragStart.reset();
        m_dragSquare.reset();
        m_moved = false;
        m_leftPress.reset();
        return false;
    default:
        return false;
    }
}

// A press outside any square starts nothing, leaving m_dragStart empty so later moves and the
// release are ignored; the colour comes from the modifiers at press time.
void DiagramOverlay::onRightDown(QPointF pos)
{
    const auto square = squareAt(pos);
    if (!square)
        return;
    m_dragStart = square;
    m_dragSquare.reset();
    m_moved = false;
    m_dragColor = zq::arrowColorFromModifiers();
    rebuild();
}

void DiagramOverlay::onRightMove(QPointF pos)
{
    // Modifiers are read again on each move, so changing keys mid-drag recolours the preview;
    // rebuild runs only when the target square or colour really changed.
    const zq::ArrowColor color = zq::arrowColorFromModifiers();
    const auto square = squareAt(pos);
    // Moving back onto the start square or off the board keeps the last target square, and m_moved
    // stays true.
    if (square && square != m_dragStart) {
        m_moved = true;
        if (square != m_dragSquare || color != m_dragColor) {
            m_dragSquare = square;
            m_dragColor = color;
            rebuild();
        }
    } else if (color != m_dragColor) {
        m_dragColor = color;
        rebuild();
    }
}

void DiagramOverlay::onRightUp(QPointF pos)
{
    // The last square reached during the drag wins: press on e2, move through e3 to e4, release
    // anywhere, and the arrow runs e2 to e4. Pressing and releasing on e2 without leaving it
    // passes e2 to applyHighlightClick instead. The arrow's colour is read from the modifiers at
    // release.
    const QString start = *m_dragStart;
    const std::optional<QString> end = m_dragSquare ? m_dragSquare : squareAt(pos);
    m_dragStart.reset();
    m_dragSquare.reset();
    if (!m_moved || !end || *end == start)
        zq::applyHighlightClick(m_localHighlights, start);
    else
        zq::applyArrowDrag(m_localArrows, start, *end, zq::arrowColorFromModifiers());
    rebuild();
}

void DiagramOverlay::cancelDrag()
{
    // Skips the redraw when no drag is in progress.
    if (!m_dragStart && !m_dragSquare && !m_moved)
        return;
    m_dragStart.reset();
    m_dragSquare.reset();
    m_moved = false;
    rebuild();
}

void DiagramOverlay::clearEphemeral()
{
    // Skips the redraw when there is nothing local to clear.
    if (m_localArrows.isEmpty() && m_localHighlights.isEmpty())
        return;
    m_localArrows.clear();
    m_localHighlights.clear();
    rebuild();
}

} // namespace zq::ui
