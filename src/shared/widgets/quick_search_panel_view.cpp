/*
 * Implements a search field whose results float in a frame parented to the window rather than laid
 * out in the panel. User edits go through onSearchChanged, which delays the owner's onSearch on
 * the scheduler. The owner answers by calling setFields, which refills the model and redraws.
 * setShowResults, refreshDecorations and refreshResultsOverlay keep the clear button, the
 * selected-label line and the popup in step with m_shown and the current fields. Focus loss,
 * moves, resizes and show/hide events reach the panel through its event filter, installed on the
 * field, the panel and the popup's window.
 */
#include "shared/widgets/quick_search_panel_view.h"

#include "shared/theme/zelqorin_theme.h"
#include "shared/widgets/material_icons.h"

#include <QAction>
#include <QEvent>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace zq::ui {

namespace {

    constexpr int searchDelayMs = 200;
    constexpr int blurDelayMs = 200;
    // Used both by the row delegate and by the popup height, which is the row count times 36 plus
    // the border.
    constexpr int resultRowHeight = 36;
    // The item data role that carries the subtitle; the label stays in DisplayRole.
    constexpr int subtitleRole = Qt::UserRole + 1;

    /// One result row: the label, elided, then the subtitle in a smaller muted style when present.
    class ResultRow final : public QStyledItemDelegate {
    public:
        using QStyledItemDelegate::QStyledItemDelegate;

        QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
        {
            return { 100, resultRowHeight };
        }

        void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
        {
            const bool dark = ZelqorinTheme::currentIsDark();
            const ThemeColors c = ZelqorinTheme::colors(dark);
            const ThemeData theme = ZelqorinTheme::theme(dark);
            painter->save();
            if (option.state & QStyle::State_MouseOver)
                painter->fillRect(option.rect, ZelqorinTheme::accentBgStrong());
            // Each side gets 12 px of padding. The subtitle takes at most half of the remaining
            // width, at the right, and the label takes the rest less an 8 px gap. Example: a 300
            // px row leaves 276 px. A subtitle 200 px wide is cut to 138 px, starting at x 150,
            // and the label gets x 12 to 142, which is 130 px.
            QRectF free = QRectF(option.rect).adjusted(12, 0, -12, 0);
            const QString subtitle = index.data(subtitleRole).toString();
            if (!subtitle.isEmpty()) {
                QFont small = theme.bodySmall.font;
                const qreal width = qMin(QFontMetricsF(small).horizontalAdvance(subtitle), free.width() / 2);
                painter->setFont(small);
                painter->setPen(c.muted);
                const QRectF box(free.right() - width, free.top(), width, free.height());
                painter->drawText(box, Qt::AlignVCenter | Qt::AlignRight,
                    QFontMetricsF(small).elidedText(subtitle, Qt::ElideRight, width));
                free.setRight(box.left() - 8);
            }
            painter->setFont(theme.bodyMedium.font);
            painter->setPen(c.onSurface);
            painter->drawText(free, Qt::AlignVCenter | Qt::AlignLeft,
                QFontMetricsF(theme.bodyMedium.font)
                    .elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, free.width()));
            painter->restore();
        }
    };

} // namespace

QuickSearchPanelView::QuickSearchPanelView(Fields fields, std::shared_ptr<DelayScheduler> scheduler, QWidget* parent)
    : QWidget(parent)
    , m_scheduler(scheduler ? std::move(scheduler) : DelayScheduler::system())
{
    const ThemeColors c = ZelqorinTheme::currentColors();
    m_field = new QLineEdit;
    m_searchAction = m_field->addAction(
        QIcon(MaterialIcons::pixmap(MaterialIcons::search, 40, 36, c.muted)), QLineEdit::LeadingPosition);
    m_clearAction = m_field->addAction(
        QIcon(MaterialIcons::pixmap(MaterialIcons::close, 40, 36, c.muted)), QLineEdit::TrailingPosition);
    m_clearAction->setVisible(false);
    m_field->installEventFilter(this);
    connect(m_clearAction, &QAction::triggered, this, [this] { clear(); });
    // textEdited fires only for user edits, so setText from setFields or selectResult, and
    // clear(), never start a search. textChanged fires for both kinds and keeps the decorations
    // current.
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString& text) { onSearchChanged(text); });
    connect(m_field, &QLineEdit::textChanged, this, [this] { refreshDecorations(); });

    m_selectedLine = new QLabel;
    // Plain text keeps a label from being read as rich text, and the Ignored horizontal policy
    // keeps a long label from widening the panel.
    m_selectedLine->setTextFormat(Qt::PlainText);
    m_selectedLine->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(c.lightAccent.name()));
    m_selectedLine->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(m_field);
    column->addWidget(m_selectedLine);
    column->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_field->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Watching itself lets the panel's moves, resizes and show/hide reposition or hide the popup.
    installEventFilter(this);

    // m_model is still null here, so this call only sets texts and decorations; the rows are
    // filled when the popup is first built.
    setFields(std::move(fields));
}

QuickSearchPanelView::~QuickSearchPanelView()
{
    // A search still waiting is never run, and no late blur touches the released field.
    cancelPendingSearch();
    if (m_pendingBlur)
        m_scheduler->cancel(*m_pendingBlur);
    // The window may stay alive after the panel, so its filter entry is removed and it no longer
    // calls into this object.
    if (m_watchedWindow)
        m_watchedWindow->removeEventFilter(this);
    // The popup is a child of the window, not of the panel, so it is not deleted with the panel.
    delete m_popup.data();
}

void QuickSearchPanelView::setFields(Fields fields)
{
    m_fields = std::move(fields);
    // The field takes syncText only when a selection exists, the text differs, and the field has
    // no focus, so text the user is typing is kept.
    if (m_fields.syncText && m_fields.hasSelection && m_field->text() != *m_fields.syncText && !m_field->hasFocus())
        m_field->setText(*m_fields.syncText);
    m_field->setPlaceholderText(m_fields.hintText);
    // The field's icon buttons are named by their actions' texts.
    m_field->setAccessibleName(m_fields.hintText);
    m_searchAction->setText(m_fields.hintText);
    m_clearAction->setText(m_fields.clearText);
    m_clearAction->setToolTip(m_fields.clearText);
    m_field->setAccessibleName(m_fields.hintText);
    if (m_model) {
        // This runs only once the popup exists. subtitles.value(i) yields an empty string when no
        // subtitles were given.
        m_model->clear();
        for (int i = 0; i < m_fields.labels.size(); ++i) {
            auto* item = new QStandardItem(m_fields.labels[i]);
            item->setData(m_fields.subtitles.value(i), subtitleRole);
            item->setEditable(false);
            m_model->appendRow(item);
        }
    }
    refreshDecorations();
    refreshResultsOverlay();
}

bool QuickSearchPanelView::isSelectedLabelShown() const { return !m_selectedLine->isHidden(); }

void QuickSearchPanelView::cancelPendingSearch()
{
    if (m_pendingSearch) {
        m_scheduler->cancel(*m_pendingSearch);
        m_pendingSearch.reset();
    }
}

void QuickSearchPanelView::onSearchChanged(const QString& text)
{
    cancelPendingSearch();
    const QString query = text.trimmed();
    // The trimmed length decides. " a " trims to 1 unit and clears at once, while "ab" waits 200
    // ms. Each edit cancels the previous wait, so only the last one runs.
    if (query.size() >= 2) {
        QPointer<QuickSearchPanelView> self(this);
        m_pendingSearch = m_scheduler->schedule(searchDelayMs, [self, query] {
            if (!self)
                return;
            // The id is cleared first, so a later cancelPendingSearch does not cancel an id that
            // has already fired.
            self->m_pendingSearch.reset();
            if (self->m_fields.onSearch)
                self->m_fields.onSearch(query);
            // self is checked again because onSearch may have destroyed the panel; a hidden panel
            // does not open the list.
            if (self && self->isVisible())
                self->setShowResults(true);
        });
        return;
    }
    if (m_fields.onSearch)
        m_fields.onSearch(QString());
    setShowResults(false);
}

void QuickSearchPanelView::setShowResults(bool show)
{
    if (show == m_shown)
        return;
    m_shown = show;
    refreshDecorations();
    refreshResultsOverlay();
}

void QuickSearchPanelView::selectResult(int row)
{
    if (row < 0 || row >= m_fields.labels.size())
        return;
    // The label is set before onSelectRow runs, since its owner may replace m_fields through
    // setFields.
    m_field->setText(m_fields.labels[row]);
    QPointer<QuickSearchPanelView> self(this);
    if (m_fields.onSelectRow)
        m_fields.onSelectRow(row);
    if (!self)
        return;
    setShowResults(false);
    // Losing focus here also schedules a blur, which finds the list already hidden.
    m_field->clearFocus();
}

void QuickSearchPanelView::clear()
{
    cancelPendingSearch();
    QPointer<QuickSearchPanelView> self(this);
    if (m_fields.onClear)
        m_fields.onClear();
    if (!self)
        return;
    // clear() is not a user edit, so onSearch is not asked for an empty query again.
    m_field->clear();
    setShowResults(false);
}

void QuickSearchPanelView::onFocusLost()
{
    if (m_pendingBlur)
        m_scheduler->cancel(*m_pendingBlur);
    QPointer<QuickSearchPanelView> self(this);
    // Each focus loss restarts the 200 ms wait; the list stays open if the field has the focus
    // back by then.
    m_pendingBlur = m_scheduler->schedule(blurDelayMs, [self] {
        if (!self)
            return;
        self->m_pendingBlur.reset();
        if (self->isVisible() && !self->m_field->hasFocus())
            self->setShowResults(false);
    });
}

void QuickSearchPanelView::refreshDecorations()
{
    m_clearAction->setVisible(!m_field->text().isEmpty());
    // The line shows only while a selection with a label exists, the list is closed, and the field
    // is blank after trimming.
    const bool line
        = m_fields.hasSelection && m_fields.selectedLabel && !m_shown && m_field->text().trimmed().isEmpty();
    if (line) {
        m_selectedLine->setText(m_selectedLine->fontMetrics().elidedText(
            *m_fields.selectedLabel, Qt::ElideRight, qMax(0, width() > 0 ? width() : 240)));
        m_selectedLine->setToolTip(QString());
    }
    m_selectedLine->setVisible(line);
}

QRect QuickSearchPanelView::listGeometry(std::optional<QRect> field, int windowHeight, int width, int contentHeight)
{
    int below = 160;
    int above = 160;
    if (field) {
        // This is the room below and above the field, each less an 8 px margin. Without a field
        // both stay at 160, and the list opens downward.
        below = windowHeight - (field->top() + field->height()) - 8;
        above = field->top() - 8;
    }
    // The list opens upward only when less than 160 px fits below and more fits above. Example: in
    // a 600 px window, a field at y 500 with height 30 gives 62 below and 492 above, so the list
    // goes up. The room clamps to 160, five rows need 182, so the height is 160 and the top is 500
    // − 4 − 160 = 336.
    const bool up = below < 160 && above > below;
    const int room = std::clamp(up ? above : below, 56, 160);
    const int height = qMin(room, contentHeight);
    const QRect anchor = field.value_or(QRect(0, 0, width, 0));
    if (up)
        return { anchor.left(), anchor.top() - 4 - height, width, height };
    // QRect::bottom() is top + height − 1, so +1 reaches the first pixel below the field, followed
    // by a 4 px gap. With no field the anchor's bottom is −1, so the list starts at y 4.
    return { anchor.left(), anchor.bottom() + 1 + 4, width, height };
}

void QuickSearchPanelView::refreshResultsOverlay()
{
    // The popup is shown only while results are open and non-empty and the panel itself is
    // visible; otherwise it is hidden but kept.
    const bool visible = m_shown && !m_fields.labels.isEmpty() && isVisible();
    if (!visible) {
        if (m_popup)
            m_popup->hide();
        return;
    }
    QWidget* host = window();
    // The popup is rebuilt when first needed, and again when the panel has moved to another
    // window.
    if (!m_popup || m_popup->parentWidget() != host) {
        // The model and list are children of the old popup and are deleted with it, so the raw
        // pointers are cleared first.
        m_model = nullptr;
        m_list = nullptr;
        delete m_popup.data();
        const ThemeColors c = ZelqorinTheme::currentColors();
        m_popup = new QFrame(host);
        m_popup->setObjectName(QStringLiteral("zqQuickSearchResults"));
        m_popup->setFocusPolicy(Qt::NoFocus);
        m_popup->setStyleSheet(
            QStringLiteral("QFrame#zqQuickSearchResults { background: %1; border: 1px solid %2; border-radius: 8px; }"
                           "QListView { background: transparent; border: none; }")
                .arg(c.inputFill.name(), c.border.name()));
        auto* shadow = new QGraphicsDropShadowEffect(m_popup);
        shadow->setBlurRadius(12);
        shadow->setOffset(0, 2);
        shadow->setColor(QColor(0, 0, 0, 90));
        m_popup->setGraphicsEffect(shadow);
        m_model = new QStandardItemModel(m_popup);
        m_list = new QListView;
        m_list->setModel(m_model);
        m_list->setItemDelegate(new ResultRow(m_list));
        m_list->setFocusPolicy(Qt::NoFocus);
        m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_list->setSelectionMode(QAbstractItemView::NoSelection);
        m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        m_list->setUniformItemSizes(true);
        m_list->setMouseTracking(true);
        m_list->viewport()->setCursor(Qt::PointingHandCursor);
        connect(m_list, &QListView::clicked, this, [this](const QModelIndex& index) { selectResult(index.row()); });
        auto* layout = new QVBoxLayout(m_popup);
        // The styled border already insets the list by its width; a margin on top would leave rows that
        // fit a pixel short and put up a scroll bar.
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_list);
        if (m_watchedWindow)
            m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = host;
        host->installEventFilter(this);
        // The model is filled here because setFields skips it while no popup exists.
        for (int i = 0; i < m_fields.labels.size(); ++i) {
            auto* item = new QStandardItem(m_fields.labels[i]);
            item->setData(m_fields.subtitles.value(i), subtitleRole);
            m_model->appendRow(item);
        }
    }
    // This is the panel width, or 240 px while the panel has no width or has not been created yet.
    const int width = this->width() > 0 && testAttribute(Qt::WA_WState_Created) ? this->width() : 240;
    std::optional<QRect> fieldRect;
    if (m_field->isVisible())
        fieldRect = QRect(m_field->mapTo(host, QPoint(0, 0)), m_field->size());
    // The extra 2 px covers the popup's 1 px border at top and bottom.
    m_popup->setGeometry(listGeometry(fieldRect, host->height(), width, m_model->rowCount() * resultRowHeight + 2));
    m_popup->raise();
    m_popup->show();
}

void QuickSearchPanelView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    refreshDecorations();
}

bool QuickSearchPanelView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_field && event->type() == QEvent::FocusOut)
        onFocusLost();
    if ((watched == this || watched == m_watchedWindow)
        && (event->type() == QEvent::Move || event->type() == QEvent::Resize || event->type() == QEvent::Show
            || event->type() == QEvent::Hide))
        refreshResultsOverlay();
    return QWidget::eventFilter(watched, event);
}

} // namespace zq::ui
