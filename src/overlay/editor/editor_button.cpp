/*
 * Draws the editor's small buttons itself: a box whose fill and border depend on the kind and on
 * the active and hover states, then either a piece image or a Material icon, then a dotted focus
 * ring. The size, colors and glyph size all follow from the kind. Piece buttons are named by an
 * accessible name alone; the others use their tooltip as both tip and accessible name. Hover,
 * active and enabled changes only repaint or switch the cursor.
 */
#include "overlay/editor/editor_button.h"

#include "shared/theme/color_helpers.h"
#include "shared/theme/zelqorin_theme.h"
#include "shared/widgets/chess_board_widget.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionFocusRect>
#include <QSvgRenderer>

namespace zq::ui {

QSvgRenderer* editorPieceRenderer(const QString& letter)
{
    // The board's own renderers, so each image is parsed once for the process; one that cannot be read
    // draws nothing.
    if (QSvgRenderer* renderer = ChessBoardWidget::pieceRenderer(letter.at(0)))
        return renderer;
    // The fallback makes the answer never null, so callers render without checking.
    static QSvgRenderer nothing;
    return &nothing;
}

EditorButton::EditorButton(Kind kind, MaterialIcon icon, const QString& tooltip, QWidget* parent)
    : QAbstractButton(parent)
    , m_kind(kind)
    , m_icon(icon)
{
    // init sizes the button from sizeHint, which reads m_kind; the member initialisers have set it
    // by then.
    init();
    setTip(tooltip);
}

EditorButton::EditorButton(const QString& pieceLetter, const QString& accessibleName, QWidget* parent)
    : QAbstractButton(parent)
    , m_kind(Kind::piece)
    , m_piece(pieceLetter)
{
    init();
    setAccessibleName(accessibleName);
}

void EditorButton::init()
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    // Sized once here; sizeHint depends on the kind alone, which never changes.
    resize(sizeHint());
}

void EditorButton::setTip(const QString& tooltip)
{
    setToolTip(tooltip);
    setAccessibleName(tooltip);
}

void EditorButton::setActive(bool active)
{
    // An unchanged state skips the repaint.
    if (active == m_active)
        return;
    m_active = active;
    update();
}

QSize EditorButton::sizeHint() const
{
    switch (m_kind) {
    case Kind::command:
        return { 36, 36 };
    case Kind::mode:
        return { 34, 34 };
    case Kind::titleBar:
    case Kind::titleBarClose:
        return { 40, 32 };
    case Kind::piece:
        break;
    }
    // Piece buttons are 30 by 30.
    return { 30, 30 };
}

QColor EditorButton::backgroundColor() const
{
    const ThemeColors c = ZelqorinTheme::colors(true);
    switch (m_kind) {
    case Kind::command:
        return isEnabled() ? withAlpha(c.accent, 0.1) : QColor(Qt::transparent);
    case Kind::mode:
        return m_active ? withAlpha(c.accent, 0.18) : QColor(Qt::transparent);
    case Kind::piece:
        if (m_active)
            return withAlpha(c.accent, 0.25);
        // An inactive piece with a lower-case letter gets a faint white backing; an upper-case one
        // none.
        return m_piece.at(0).isLower() ? withAlpha(Qt::white, 0.08) : QColor(Qt::transparent);
    case Kind::titleBar:
        return m_hovered ? withAlpha(Qt::white, 0.06) : QColor(Qt::transparent);
    case Kind::titleBarClose:
        // The close button's hover fill is the dark palette's error color regardless of what
        // colors(true) gives.
        return m_hovered ? ZelqorinTheme::colors(ThemeBrightness::Dark).error : QColor(Qt::transparent);
    }
    return Qt::transparent;
}

QColor EditorButton::iconColor() const
{
    const ThemeColors c = ZelqorinTheme::colors(true);
    switch (m_kind) {
    case Kind::command:
        return isEnabled() ? c.accent : withAlpha(c.muted, 0.5);
    case Kind::mode:
        return m_active ? c.lightAccent : c.muted;
    case Kind::titleBarClose:
        return m_hovered ? QColor(Qt::white) : c.secondaryText;
    case Kind::titleBar:
        return c.secondaryText;
    case Kind::piece:
        break;
    }
    // Reached for piece buttons, whose paint path never uses an icon color.
    return c.onSurface;
}

void EditorButton::paintEvent(QPaintEvent*)
{
    const ThemeColors c = ZelqorinTheme::colors(true);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in, so a 1-px border is centred on whole pixels rather than blurred across two.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const bool titleBar = m_kind == Kind::titleBar || m_kind == Kind::titleBarClose;
    // Title-bar buttons have square corners; every other kind rounds at 6.
    const qreal radius = titleBar ? 0 : 6;
    painter.setBrush(backgroundColor());
    QPen border(Qt::NoPen);
    if (m_kind == Kind::mode)
        border = QPen(m_active ? c.accent : c.border, 1);
    else if (m_kind == Kind::piece && m_active)
        border = QPen(c.accent, 1);
    painter.setPen(border);
    painter.drawRoundedRect(box, radius, radius);

    if (m_kind == Kind::piece) {
        // The image fills all but 6% of the width on each side: a 30-px button leaves 1.8 px.
        const qreal inset = width() * 0.06;
        editorPieceRenderer(m_piece)->render(&painter, QRectF(rect()).adjusted(inset, inset, -inset, -inset));
    } else {
        // Glyph sizes: 20 for commands, 16 for title-bar buttons, 18 for modes.
        const qreal glyph = m_kind == Kind::command ? 20 : (titleBar ? 16 : 18);
        MaterialIcons::paint(painter, QRectF(rect()), m_icon, glyph, iconColor());
    }
    // Drawn last, so the ring sits above the icon, a further pixel inside the border.
    if (hasFocus()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(c.lightAccent, 1.5, Qt::DotLine));
        painter.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), radius, radius);
    }
}

void EditorButton::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    // The hover flag feeds only the title-bar colors; other kinds repaint unchanged.
    m_hovered = true;
    update();
}

void EditorButton::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    m_hovered = false;
    update();
}

void EditorButton::changeEvent(QEvent* event)
{
    QAbstractButton::changeEvent(event);
    // Disabled buttons show the arrow cursor; enabling brings back the pointing hand.
    if (event->type() == QEvent::EnabledChange)
        setCursor(isEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

} // namespace zq::ui

#include "moc_editor_button.cpp"
