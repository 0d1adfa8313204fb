/*
 * Draws one diagram card: a chess board sized to the space above a title strip, inside a rounded
 * frame, with a hidden action bar over the bottom. The constructor builds the children and wires
 * each button to the matching callback in m_actions. applyRow then fills the board and title from
 * the row, and updateBar sets the action icons and tooltips. setHovered decides whether the bar is
 * visible from both the pointer and keyboard focus, and animates the border colour; focus changes
 * on the card or its buttons call it again with the last pointer state. resizeEvent does all the
 * layout and also re-elides the title, so applyRow calls it directly.
 */
#include "features/diagrams/presentation/widgets/diagram_card_thumbnail.h"

#include "core/l10n/tr.h"
#include "core/models/arrow_annotation.h"
#include "core/models/square_highlight.h"
#include "shared/theme/color_helpers.h"
#include "shared/theme/zelqorin_theme.h"
#include "shared/widgets/chess_board_widget.h"
#include "shared/widgets/material_icons.h"

#include <QApplication>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVariantAnimation>

namespace zq::ui {

namespace {

    // Height of the title strip under the board; the board gets the height left above it.
    constexpr int kStrip = 24;
    // Height of the action bar; it is taller than the title strip, so it also covers the lower
    // edge of the board.
    constexpr int kBarHeight = 40;
    // Corner radius of the frame drawn in paintEvent.
    constexpr int kRadius = 8;

    // Any exception from the parser becomes an empty list, so an unreadable highlights or arrows
    // text shows the board without annotations instead of failing the card.
    template <typename T, typename Read> QList<T> readOrNone(const QString& text, Read read)
    {
        try {
            return read(text);
        } catch (...) {
            return {};
        }
    }

    /// The hover bar: a gradient from transparent to black at 80 % under the actions.
    class ShadeBar final : public QWidget {
    public:
        using QWidget::QWidget;

    protected:
        void paintEvent(QPaintEvent*) override
        {
            QPainter painter(this);
            QLinearGradient shade(0, 0, 0, height());
            shade.setColorAt(0, QColor(0, 0, 0, 0));
            // Alpha 204 of 255 is the 80 % black at the bottom edge.
            shade.setColorAt(1, QColor(0, 0, 0, 204));
            painter.fillRect(rect(), shade);
        }
    };

    QToolButton* makeAction(QWidget* bar, MaterialIcon icon, bool destructive, const char* name)
    {
        auto* button = new QToolButton(bar);
        button->setObjectName(QLatin1String(name));
        button->setFont(MaterialIcons::font(18));
        button->setText(QString(QChar(icon)));
        button->setCursor(Qt::PointingHandCursor);
        // Tab focus only, so a click does not take focus but the keyboard can still reach each
        // action.
        button->setFocusPolicy(Qt::TabFocus);
        button->setAutoRaise(true);
        // Destructive actions take the theme's error colour; the colour is written at 0.9 opacity
        // and also draws the focus outline.
        const QColor color = destructive ? ZelqorinTheme::currentColors().error : QColor(Qt::white);
        button->setStyleSheet(
            QStringLiteral("QToolButton { color: %1; border: none; background: transparent; padding: 2px; }"
                           "QToolButton:focus { border: 1px solid %1; border-radius: 4px; }")
                .arg(rgba(color, 0.9)));
        return button;
    }

} // namespace

// m_border starts at the theme border so the first hover animation starts from the colour already
// drawn.
DiagramCardThumbnail::DiagramCardThumbnail(db::Diagram diagram, QString lang, Actions actions, QWidget* parent)
    : QFrame(parent)
    , m_diagram(std::move(diagram))
    , m_lang(std::move(lang))
    , m_actions(std::move(actions))
    , m_border(ZelqorinTheme::currentColors().border)
{
    setObjectName(QStringLiteral("diagramCard"));
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);

    m_board = new ChessBoardWidget(this);
    m_board->setShowCoordinates(false);
    // The board ignores the mouse, so pointer events over it reach the card.
    m_board->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_title = new QLabel(this);
    // Plain text, so a title is never read as rich-text markup.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setAlignment(Qt::AlignCenter);
    QFont small = m_title->font();
    small.setPixelSize(11);
    m_title->setFont(small);
    m_title->setStyleSheet(
        QStringLiteral("color: %1; background: %2;")
            .arg(ZelqorinTheme::currentColors().secondaryText.name(), ZelqorinTheme::currentColors().surface.name()));

    m_bar = new ShadeBar(this);
    m_bar->setObjectName(QStringLiteral("diagramCardActions"));
    auto* row = new QHBoxLayout(m_bar);
    row->setContentsMargins(4, 10, 4, 2);
    row->setSpacing(2);
    row->addStretch(1);
    m_pin = makeAction(m_bar, MaterialIcons::pushPin, false, "diagramPinButton");
    m_overlay = makeAction(m_bar, MaterialIcons::visibility, false, "diagramOverlayButton");
    m_edit = makeAction(m_bar, MaterialIcons::edit, false, "diagramEditButton");
    m_delete = makeAction(m_bar, MaterialIcons::deleteIcon, true, "diagramDeleteButton");
    for (QToolButton* button : { m_pin, m_overlay, m_edit, m_delete }) {
        row->addWidget(button);
        // Each button is watched so that focus moving between buttons re-checks whether the bar
        // stays shown.
        button->installEventFilter(this);
    }
    row->addStretch(1);
    m_edit->setToolTip(zq::tr(QStringLiteral("edit"), m_lang));
    m_edit->setAccessibleName(m_edit->toolTip());
    m_delete->setToolTip(zq::tr(QStringLiteral("delete"), m_lang));
    m_delete->setAccessibleName(m_delete->toolTip());
    // Copies: an action may rebuild the grid, and with it this card.
    connect(m_pin, &QToolButton::clicked, this, [this] {
        if (auto run = m_actions.togglePin)
            run();
    });
    connect(m_overlay, &QToolButton::clicked, this, [this] {
        if (auto run = m_actions.toggleOverlay)
            run();
    });
    connect(m_edit, &QToolButton::clicked, this, [this] {
        if (auto run = m_actions.edit)
            run();
    });
    connect(m_delete, &QToolButton::clicked, this, [this] {
        if (auto run = m_actions.remove)
            run();
    });
    // The bar stays hidden until setHovered shows it.
    m_bar->hide();

    m_borderAnimation = new QVariantAnimation(this);
    m_borderAnimation->setDuration(150);
    // Each animation step stores the colour and repaints, so paintEvent draws the border at the
    // current step.
    connect(m_borderAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_border = value.value<QColor>();
        update();
    });
    // applyRow lays out and fills the board and title; updateBar then sets the action icons and
    // tooltips, which setFlags compares against.
    applyRow();
    updateBar();
}

void DiagramCardThumbnail::setDiagram(const db::Diagram& diagram)
{
    // An equal row returns early, so the board is not refilled.
    if (diagram == m_diagram)
        return;
    m_diagram = diagram;
    applyRow();
}

void DiagramCardThumbnail::setActions(Actions actions)
{
    m_actions = std::move(actions);
    updateBar();
}

void DiagramCardThumbnail::applyRow()
{
    m_board->setFen(m_diagram.fen);
    m_board->setHighlights(readOrNone<SquareHighlight>(m_diagram.highlights, &SquareHighlight::listFromJsonText));
    m_board->setArrows(readOrNone<ArrowAnnotation>(m_diagram.arrows, &ArrowAnnotation::listFromJsonText));
    m_board->setOrientation(m_diagram.orientation);
    m_title->setToolTip(m_diagram.title);
    setAccessibleName(m_diagram.title);
    // A null event runs only the layout part of resizeEvent, which re-elides the new title at the
    // current width.
    resizeEvent(nullptr);
}

void DiagramCardThumbnail::setFlags(bool shownInOverlay, bool pinned)
{
    // An empty overlay tooltip forces a rebuild of the bar even when both flags are unchanged.
    if (shownInOverlay == m_shown && pinned == m_pinned && !m_overlay->toolTip().isEmpty())
        return;
    m_shown = shownInOverlay;
    m_pinned = pinned;
    updateBar();
}

void DiagramCardThumbnail::updateBar()
{
    m_overlay->setText(QString(QChar(m_shown ? MaterialIcons::visibilityOff : MaterialIcons::visibility)));
    m_overlay->setToolTip(zq::tr(m_shown ? QStringLiteral("hide_overlay") : QStringLiteral("show_overlay"), m_lang));
    m_overlay->setAccessibleName(m_overlay->toolTip());
    // The pin button always exists but is shown only when a togglePin action was given.
    m_pin->setVisible(static_cast<bool>(m_actions.togglePin));
    // Pinned shows the filled glyph as text with the icon removed; unpinned clears the text and
    // shows an outlined 18-pixel icon drawn at the button's device pixel ratio, so only one of the
    // two is visible at a time.
    if (m_pinned) {
        m_pin->setIcon(QIcon());
        m_pin->setText(QString(QChar(MaterialIcons::pushPin)));
    } else {
        m_pin->setText(QString());
        m_pin->setIconSize(QSize(18, 18));
        m_pin->setIcon(QIcon(MaterialIcons::outlinedPixmap(
            MaterialIcons::pushPin, 18, QColor(255, 255, 255, 230), m_pin->devicePixelRatioF())));
    }
    m_pin->setToolTip(zq::tr(m_pinned ? QStringLiteral("unpin_favorite") : QStringLiteral("pin_favorite"), m_lang));
    m_pin->setAccessibleName(m_pin->toolTip());
}

void DiagramCardThumbnail::setHovered(bool hovered)
{
    // Focus on the card or any of its children keeps the bar shown, so keyboard users reach the
    // actions without the pointer.
    const bool keyboard = isAncestorOf(QApplication::focusWidget()) || hasFocus();
    const bool show = hovered || keyboard;
    m_hovered = hovered;
    m_bar->setVisible(show);
    // Raised so the bar is drawn above the board and title.
    if (show)
        m_bar->raise();
    const ThemeColors colors = ZelqorinTheme::currentColors();
    // The border follows the pointer only: accent at 30 % opacity while hovered, the plain theme
    // border otherwise.
    QColor target = hovered ? colors.accent : colors.border;
    if (hovered)
        target.setAlphaF(0.3);
    // Restarting from m_border, the colour currently drawn, lets a reversal midway continue
    // smoothly instead of jumping.
    m_borderAnimation->stop();
    m_borderAnimation->setStartValue(m_border);
    m_borderAnimation->setEndValue(target);
    m_borderAnimation->start();
}

void DiagramCardThumbnail::enterEvent(QEnterEvent* event)
{
    QFrame::enterEvent(event);
    setHovered(true);
}

void DiagramCardThumbnail::leaveEvent(QEvent* event)
{
    QFrame::leaveEvent(event);
    setHovered(false);
}

void DiagramCardThumbnail::focusInEvent(QFocusEvent* event)
{
    QFrame::focusInEvent(event);
    // Re-evaluates with the last pointer state, so gaining focus shows the bar without changing
    // the border.
    setHovered(m_hovered);
}

bool DiagramCardThumbnail::eventFilter(QObject* watched, QEvent* event)
{
    // Queued so setHovered runs after the focus change has been handled, when focusWidget()
    // reports the new owner; focus leaving the card's buttons then hides the bar unless the
    // pointer is still over it.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
        QMetaObject::invokeMethod(
            this, [this] { setHovered(m_hovered); }, Qt::QueuedConnection);
    return QFrame::eventFilter(watched, event);
}

void DiagramCardThumbnail::resizeEvent(QResizeEvent* event)
{
    if (event)
        QFrame::resizeEvent(event);
    // Layout example: a 160 x 200 card gives inner 158 and 174 pixels above the strip, so the
    // board side is 158, placed at x 1 and y 1 + (174 - 158) / 2 = 9; the title sits at y 175 and
    // the bar at y 159. qMax keeps the side at least 1 on tiny cards.
    const int inner = width() - 2;
    const int side = qMax(1, qMin(inner, height() - kStrip - 2));
    m_board->setBoardSize(side);
    m_board->move(1 + (inner - side) / 2, 1 + (height() - kStrip - 2 - side) / 2);
    m_title->setGeometry(1, height() - kStrip - 1, inner, kStrip);
    // Elided with 4 pixels of room on each side of the strip.
    m_title->setText(m_title->fontMetrics().elidedText(m_diagram.title, Qt::ElideRight, inner - 8));
    m_bar->setGeometry(1, height() - kBarHeight - 1, inner, kBarHeight);
}

void DiagramCardThumbnail::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath frame;
    // Inset by half a pixel so the 1-pixel pen lies on pixel centres inside the widget rather than
    // half clipped at its edge.
    frame.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    painter.fillPath(frame, ZelqorinTheme::currentColors().surface);
    painter.setPen(QPen(m_border, 1));
    painter.drawPath(frame);
}

} // namespace zq::ui

#include "moc_diagram_card_thumbnail.cpp"
