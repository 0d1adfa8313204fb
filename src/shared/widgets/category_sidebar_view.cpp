/*
 * Draws the category column as a list view over a string model with a custom delegate, and turns
 * raw mouse and key events on that list into row callbacks. The constructor wires up the Fields:
 * names fill the model, selectedRow and count go to the delegate, and eventFilter routes clicks,
 * long presses and Enter or Space to onSelectRow and onLongPressRow. The list keeps no selection
 * of its own, so the highlighted row is fixed when the column is built. event() restyles the
 * column when the theme switches between light and dark.
 */
#include "shared/widgets/category_sidebar_view.h"

#include "shared/theme/zelqorin_theme.h"
#include "shared/widgets/material_icons.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStringListModel>
#include <QStyleHints>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace zq::ui {

namespace {

    // Serves as both the column's fixed width and every row's size hint.
    constexpr int sidebarWidth = 112;
    constexpr int rowHeight = 36;

    /// One category row: rounded, highlighted when selected, the count after the name on the selected row.
    class CategoryItem final : public QStyledItemDelegate {
    public:
        // The delegate keeps its own copy of the selected row and count, since the highlight never
        // changes after construction.
        CategoryItem(std::optional<int> selectedRow, int count, QObject* parent)
            : QStyledItemDelegate(parent)
            , m_selectedRow(selectedRow)
            , m_count(count)
        {
        }

        QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
        {
            // Every row is the same size, which is what setUniformItemSizes on the list assumes.
            return { sidebarWidth, rowHeight };
        }

        void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
        {
            const ThemeColors c = ZelqorinTheme::currentColors();
            const bool selected = m_selectedRow && *m_selectedRow == index.row();
            // The row is inset 4 px at the sides and 2 px at the top and bottom. On a 112×36 row,
            // the rounded highlight is therefore 104×32 and never touches its neighbours.
            const QRectF row = QRectF(option.rect).adjusted(4, 2, -4, -2);
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing);
            if (selected) {
                QPainterPath path;
                path.addRoundedRect(row, 8, 8);
                painter->fillPath(path, ZelqorinTheme::accentBgStrong());
            }
            // The keyboard's place in the list, which Enter or Space selects.
            if (option.state & QStyle::State_HasFocus) {
                painter->setPen(QPen(c.accent, 1));
                // The half-pixel inset keeps the 1-px focus stroke on whole pixels inside the
                // highlight.
                painter->drawRoundedRect(row.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
            }
            QRectF text = row.adjusted(8, 0, -8, 0);
            // The count is drawn right-aligned first, and the name's rect then shrinks by the
            // count's width plus 4 px. For example, an 88-px text rect and a count 14 px wide
            // leave 70 px for the name.
            if (selected) {
                QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
                mono.setPixelSize(11);
                const QString number = QString::number(m_count);
                const qreal width = QFontMetricsF(mono).horizontalAdvance(number);
                painter->setFont(mono);
                painter->setPen(c.muted);
                painter->drawText(QRectF(text.right() - width, text.top(), width, text.height()),
                    Qt::AlignVCenter | Qt::AlignRight, number);
                text.setRight(text.right() - width - 4);
            }
            QFont f = option.font;
            f.setPixelSize(13);
            f.setWeight(selected ? QFont::DemiBold : QFont::Normal);
            painter->setFont(f);
            painter->setPen(selected ? c.lightAccent : c.secondaryText);
            // Names too long for what is left end in an ellipsis instead of running under the
            // count.
            const QString name
                = QFontMetricsF(f).elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, text.width());
            painter->drawText(text, Qt::AlignVCenter | Qt::AlignLeft, name);
            painter->restore();
        }

    private:
        std::optional<int> m_selectedRow;
        int m_count;
    };

} // namespace

CategorySidebarView::CategorySidebarView(Fields fields, QWidget* parent)
    : QFrame(parent)
    , m_fields(std::move(fields))
{
    setObjectName(QStringLiteral("zqCategorySidebar"));
    // Matched by role, not by object name: each library names its own column.
    setProperty("zqRole", QStringLiteral("categorySidebar"));
    setFixedWidth(sidebarWidth);

    // The model is parented to the column, and the delegate below to the list, so each is
    // destroyed with its owner.
    m_model = new QStringListModel(m_fields.names, this);
    m_list = new QListView;
    m_list->setModel(m_model);
    m_list->setItemDelegate(new CategoryItem(m_fields.selectedRow, m_fields.count, m_list));
    m_list->setUniformItemSizes(true);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // With NoSelection, the highlight comes from selectedRow alone, so a click never changes which
    // row looks selected.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Tab only: a click selects without taking the focus from where the user was.
    m_list->setFocusPolicy(Qt::TabFocus);
    m_list->viewport()->setCursor(Qt::PointingHandCursor);
    // The viewport receives the mouse events and the list itself the key events, so both are
    // filtered.
    m_list->viewport()->installEventFilter(this);
    m_list->installEventFilter(this);
    // Making the selected row current lets Enter or Space act on it once the list has focus; on
    // its own, this draws only the focus frame.
    if (m_fields.selectedRow)
        m_list->setCurrentIndex(m_model->index(*m_fields.selectedRow, 0));

    m_longPress = new QTimer(this);
    m_longPress->setSingleShot(true);
    // Fires after the platform's press-and-hold interval. The flag it sets stops the release that
    // follows from counting as a click.
    connect(m_longPress, &QTimer::timeout, this, [this] {
        // Skipped when the press was below the last row or when long presses have no handler.
        if (m_pressedRow < 0 || !m_fields.onLongPressRow)
            return;
        m_longPressFired = true;
        m_fields.onLongPressRow(m_pressedRow);
    });

    m_addButton = new QToolButton;
    m_addButton->setText(QString(QChar(MaterialIcons::add)));
    m_addButton->setFont(MaterialIcons::font(20));
    m_addButton->setCursor(Qt::PointingHandCursor);
    m_addButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_addButton->setFixedHeight(36);
    connect(m_addButton, &QToolButton::clicked, this, [this] {
        if (m_fields.onAdd)
            m_fields.onAdd();
    });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 1, 0);
    column->setSpacing(0);
    column->addWidget(m_list, 1);
    column->addWidget(m_addButton);
    applyStyle();
}

bool CategorySidebarView::event(QEvent* event)
{
    // Not before the constructor has made the parts it styles.
    if (m_addButton && ZelqorinTheme::themeChanged(event, m_styledDark))
        applyStyle();
    return QFrame::event(event);
}

void CategorySidebarView::applyStyle()
{
    // The theme being styled is recorded, so that themeChanged can tell whether a later change
    // really differs.
    m_styledDark = ZelqorinTheme::currentIsDark();
    const ThemeColors c = ZelqorinTheme::colors(m_styledDark);
    // The selector matches the zqRole property rather than the object name, so the rule holds
    // whatever the library names its column.
    setStyleSheet(QStringLiteral(
        "QFrame[zqRole=\"categorySidebar\"] { background: %1; border: none; border-right: 1px solid %2; }"
        "QListView { background: transparent; border: none; }")
                      .arg(c.surface.name(), c.border.name()));
    m_addButton->setStyleSheet(
        QStringLiteral("QToolButton { color: %1; background: transparent; border: none; border-top: 1px solid %2; }")
            .arg(c.accent.name(), c.border.name()));
}

bool CategorySidebarView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const int row = m_list->currentIndex().row();
        // Enter, Return and Space select the current row and are consumed; with no current row
        // (row -1), they go on to the list.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && row >= 0) {
            if (m_fields.onSelectRow)
                m_fields.onSelectRow(row);
            return true;
        }
        // Other keys reach the list, so the arrow keys still move the current row.
        return false;
    }
    if (watched != m_list->viewport())
        return QFrame::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        // indexAt gives an invalid index below the last row, so m_pressedRow becomes -1 there.
        m_pressedRow = m_list->indexAt(mouse->position().toPoint()).row();
        m_longPressFired = false;
        if (m_pressedRow >= 0 && m_fields.onLongPressRow)
            m_longPress->start(QGuiApplication::styleHints()->mousePressAndHoldInterval());
        // The press is consumed, so the list's own press handling never runs.
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        m_longPress->stop();
        const int row = m_list->indexAt(mouse->position().toPoint()).row();
        // A click needs the press and the release on the same row, with no long press in between.
        // For example, pressing on row 2 and releasing on row 3 selects nothing.
        const bool click = !m_longPressFired && row >= 0 && row == m_pressedRow;
        // The reset means a release without a matching press, such as the one that ends a double
        // click, can never count as a click.
        m_pressedRow = -1;
        if (click && m_fields.onSelectRow)
            m_fields.onSelectRow(row);
        return true;
    }
    // The second press of a double click arrives as this event and is swallowed, so only the first
    // click selects.
    if (event->type() == QEvent::MouseButtonDblClick)
        return true;
    return false;
}

} // namespace zq::ui
