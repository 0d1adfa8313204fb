#include "features/library/presentation/widgets/phrase_list_accessible.h"

#include "features/library/presentation/widgets/phrase_list_view.h"
#include "shared/widgets/accessible_list.h"

namespace zq::ui {

namespace {

    /// One phrase of the list by its row; a new category leaves no stale text behind.
    class PhraseItemAccessible final : public AccessibleListItemOf<PhraseListView> {
    public:
        using AccessibleListItemOf::AccessibleListItemOf;

        QString text(QAccessible::Text t) const override
        {
            return t == QAccessible::Name && isValid() ? list()->phrases()[static_cast<std::size_t>(row())].content
                                                       : QString();
        }

        QAccessible::State state() const override
        {
            QAccessible::State s;
            s.focusable = true;
            s.focused = isValid() && list()->hasFocus() && list()->currentIndex().row() == row();
            s.invalid = !isValid();
            return s;
        }

        QRect rect() const override
        {
            if (!isValid())
                return {};
            const QRect local = list()->visualRect(list()->model()->index(row(), 0));
            return QRect(list()->viewport()->mapToGlobal(local.topLeft()), local.size());
        }

        QStringList actionNames() const override
        {
            QStringList names;
            if (isValid()) {
                for (const auto& action : list()->rowActions(row()))
                    names << action.name;
            }
            return names;
        }

        void doAction(const QString& name) override
        {
            if (!isValid() || !list()->isEnabled())
                return;
            for (const auto& action : list()->rowActions(row())) {
                if (action.name == name) {
                    action.run();
                    return;
                }
            }
        }
    };

    class PhraseListAccessible final : public AccessibleListOf<PhraseListView> {
    public:
        using AccessibleListOf::AccessibleListOf;

        int childCount() const override { return static_cast<int>(list()->phrases().size()); }

        QAccessibleInterface* childAt(int x, int y) const override
        {
            const QModelIndex index = list()->indexAt(list()->viewport()->mapFromGlobal(QPoint(x, y)));
            return index.isValid() ? child(index.row()) : nullptr;
        }

    private:
        AccessibleListItem* createItem(int row) const override { return new PhraseItemAccessible(list(), row); }
    };

} // namespace

void exposePhraseListToAssistiveTools() { installAccessibleFactory<PhraseListView, PhraseListAccessible>(); }

} // namespace zq::ui
