/*
 * Builds a category library's frame from the Parts that a derived view supplies, then switches
 * three nested stacks to show one state at a time. m_pages holds the busy page at index 0 and the
 * library row at index 1. Inside that row, m_panelStack holds the no-category page at 0 and the
 * open category's panel at 1, and inside the panel, m_body holds the empty state at 0 and the
 * items at 1. shown() reads these indices back in the same order. build() must run before any show
 * method, because each one dereferences the stacks that build() creates.
 */
#include "shared/widgets/category_library_view.h"

#include "core/l10n/tr.h"
#include "shared/theme/zelqorin_theme.h"
#include "shared/widgets/category_sidebar.h"
#include "shared/widgets/elided_label.h"
#include "shared/widgets/library_page_parts.h"
#include "shared/widgets/mini_icon_button.h"
#include "shared/widgets/text_entry_dialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zq::ui {

CategoryLibraryView::CategoryLibraryView(QString lang, QWidget* parent)
    : QWidget(parent)
    , m_lang(std::move(lang))
{
}

void CategoryLibraryView::build(Parts parts)
{
    // The callbacks are kept on the view rather than on a sidebar, because showCategories()
    // replaces the sidebar and each new one reaches them through these members.
    m_onSelect = std::move(parts.onSelect);
    m_onAddCategory = std::move(parts.onAddCategory);
    m_onLongPress = std::move(parts.onLongPress);
    m_sidebarName = parts.sidebarName;

    const ThemeColors colors = ZelqorinTheme::currentColors();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_pages = new QStackedWidget;
    outer->addWidget(m_pages);

    // Index 0 of m_pages: the busy page that showLoading() selects and shown() reports as loading.
    m_pages->addWidget(makeLibraryBusyPage(parts.busyName, parts.busyText));

    auto* main = new QWidget;
    auto* row = new QHBoxLayout(main);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    // An empty holder whose layout keeps the sidebar's place in the row; showCategories() adds
    // each new sidebar into it.
    m_sidebarSlot = new QWidget;
    auto* slotLayout = new QVBoxLayout(m_sidebarSlot);
    slotLayout->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_sidebarSlot);
    m_panelStack = new QStackedWidget;
    // Stretch 1: the panels take all the width that the fixed-width sidebar leaves.
    row->addWidget(m_panelStack, 1);
    m_pages->addWidget(main);

    // Index 0 of m_panelStack, the page that showNoCategory() selects.
    m_panelStack->addWidget(parts.noCategoryPage);

    auto* panel = new QWidget;
    panel->setObjectName(parts.panelName);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    auto* header = new QHBoxLayout;
    m_title = new ElidedLabel;
    m_title->setObjectName(parts.titleName);
    QFont titleFont = m_title->font();
    titleFont.setWeight(QFont::DemiBold);
    m_title->setFont(titleFont);
    m_title->setStyleSheet(QStringLiteral("color: %1;").arg(colors.accent.name()));
    header->addWidget(m_title, 1);
    m_rename = new MiniIconButton(MaterialIcons::edit, std::move(parts.onRename), 28, 16, parts.renameText);
    m_rename->setObjectName(parts.renameName);
    m_delete = new MiniIconButton(MaterialIcons::deleteIcon, std::move(parts.onDelete), 28, 16, parts.deleteText);
    m_delete->setObjectName(parts.deleteName);
    // The guard is parented to this view, so it lives as long as the view, and deleteGuard() can
    // dereference it after build().
    m_deleteGuard = new DeleteGuard(std::move(parts.clock), this);
    m_deleteGuard->guard(m_delete->button());
    // The view's own buttons are added first, so that rename and delete always end the header row.
    for (MiniIconButton* button : std::as_const(parts.headerButtons))
        header->addWidget(button);
    header->addWidget(m_rename);
    header->addWidget(m_delete);
    column->addLayout(header);

    m_body = new QStackedWidget;
    // This call sets m_emptyItemsText, which is why its object name and text can only be set after
    // it.
    m_body->addWidget(makeLibraryEmptyState(parts.emptyIcon, m_emptyItemsText));
    m_emptyItemsText->setObjectName(parts.emptyName);
    m_emptyItemsText->setText(parts.emptyText);
    // Index 1 of m_body, shown while the open category has items.
    m_body->addWidget(parts.items);
    column->addWidget(m_body, 1);

    m_addLink = makeLibraryAddLink(parts.addText, std::move(parts.onAddItem));
    column->addWidget(m_addLink, 0, Qt::AlignHCenter);
    // Index 1 of m_panelStack, the open category that showCategory() selects.
    m_panelStack->addWidget(panel);
}

CategoryLibraryView::Shown CategoryLibraryView::shown() const
{
    // The stacks are read from the outermost in, and an inner index is ignored while an outer
    // stack hides it. For example, m_pages at 1, m_panelStack at 1 and m_body at 0 gives
    // Shown::empty.
    if (m_pages->currentIndex() == 0)
        return Shown::loading;
    if (m_panelStack->currentIndex() == 0)
        return Shown::noCategory;
    return m_body->currentIndex() == 0 ? Shown::empty : Shown::items;
}

void CategoryLibraryView::showLoading() { m_pages->setCurrentIndex(0); }

void CategoryLibraryView::showNoCategory() { m_panelStack->setCurrentIndex(0); }

void CategoryLibraryView::showCategory(const QString& name, bool empty)
{
    m_panelStack->setCurrentIndex(1);
    m_title->setFullText(name);
    // Index 0 is the empty state and index 1 the items.
    m_body->setCurrentIndex(empty ? 0 : 1);
}

void CategoryLibraryView::showCategories(
    QList<CategorySidebarItem<qint64>> items, std::optional<qint64> selectedId, int count)
{
    // The library page is selected even when the sidebar below is left unchanged.
    m_pages->setCurrentIndex(1);
    const auto sameItem = [](const CategorySidebarItem<qint64>& a, const CategorySidebarItem<qint64>& b) {
        return a.id == b.id && a.name == b.name;
    };
    // Rows compare by id and name only, and std::equal with four iterators also requires equal
    // lengths. The first call always builds, because m_sidebar starts null.
    if (m_sidebar && std::equal(items.begin(), items.end(), m_sidebarItems.begin(), m_sidebarItems.end(), sameItem)
        && selectedId == m_sidebarSelection && count == m_sidebarCount)
        return;
    m_sidebarItems = items;
    m_sidebarSelection = selectedId;
    m_sidebarCount = count;
    // This is checked before the old sidebar goes, so that keyboard focus inside it can move to
    // the new list.
    const bool hadFocus = m_sidebar && m_sidebar->isAncestorOf(QApplication::focusWidget());
    std::function<void(const CategorySidebarItem<qint64>&)> onLongPress;
    // Without a long-press handler, the sidebar gets an empty function, which makes its long
    // presses do nothing.
    if (m_onLongPress)
        onLongPress = [this](const CategorySidebarItem<qint64>& item) { m_onLongPress(item.id); };
    auto* sidebar = new CategorySidebar<qint64>(
        std::move(items), selectedId, count,
        [this](const qint64& id) {
            if (m_onSelect)
                m_onSelect(id);
        },
        [this] {
            if (m_onAddCategory)
                m_onAddCategory();
        },
        std::move(onLongPress));
    sidebar->setObjectName(m_sidebarName);
    QString listName = m_sidebarName;
    // The list's name is derived from the sidebar's: for example, a sidebar named phraseSidebar
    // gives a list named phraseList.
    listName.replace(QStringLiteral("Sidebar"), QStringLiteral("List"));
    sidebar->list()->setObjectName(listName);
    sidebar->list()->setAccessibleName(zq::tr(QStringLiteral("categories"), lang()));
    sidebar->addButton()->setAccessibleName(zq::tr(QStringLiteral("add_category"), lang()));
    sidebar->addButton()->setToolTip(zq::tr(QStringLiteral("add_category"), lang()));
    if (m_sidebar)
        m_sidebar->deleteLater();
    m_sidebarSlot->layout()->addWidget(sidebar);
    sidebar->show();
    m_sidebar = sidebar;
    // Focus moves only when it was inside the old sidebar, so a rebuild never takes focus from
    // elsewhere.
    if (hadFocus)
        sidebar->list()->setFocus();
}

// One dialog serves both creation and renaming. Whether name is given picks the title and confirm
// text (new_category and create, or rename_category and rename) and prefills the field. The
// destructive button is added only when onDelete is non-empty.
void CategoryLibraryView::openCategoryNameDialog(const QString& objectName, const QString& hintKey,
    std::optional<QString> name, std::function<QCoro::Task<bool>(QString)> onConfirm, std::function<void()> onDelete)
{
    TextEntryDialog::Spec spec;
    spec.objectName = objectName;
    spec.title = zq::tr(name ? QStringLiteral("rename_category") : QStringLiteral("new_category"), m_lang);
    spec.hint = zq::tr(hintKey, m_lang);
    spec.text = name.value_or(QString());
    spec.cancelText = zq::tr(QStringLiteral("cancel"), m_lang);
    spec.confirmText = zq::tr(name ? QStringLiteral("rename") : QStringLiteral("create"), m_lang);
    spec.onConfirm = std::move(onConfirm);
    if (onDelete) {
        spec.destructiveText = zq::tr(QStringLiteral("delete"), m_lang);
        spec.onDestructive = std::move(onDelete);
    }
    TextEntryDialog::open(this, std::move(spec));
}

} // namespace zq::ui

#include "moc_category_library_view.cpp"
