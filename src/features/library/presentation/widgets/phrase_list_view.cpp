/*
 * Implements the phrase list as a QListView over a VectorListModel of the phrases. A Delegate
 * wraps each phrase to at most three lines and caches that layout per phrase id. A floating row of
 * action buttons fades in over the active row. A drag is run by hand from the row's handle and
 * only reports reorder(from, to) to the owner, which is expected to hand back the new order
 * through setPhrases. The active row is the hovered one, or else the current row while the list or
 * its buttons hold the keyboard focus. updateActive recomputes it after hover, focus, current-row
 * and data changes, then refreshes, places and fades the buttons.
 */
#include "features/library/presentation/widgets/phrase_list_view.h"

#include "core/l10n/tr.h"
#include "features/library/presentation/widgets/phrase_list_accessible.h"
#include "shared/theme/zelqorin_theme.h"
#include "shared/widgets/mini_icon_button.h"
#include "shared/widgets/vector_list_model.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QToolButton>
#include <QVariantAnimation>

namespace zq::ui {

namespace {

    constexpr int kPadding = 10;
    constexpr int kHandleWidth = 26;
    constexpr int kMaxLines = 3;
    constexpr int kButtonSize = 28;
    constexpr int kButtonGap = 4;
    // The room kept clear right of the text for four buttons: 4 × 28 + 3 × 4 + 8 = 132 pixels.
    constexpr int kActionsWidth = 4 * kButtonSize + 3 * kButtonGap + 8;
    // The glyph drawn in each row's handle column.
    const QString kHandle = QStringLiteral("\u283F");

    /// The lines `text` takes in `width`, line breaks kept, at most `maxLines`; the last one is cut with an
    /// ellipsis when the text goes on.
    QStringList layoutLines(const QString& text, const QFont& font, int width, int maxLines)
    {
        QStringList lines;
        const QFontMetrics metrics(font);
        // Splitting on line breaks first keeps explicit breaks as line starts.
        const QStringList paragraphs = text.split(QLatin1Char('\n'));
        // Layout stops as soon as maxLines lines are filled.
        for (int p = 0; p < paragraphs.size() && lines.size() < maxLines; ++p) {
            QTextLayout layout(paragraphs[p], font);
            QTextOption option;
            // A word too long for the width breaks anywhere rather than running past it.
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            layout.setTextOption(option);
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(width);
                // The last allowed line takes all the remaining text, not just what QTextLine
                // would fit.
                if (lines.size() == maxLines - 1) {
                    // The rest starts in paragraph p at this line's offset, and any later
                    // paragraphs are joined on with spaces. With paragraphs "a", "b", "c", "d" and
                    // three lines, the third line is built from "c d".
                    const QString rest = paragraphs.mid(p).join(QLatin1Char(' ')).mid(line.textStart());
                    const bool more
                        = line.textStart() + line.textLength() < paragraphs[p].size() || p + 1 < paragraphs.size();
                    // When more text follows, an ellipsis is appended and the line is elided from
                    // the right to the width; text that still fits keeps the appended ellipsis.
                    lines.append(more ? metrics.elidedText(rest + QStringLiteral("\u2026"), Qt::ElideRight, width)
                                      : paragraphs[p].mid(line.textStart()));
                    break;
                }
                lines.append(paragraphs[p].mid(line.textStart(), line.textLength()));
            }
            layout.endLayout();
            if (paragraphs[p].isEmpty() && lines.size() < maxLines)
                lines.append(QString());
        }
        // Empty text still yields one line, so every row is at least one line tall.
        if (lines.isEmpty())
            lines.append(QString());
        return lines;
    }

} // namespace

class PhraseListView::Delegate final : public QStyledItemDelegate {
public:
    explicit Delegate(PhraseListView* view)
        : QStyledItemDelegate(view)
        , m_view(view)
    {
    }

    // The height is the padding on both sides plus one line spacing per line: two lines at a
    // spacing of 18 give 2 × 10 + 2 × 18 = 56.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const int lines = static_cast<int>(linesOf(index, option.font).size());
        return { textWidth(), 2 * kPadding + lines * QFontMetrics(option.font).lineSpacing() };
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const ThemeColors colors = ZelqorinTheme::currentColors();
        // Rows are matched to the hover by phrase id (UserRole), not by row.
        const bool hovered = m_view->m_hoveredId && index.data(Qt::UserRole).toLongLong() == *m_view->m_hoveredId;
        // The dragged row stays as a faint placeholder at 0.25 opacity, while paintEvent draws the
        // lifted copy.
        const bool dragged = m_view->isDragging() && index.row() == m_view->m_dragRow;
        paintRow(*painter, option.rect, option.font, index, hovered, colors, dragged ? 0.25 : 1.0);
        // The dotted focus frame shows only while the list itself holds the focus.
        if (option.state & QStyle::State_HasFocus && m_view->hasFocus()) {
            painter->save();
            painter->setPen(QPen(colors.accent, 1, Qt::DotLine));
            painter->drawRect(option.rect.adjusted(1, 1, -2, -2));
            painter->restore();
        }
    }

    // Shared by paint and by the drag image, which paints a row into a pixmap.
    void paintRow(QPainter& painter, const QRect& rect, const QFont& font, const QModelIndex& index, bool hovered,
        const ThemeColors& colors, qreal opacity) const
    {
        painter.save();
        painter.setOpacity(opacity);
        painter.setPen(colors.border);
        painter.drawLine(rect.bottomLeft(), rect.bottomRight());
        const QFontMetrics metrics(font);
        QRect handle = handleRect(rect);
        // The handle is one line tall, so its glyph sits beside the first line of text.
        handle.setHeight(metrics.lineSpacing());
        painter.setPen(hovered ? colors.accent : colors.muted);
        painter.setFont(font);
        painter.drawText(handle, Qt::AlignCenter, kHandle);
        painter.setPen(hovered ? colors.onSurface : colors.secondaryText);
        int y = rect.top() + kPadding;
        for (const QString& line : linesOf(index, font)) {
            // The text starts past the handle column plus 6 pixels, the same amounts textWidth
            // subtracts.
            painter.drawText(QRect(rect.left() + kHandleWidth + 6, y, textWidth(), metrics.lineSpacing()),
                Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, line);
            y += metrics.lineSpacing();
        }
        painter.restore();
    }

    // For a 400-pixel viewport this gives 400 − 26 − 6 − 132 = 236; any viewport narrower than 204
    // pixels gets the floor of 40.
    int textWidth() const { return qMax(40, m_view->viewport()->width() - kHandleWidth - 6 - kActionsWidth); }

    QStringList linesOf(const QModelIndex& index, const QFont& font) const
    {
        const qint64 id = index.data(Qt::UserRole).toLongLong();
        const QString content = index.data(Qt::DisplayRole).toString();
        const int width = textWidth();
        auto cached = m_lines.constFind(id);
        // A cached layout is reused only while both the width and the text are unchanged, so a
        // resize or an edit lays the phrase out again.
        if (cached != m_lines.constEnd() && cached->width == width && cached->content == content)
            return cached->lines;
        const QStringList lines = layoutLines(content, font, width, kMaxLines);
        m_lines.insert(id, { width, content, lines });
        return lines;
    }

private:
    struct Lines {
        int width;
        QString content;
        QStringList lines;
    };
    PhraseListView* m_view;
    // Mutable because sizeHint and paint are const but fill the cache.
    mutable QHash<qint64, Lines> m_lines;
};

PhraseListView::PhraseListView(QString lang, Actions actions, QWidget* parent)
    : QListView(parent)
    , m_lang(std::move(lang))
    , m_actions(std::move(actions))
{
    // Before the name below announces the list (Qt keeps the first interface made for it).
    exposePhraseListToAssistiveTools();
    setObjectName(QStringLiteral("phraseList"));
    setAccessibleName(zq::tr(QStringLiteral("phrases"), m_lang));
    m_model = new VectorListModel<db::Phrase>(
        m_phrases,
        [](const db::Phrase& phrase, int role) -> QVariant {
            // UserRole carries the id that the delegate, the hover and the current-row restore all
            // match on.
            if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
                return phrase.content;
            if (role == Qt::UserRole)
                return phrase.id;
            return {};
        },
        this);
    m_delegate = new Delegate(this);
    setModel(m_model);
    setItemDelegate(m_delegate);
    // Nothing is ever selected; the current index serves only keyboard focus and Ctrl+Up/Down.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Qt's own drag stays off, because the handle drag is run through the mouse events below.
    setDragEnabled(false);
    // Tracking delivers moves with no button held, which is how hover is detected.
    setMouseTracking(true);
    // Rows differ in height, from one line to three.
    setUniformItemSizes(false);
    setResizeMode(QListView::Adjust);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFrameShape(QFrame::NoFrame);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QListView { background: transparent; }"));

    // The group is a child of the viewport so it shares the rows' coordinates; placeActions moves
    // it over the active row.
    m_actionGroup = new QWidget(viewport());
    // Exposed right after the group is created, before any other interface can be made for it.
    exposePhraseActionsToAssistiveTools(this, m_actionGroup);
    m_actionGroup->setObjectName(QStringLiteral("phraseActions"));
    auto* row = new QHBoxLayout(m_actionGroup);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kButtonGap);
    // The pointer to an Actions member lets each button call its own callback through one lambda.
    auto makeButton = [&](MaterialIcon icon, const char* name,
                          std::function<void(const db::Phrase&)> PhraseListView::Actions::*action) {
        auto* button = new MiniIconButton(
            icon,
            [this, action] {
                // The phrase is looked up again at click time, and a copy is passed, so a callback
                // that replaces the list leaves no dangling reference.
                if (!m_activeId)
                    return;
                const db::Phrase* phrase = phraseById(*m_activeId);
                if (phrase && m_actions.*action) {
                    const db::Phrase copy = *phrase;
                    (m_actions.*action)(copy);
                }
            },
            kButtonSize, 16);
        button->setObjectName(QLatin1String(name));
        // Filtering both the wrapper and the inner button lets eventFilter see focus leaving and
        // the pointer leaving either of them.
        button->installEventFilter(this);
        button->button()->installEventFilter(this);
        row->addWidget(button);
        return button;
    };
    m_pin = makeButton(MaterialIcons::pushPin, "phrasePinButton", &Actions::togglePin);
    m_message = makeButton(MaterialIcons::send, "phraseMessageButton", &Actions::useOrHide);
    m_edit = makeButton(MaterialIcons::edit, "phraseEditButton", &Actions::edit);
    m_edit->setTooltip(zq::tr(QStringLiteral("edit"), m_lang));
    m_delete = makeButton(MaterialIcons::deleteIcon, "phraseDeleteButton", &Actions::remove);
    m_delete->setTooltip(zq::tr(QStringLiteral("delete"), m_lang));
    m_actionGroup->adjustSize();
    // The group starts hidden at opacity 0 until a row becomes active.
    m_actionGroup->hide();

    auto* effect = new QGraphicsOpacityEffect(m_actionGroup);
    effect->setOpacity(0);
    m_actionGroup->setGraphicsEffect(effect);
    m_fade = new QVariantAnimation(this);
    m_fade->setDuration(150);
    connect(m_fade, &QVariantAnimation::valueChanged, this,
        [effect](const QVariant& v) { effect->setOpacity(v.toReal()); });
    // Hidden only once a fade-out reaches 0. The accessible tree also drops the tool bar once it
    // is hidden.
    connect(m_fade, &QVariantAnimation::finished, this, [this, effect] {
        if (effect->opacity() <= 0)
            m_actionGroup->hide();
    });

    // The lift goes from 0 to 4 over 200 ms; m_elevation sets how many shadow rings paintEvent
    // draws.
    m_lift = new QVariantAnimation(this);
    m_lift->setDuration(200);
    m_lift->setStartValue(0.0);
    m_lift->setEndValue(4.0);
    connect(m_lift, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_elevation = v.toReal();
        viewport()->update();
    });
}

PhraseListView::~PhraseListView() = default;

void PhraseListView::setPhrases(std::vector<db::Phrase> phrases)
{
    // Equal data returns early, so an unchanged list neither resets the model nor loses the scroll
    // position or the current row.
    if (phrases == m_phrases)
        return;
    // A drag in progress is cancelled, because its row number may not survive the new data.
    if (m_dragRow >= 0)
        endDrag(false, {});
    // The current row's id, -1 for none (ids are positive): an optional here made mingw's GCC warn that its
    // value may be read uninitialised after the reset below (GCC bug 80635).
    const qint64 current = currentIndex().isValid() ? currentIndex().data(Qt::UserRole).toLongLong() : -1;
    m_model->reset([&] { m_phrases = std::move(phrases); });
    // The current row is restored by id: if phrase 7 moves from row 2 to row 0, row 0 becomes
    // current.
    if (current >= 0 && rowOf(current) >= 0)
        setCurrentIndex(m_model->index(rowOf(current)));
    // A hovered phrase that is gone is forgotten.
    if (m_hoveredId && rowOf(*m_hoveredId) < 0)
        m_hoveredId.reset();
    updateActive();
}

// The pointer points into m_phrases and stays valid only until the next setPhrases.
const db::Phrase* PhraseListView::phraseById(qint64 id) const
{
    for (const auto& phrase : m_phrases)
        if (phrase.id == id)
            return &phrase;
    return nullptr;
}

int PhraseListView::rowOf(qint64 id) const
{
    for (std::size_t i = 0; i < m_phrases.size(); ++i)
        if (m_phrases[i].id == id)
            return static_cast<int>(i);
    return -1;
}

QRect PhraseListView::handleRect(const QRect& row)
{
    // The handle column is inset by the padding at the top and bottom: a row at y 100 with height
    // 56 gives a handle at y 110, 36 pixels tall.
    return { row.left(), row.top() + kPadding, kHandleWidth, row.height() - 2 * kPadding };
}

void PhraseListView::setHovered(std::optional<qint64> id)
{
    if (id == m_hoveredId)
        return;
    m_hoveredId = id;
    viewport()->update();
    updateActive();
}

void PhraseListView::updateActive()
{
    std::optional<qint64> active = m_hoveredId;
    // The buttons also count as the list for keyboard purposes, so tabbing onto them keeps their
    // row active.
    const bool keyboard = hasFocus() || m_actionGroup->isAncestorOf(QApplication::focusWidget());
    // Hover wins over the current row.
    if (!active && keyboard && currentIndex().isValid())
        active = currentIndex().data(Qt::UserRole).toLongLong();
    // An id whose phrase is missing counts as no active row.
    if (active && !phraseById(*active))
        active.reset();
    const bool was = m_activeId.has_value();
    m_activeId = active;
    if (m_activeId) {
        refreshActions();
        placeActions();
        // The group fades in only when a row becomes active or the group was hidden; moving
        // between rows just refreshes the buttons and moves them.
        if (!was || !m_actionGroup->isVisible()) {
            m_actionGroup->show();
            m_actionGroup->raise();
            m_fade->stop();
            m_fade->setStartValue(static_cast<QGraphicsOpacityEffect*>(m_actionGroup->graphicsEffect())->opacity());
            m_fade->setEndValue(1.0);
            m_fade->start();
        }
    } else if (was) {
        m_fade->stop();
        m_fade->setStartValue(static_cast<QGraphicsOpacityEffect*>(m_actionGroup->graphicsEffect())->opacity());
        m_fade->setEndValue(0.0);
        m_fade->start();
    }
}

void PhraseListView::refreshActions()
{
    if (!m_activeId)
        return;
    const db::Phrase* phrase = phraseById(*m_activeId);
    if (!phrase)
        return;
    const bool pinned = m_actions.isPinned && m_actions.isPinned(*phrase);
    m_pin->setIcon(MaterialIcons::pushPin, !pinned);
    m_pin->setTooltip(zq::tr(pinned ? QStringLiteral("unpin_favorite") : QStringLiteral("pin_favorite"), m_lang));
    const bool shown = m_actions.isShown && m_actions.isShown(*phrase);
    m_message->setIcon(shown ? MaterialIcons::visibilityOff : MaterialIcons::send);
    m_message->setTooltip(zq::tr(shown ? QStringLiteral("hide_overlay") : QStringLiteral("use_in_message"), m_lang));
    // With no togglePin callback the pin button is hidden, just as rowActions leaves the pin
    // action out.
    m_pin->setVisible(static_cast<bool>(m_actions.togglePin));
}

QList<PhraseListView::RowAction> PhraseListView::rowActions(int row) const
{
    // A row out of range gives no actions.
    if (row < 0 || row >= static_cast<int>(m_phrases.size()))
        return {};
    const db::Phrase& phrase = m_phrases[static_cast<std::size_t>(row)];
    // Each action keeps only a weak pointer and the phrase id, so it does nothing once the view is
    // gone and acts on that phrase even after rows have moved.
    QPointer<const PhraseListView> self(this);
    const auto run = [self, id = phrase.id](std::function<void(const db::Phrase&)> Actions::*action) {
        return [self, id, action] {
            const db::Phrase* current = self ? self->phraseById(id) : nullptr;
            if (current && self->m_actions.*action) {
                const db::Phrase copy = *current;
                (self->m_actions.*action)(copy);
            }
        };
    };
    QList<RowAction> out;
    // The order is pin (only when togglePin is set), then use or hide, edit and delete: three or
    // four actions.
    if (m_actions.togglePin) {
        const bool pinned = m_actions.isPinned && m_actions.isPinned(phrase);
        out.append({ zq::tr(pinned ? QStringLiteral("unpin_favorite") : QStringLiteral("pin_favorite"), m_lang),
            run(&Actions::togglePin) });
    }
    const bool shown = m_actions.isShown && m_actions.isShown(phrase);
    out.append({ zq::tr(shown ? QStringLiteral("hide_overlay") : QStringLiteral("use_in_message"), m_lang),
        run(&Actions::useOrHide) });
    out.append({ zq::tr(QStringLiteral("edit"), m_lang), run(&Actions::edit) });
    out.append({ zq::tr(QStringLiteral("delete"), m_lang), run(&Actions::remove) });
    return out;
}

void PhraseListView::placeActions()
{
    if (!m_activeId)
        return;
    const int row = rowOf(*m_activeId);
    if (row < 0)
        return;
    const QRect rect = visualRect(m_model->index(row));
    m_actionGroup->adjustSize();
    // The group sits right-aligned 4 pixels inside the row, 6 pixels below the row's top (padding
    // 10 − 4).
    m_actionGroup->move(rect.right() - m_actionGroup->width() - 4, rect.top() + kPadding - 4);
}

void PhraseListView::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    // A left press on the handle arms a drag and makes the row current; it is not passed to
    // QListView.
    if (event->button() == Qt::LeftButton && index.isValid()
        && handleRect(visualRect(index)).contains(event->position().toPoint())) {
        m_dragRow = index.row();
        m_dragging = false;
        m_pressPos = event->position().toPoint();
        setCurrentIndex(index);
        event->accept();
        return;
    }
    QListView::mousePressEvent(event);
}

void PhraseListView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (m_dragRow >= 0) {
        // The drag starts only after the pointer travels the platform's start-drag distance,
        // measured as a Manhattan length.
        if (!m_dragging && (pos - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
            m_dragging = true;
            const QRect rect = visualRect(m_model->index(m_dragRow));
            // The grab offset keeps the lifted card at the same spot under the pointer.
            m_grabOffset = m_pressPos.y() - rect.top();
            // The pixmap is sized in device pixels so the card stays sharp on high-density
            // screens.
            m_dragImage = QPixmap(rect.size() * devicePixelRatioF());
            m_dragImage.setDevicePixelRatio(devicePixelRatioF());
            m_dragImage.fill(Qt::transparent);
            QPainter painter(&m_dragImage);
            m_delegate->paintRow(painter, QRect(QPoint(), rect.size()), font(), m_model->index(m_dragRow), true,
                ZelqorinTheme::currentColors(), 1.0);
            painter.end();
            viewport()->setCursor(Qt::ClosedHandCursor);
            m_lift->start();
            // Clearing the hover fades the buttons out for the length of the drag.
            setHovered(std::nullopt);
        }
        if (m_dragging) {
            m_dragPos = pos;
            // Near an edge the list scrolls, so a drop can reach rows out of view.
            if (pos.y() < 24)
                verticalScrollBar()->setValue(verticalScrollBar()->value() - 12);
            else if (pos.y() > viewport()->height() - 24)
                verticalScrollBar()->setValue(verticalScrollBar()->value() + 12);
            viewport()->update();
        }
        // While a handle press is held, moves never reach QListView.
        event->accept();
        return;
    }
    const QModelIndex index = indexAt(pos);
    setHovered(index.isValid() ? std::optional<qint64>(index.data(Qt::UserRole).toLongLong()) : std::nullopt);
    viewport()->setCursor(
        index.isValid() && handleRect(visualRect(index)).contains(pos) ? Qt::OpenHandCursor : Qt::ArrowCursor);
    QListView::mouseMoveEvent(event);
}

void PhraseListView::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_dragRow >= 0) {
        // Drops only when the pointer actually moved far enough; a plain click on the handle just
        // ends the press.
        endDrag(m_dragging, event->position().toPoint());
        event->accept();
        return;
    }
    QListView::mouseReleaseEvent(event);
}

int PhraseListView::dropRow(QPoint pos) const
{
    if (m_phrases.empty())
        return -1;
    // Probing at x = 1 finds the row under the pointer whatever its horizontal position.
    const QModelIndex index = indexAt(QPoint(1, pos.y()));
    if (index.isValid())
        return index.row();
    // Above the list maps to row 0 and below it to the last row: with 5 phrases, a drop under the
    // last row targets row 4.
    return pos.y() < 0 ? 0 : static_cast<int>(m_phrases.size()) - 1;
}

void PhraseListView::endDrag(bool drop, QPoint pos)
{
    const int from = m_dragRow;
    // The drag state is cleared before reorder runs, so a reorder that calls setPhrases finds no
    // drag left to cancel.
    m_dragRow = -1;
    const bool wasDragging = std::exchange(m_dragging, false);
    m_lift->stop();
    m_elevation = 0;
    m_dragImage = {};
    viewport()->setCursor(Qt::ArrowCursor);
    viewport()->update();
    if (!drop || !wasDragging)
        return;
    const int to = dropRow(pos);
    // Nothing is reported for a drop on the same row or when there is no reorder callback.
    if (to >= 0 && to != from && m_actions.reorder)
        m_actions.reorder(from, to);
}

void PhraseListView::keyPressEvent(QKeyEvent* event)
{
    // The keyboard form of the handle: the current phrase moves one place.
    if (event->modifiers() == Qt::ControlModifier && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)
        && currentIndex().isValid()) {
        const int from = currentIndex().row();
        // Row 0 with Ctrl+Up gives −1, which is out of range, so nothing moves.
        const int to = from + (event->key() == Qt::Key_Up ? -1 : 1);
        if (to >= 0 && to < static_cast<int>(m_phrases.size()) && m_actions.reorder)
            m_actions.reorder(from, to);
        // The key is accepted even when nothing moves, so QListView does not also move the current
        // row.
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

void PhraseListView::leaveEvent(QEvent* event)
{
    // Moving onto the action buttons keeps the row active.
    if (!m_actionGroup->underMouse())
        setHovered(std::nullopt);
    QListView::leaveEvent(event);
}

void PhraseListView::paintEvent(QPaintEvent* event)
{
    // The rows are painted first, and the drop line and the lifted card are drawn over them.
    QListView::paintEvent(event);
    if (!isDragging())
        return;
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    const ThemeColors colors = ZelqorinTheme::currentColors();
    const int to = dropRow(m_dragPos);
    if (to >= 0) {
        const QRect target = visualRect(m_model->index(to));
        // The line goes below the target when moving down and above it when moving up, marking
        // where the phrase lands.
        const int y = to > m_dragRow ? target.bottom() : target.top();
        painter.setPen(QPen(colors.accent, 2));
        painter.drawLine(target.left() + 4, y, target.right() - 4, y);
    }
    // The card keeps x 0 and follows only the pointer's height, less the grab offset.
    const QRectF lifted(QPointF(0, m_dragPos.y() - m_grabOffset), m_dragImage.deviceIndependentSize());
    // A soft shadow grows with the elevation.
    for (int i = 1; i <= qRound(m_elevation); ++i) {
        QPainterPath shadow;
        shadow.addRoundedRect(lifted.adjusted(-i, -i + 2, i, i + 2), 12 + i, 12 + i);
        // Each ring i grows by i and sits 2 pixels lower. At elevation 4 the middle of the card
        // gets four stacked layers of alpha 18.
        painter.fillPath(shadow, QColor(0, 0, 0, 18));
    }
    QPainterPath card;
    card.addRoundedRect(lifted, 12, 12);
    painter.fillPath(card, colors.surface);
    // Clipping to the card rounds the corners of the pixmap.
    painter.setClipPath(card);
    painter.drawPixmap(lifted.topLeft(), m_dragImage);
}

void PhraseListView::resizeEvent(QResizeEvent* event)
{
    QListView::resizeEvent(event);
    // A new width changes the row rectangles, so the buttons are placed again.
    placeActions();
}

void PhraseListView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QListView::currentChanged(current, previous);
    // setModel() in the constructor reports a current change before the action row exists.
    if (m_actionGroup)
        updateActive();
}

void PhraseListView::scrollContentsBy(int dx, int dy)
{
    QListView::scrollContentsBy(dx, dy);
    // After a scroll, the buttons are placed again from the active row's new rectangle.
    placeActions();
}

bool PhraseListView::event(QEvent* event)
{
    // Focus entering or leaving the list switches the current row in or out of being the active
    // row.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
        updateActive();
    return QListView::event(event);
}

bool PhraseListView::eventFilter(QObject* watched, QEvent* event)
{
    // The call is deferred so that, when updateActive runs, the focus widget already names where
    // the focus went; a Tab from a button back into the list keeps the row active.
    if (event->type() == QEvent::FocusOut)
        QMetaObject::invokeMethod(
            this, [this] { updateActive(); }, Qt::QueuedConnection);
    // Leaving a button for somewhere outside the viewport clears the hover; leaving it back into
    // the list keeps the row.
    if (event->type() == QEvent::Leave && !viewport()->underMouse())
        setHovered(std::nullopt);
    return QListView::eventFilter(watched, event);
}

} // namespace zq::ui

#include "moc_phrase_list_view.cpp"
