#pragma once

#include "shared/widgets/category_sidebar_item.h"
#include "shared/widgets/delete_guard.h"
#include "shared/widgets/elided_label.h"
#include "shared/widgets/material_icons.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QPushButton;
class QStackedWidget;

namespace zq::ui {

class CategorySidebarView;
class MiniIconButton;

/// The frame of a category library's view (phrases, diagrams): a busy page while the library loads, then
/// the category column beside either the page shown without a category or the open category: its header
/// (the name, the view's own buttons, rename and delete), its body (the items, or an empty state while
/// there are none) and the add link under it. A view derived from it makes its own parts, hands them to
/// build() and shows its state through showLibrary(), showNoCategory() and showCategory(). The header's
/// delete and the items' delete controls share one DeleteGuard, so a double click deletes one thing.
class CategoryLibraryView : public QWidget {
    Q_OBJECT
public:
    CategorySidebarView* sidebar() const { return m_sidebar; }
    QLabel* categoryTitle() const { return m_title; }
    MiniIconButton* renameButton() const { return m_rename; }
    MiniIconButton* deleteButton() const { return m_delete; }
    QPushButton* addLink() const { return m_addLink; }
    /// The guard of every control of this view that deletes at once; made by build().
    DeleteGuard& deleteGuard() const { return *m_deleteGuard; }

protected:
    /// What a view puts into the frame; the widgets come without a parent. Names are object names, texts
    /// are shown as given.
    struct Parts {
        QString busyName;
        QString busyText; ///< the busy indicator's accessible name
        QString sidebarName;
        /// A click on a category row (also on the selected one).
        std::function<void(qint64 id)> onSelect;
        /// The sidebar's add button.
        std::function<void()> onAddCategory;
        /// A long press on a category row; empty: long presses do nothing.
        std::function<void(qint64 id)> onLongPress;
        QWidget* noCategoryPage = nullptr;
        QString panelName; ///< the open category's page
        QString titleName;
        /// Before rename and delete, in this order.
        QList<MiniIconButton*> headerButtons;
        QString renameName;
        QString renameText;
        std::function<void()> onRename;
        QString deleteName;
        QString deleteText;
        /// Deletes at once; it starts its delete through deleteGuard().
        std::function<void()> onDelete;
        /// The delete guard's monotonic clock; empty: the steady clock.
        DeleteGuard::Clock clock;
        MaterialIcon emptyIcon = MaterialIcons::add;
        QString emptyName;
        QString emptyText;
        QWidget* items = nullptr;
        QString addText;
        std::function<void()> onAddItem;
    };

    enum class Shown { loading, noCategory, empty, items };

    /// `lang`: the interface language of its texts.
    explicit CategoryLibraryView(QString lang, QWidget* parent = nullptr);

    const QString& lang() const { return m_lang; }

    /// Lays the frame out on this widget; once, in the derived view's constructor.
    void build(Parts parts);
    Shown shown() const;
    /// The text of the body's empty state.
    QLabel* emptyItemsText() const { return m_emptyItemsText; }

    /// Shows the busy page while loading (and answers false); else the library's page, with the sidebar
    /// rebuilt only when its categories, the selection or the count changed.
    template <typename Category>
    bool showLibrary(
        bool isLoading, const std::vector<Category>& categories, std::optional<qint64> selectedId, int count)
    {
        if (isLoading) {
            showLoading();
            return false;
        }
        QList<CategorySidebarItem<qint64>> items;
        for (const auto& category : categories)
            items.append({ category.id, category.name });
        showCategories(std::move(items), selectedId, count);
        return true;
    }
    void showNoCategory();
    /// The open category's page under its name, the body's empty state while `empty`.
    void showCategory(const QString& name, bool empty);

    /// Opens the dialog that names a category: a new one without `name`, else the renaming of `*name`;
    /// `hintKey` is the field's hint. With `onDelete`, a red "delete" stands beside the buttons.
    void openCategoryNameDialog(const QString& objectName, const QString& hintKey, std::optional<QString> name,
        std::function<QCoro::Task<bool>(QString)> onConfirm, std::function<void()> onDelete = {});

private:
    void showLoading();
    void showCategories(QList<CategorySidebarItem<qint64>> items, std::optional<qint64> selectedId, int count);

    const QString m_lang;
    std::function<void(qint64)> m_onSelect;
    std::function<void()> m_onAddCategory;
    std::function<void(qint64)> m_onLongPress;
    QString m_sidebarName;

    QStackedWidget* m_pages = nullptr;
    QWidget* m_sidebarSlot = nullptr;
    CategorySidebarView* m_sidebar = nullptr;
    QStackedWidget* m_panelStack = nullptr;
    ElidedLabel* m_title = nullptr;
    MiniIconButton* m_rename = nullptr;
    MiniIconButton* m_delete = nullptr;
    DeleteGuard* m_deleteGuard = nullptr;
    QStackedWidget* m_body = nullptr;
    QLabel* m_emptyItemsText = nullptr;
    QPushButton* m_addLink = nullptr;

    // What the sidebar was built from, so that it is rebuilt only when it changes.
    QList<CategorySidebarItem<qint64>> m_sidebarItems;
    std::optional<qint64> m_sidebarSelection;
    int m_sidebarCount = -1;
};

} // namespace zq::ui
