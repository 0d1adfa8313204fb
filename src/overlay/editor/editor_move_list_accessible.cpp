/*
 * Adapts EditorMoveList to Qt's accessibility interfaces. The list interface reports one child per
 * move label, and createItem builds an item interface for a row when one is asked for. Each item
 * reads its name, selection and screen rect from the list on every query, so nothing is carried
 * over from an earlier game. exposeMoveListToAssistiveTools registers the factory that links these
 * classes to the widget.
 */
#include "overlay/editor/editor_move_list_accessible.h"

#include "overlay/editor/editor_move_list.h"
#include "shared/widgets/accessible_list.h"

namespace zq::ui {

namespace {

    /// One move of the list; a new game leaves no stale text behind.
    class MoveItemAccessible final : public AccessibleListItemOf<EditorMoveList> {
    public:
        using AccessibleListItemOf::AccessibleListItemOf;

        QString text(QAccessible::Text t) const override
        {
            // Row r is half-move r, so the label at that index is its name; only the Name text is
            // given, and only while the item is valid.
            return t == QAccessible::Name && isValid() ? list()->labels().at(row()) : QString();
        }

        QAccessible::State state() const override
        {
            QAccessible::State s;
            s.selectable = true;
            // Selected when the shown ply is one past this row: row 0 is selected at ply 1, and at
            // ply 0 no item is.
            s.selected = isValid() && list()->current() == row() + 1;
            s.invalid = !isValid();
            return s;
        }

        QRect rect() const override
        {
            if (!isValid())
                return {};
            for (const EditorMoveList::Item& item : list()->items()) {
                if (item.move == row()) {
                    // Item rects are in content coordinates, so the scroll offset is subtracted
                    // before mapping to the screen; a move with no laid-out item gets an empty
                    // rect.
                    const QRect local = item.rect.toAlignedRect().translated(0, -list()->scrollOffset());
                    return QRect(list()->mapToGlobal(local.topLeft()), local.size());
                }
            }
            return {};
        }

        QStringList actionNames() const override { return { pressAction() }; }
        void doAction(const QString& name) override
        {
            // Press is ignored on a disabled list, as a disabled widget gets no clicks either.
            if (name == pressAction() && isValid() && list()->isEnabled())
                list()->goToMove(row());
        }
    };

    class MoveListAccessible final : public AccessibleListOf<EditorMoveList> {
    public:
        using AccessibleListOf::AccessibleListOf;

        // Counted from the labels, not from items(), which also holds the move-number entries.
        int childCount() const override { return static_cast<int>(list()->labels().size()); }

    private:
        AccessibleListItem* createItem(int row) const override { return new MoveItemAccessible(list(), row); }
    };

} // namespace

void exposeMoveListToAssistiveTools() { installAccessibleFactory<EditorMoveList, MoveListAccessible>(); }

} // namespace zq::ui
