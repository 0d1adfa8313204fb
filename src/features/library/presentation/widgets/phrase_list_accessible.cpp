/*
 * Supplies the Qt accessibility interfaces for PhraseListView. The list reports one child per
 * phrase. Each child is named by its phrase's text and hands its action names and doAction to the
 * view's rowActions. The floating action bar is placed in the accessible tree under the item of
 * the active row. Both the items and the tool bar find that row through activePhraseRow, which
 * matches the view's activeId against its phrases, so the tree follows hover and focus without
 * storing any row of its own.
 */
#include "features/library/presentation/widgets/phrase_list_accessible.h"

#include "features/library/presentation/widgets/phrase_list_view.h"
#include "shared/widgets/accessible_list.h"

namespace zq::ui {

namespace {

    /// The row whose actions show, or -1.
    int activePhraseRow(const PhraseListView* list)
    {
        if (!list || !list->activeId())
            return -1;
        const auto& phrases = list->phrases();
        // A linear search by id; an active id that is no longer among the phrases gives -1.
        for (std::size_t i = 0; i < phrases.size(); ++i) {
            if (phrases[i].id == *list->activeId())
                return static_cast<int>(i);
        }
        return -1;
    }

    /// The action buttons of the active row, a tool bar that is the child of that row's item rather than of
    /// the list's viewport, which the list's interface does not count among its children.
    class PhraseActionsAccessible final : public QAccessibleWidget {
    public:
        PhraseActionsAccessible(QWidget* group, PhraseListView* list)
            : QAccessibleWidget(group, QAccessible::ToolBar)
            , m_list(list)
        {
        }

        // Reports the active row's item as the parent, which is what places the tool bar inside
        // that item; with no active row the list itself is the parent.
        QAccessibleInterface* parent() const override
        {
            QAccessibleInterface* list = QAccessible::queryAccessibleInterface(m_list.data());
            const int row = activePhraseRow(m_list);
            return list && row >= 0 ? list->child(row) : list;
        }

    private:
        // Tracks the list's lifetime, so a parent() call after the list is gone finds no list
        // interface and answers null.
        QPointer<PhraseListView> m_list;
    };

    /// One phrase of the list by its row; a new category leaves no stale text behind.
    class PhraseItemAccessible final : public AccessibleListItemOf<PhraseListView> {
    public:
        using AccessibleListItemOf::AccessibleListItemOf;

        QString text(QAccessible::Text t) const override
        {
            // Only the name carries text; an item whose row is no longer valid answers empty, so a
            // switch of category leaves no old phrase behind.
            return t == QAccessible::Name && isValid() ? list()->phrases()[static_cast<std::size_t>(row())].content
                                                       : QString();
        }

        QAccessible::State state() const override
        {
            QAccessible::State s;
            s.focusable = true;
            // An item counts as focused only while the list holds the focus and its current row is
            // this one.
            s.focused = isValid() && list()->hasFocus() && list()->currentIndex().row() == row();
            s.invalid = !isValid();
            return s;
        }

        QRect rect() const override
        {
            if (!isValid())
                return {};
            const QRect local = list()->visualRect(list()->model()->index(row(), 0));
            // visualRect is in viewport coordinates and is mapped to the screen, where assistive
            // tools expect item rectangles.
            return QRect(list()->viewport()->mapToGlobal(local.topLeft()), local.size());
        }

        QStringList actionNames() const override
        {
            QStringList names;
            if (isValid()) {
                // The names come in the same order and under the same translations as rowActions
                // builds them.
                for (const auto& action : list()->rowActions(row()))
                    names << action.name;
            }
            return names;
        }

        void doAction(const QString& name) override
        {
            // A disabled list refuses every action.
            if (!isValid() || !list()->isEnabled())
                return;
            // Runs the first action whose spoken name matches; an unknown name does nothing.
            for (const auto& action : list()->rowActions(row())) {
                if (action.name == name) {
                    action.run();
                    return;
                }
            }
        }

        // At most one child: the tool bar, and only on the active row while the bar is not hidden.
        int childCount() const override { return showsActions() ? 1 : 0; }
        QAccessibleInterface* child(int index) const override
        {
            return index == 0 && showsActions() ? QAccessible::queryAccessibleInterface(list()->actionGroup())
                                                : nullptr;
        }
        int indexOfChild(const QAccessibleInterface* child) const override
        {
            return child && showsActions() && child->object() == list()->actionGroup() ? 0 : -1;
        }

    private:
        bool showsActions() const
        {
            return isValid() && !list()->actionGroup()->isHidden() && activePhraseRow(list()) == row();
        }
    };

    class PhraseListAccessible final : public AccessibleListOf<PhraseListView> {
    public:
        using AccessibleListOf::AccessibleListOf;

        // One child per phrase, counted from the view's vector rather than from the model.
        int childCount() const override { return static_cast<int>(list()->phrases().size()); }

        QAccessibleInterface* childAt(int x, int y) const override
        {
            // Assistive tools pass screen coordinates, so they are mapped into the viewport before
            // indexAt.
            const QModelIndex index = list()->indexAt(list()->viewport()->mapFromGlobal(QPoint(x, y)));
            return index.isValid() ? child(index.row()) : nullptr;
        }

    private:
        AccessibleListItem* createItem(int row) const override { return new PhraseItemAccessible(list(), row); }
    };

} // namespace

void exposePhraseListToAssistiveTools() { installAccessibleFactory<PhraseListView, PhraseListAccessible>(); }

void exposePhraseActionsToAssistiveTools(PhraseListView* list, QWidget* group)
{
    // The interface is registered for the group widget and handed over to Qt's accessibility
    // framework.
    QAccessible::registerAccessibleInterface(new PhraseActionsAccessible(group, list));
}

} // namespace zq::ui
