/*
 * Gives list widgets that draw their own rows a List interface for assistive tools. child creates
 * one item interface per row on first request and registers it with Qt so it keeps a stable id.
 * Items reach the list through a guarded pointer and its interface, so they answer from its
 * current state.
 */
#include "shared/widgets/accessible_list.h"

namespace zq::ui {

AccessibleListItem::AccessibleListItem(QWidget* list, int row)
    : m_list(list)
    , m_row(row)
{
}

bool AccessibleListItem::isValid() const
{
    // The guarded pointer turns null once the list widget is destroyed.
    if (!m_list)
        return false;
    const QAccessibleInterface* list = parent();
    return list && m_row < list->childCount();
}

QWindow* AccessibleListItem::window() const { return m_list ? m_list->window()->windowHandle() : nullptr; }

QAccessibleInterface* AccessibleListItem::parent() const
{
    return QAccessible::queryAccessibleInterface(m_list.data());
}

void* AccessibleListItem::interface_cast(QAccessible::InterfaceType type)
{
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
}

AccessibleList::AccessibleList(QWidget* list)
    : QAccessibleWidget(list, QAccessible::List)
{
}

AccessibleList::~AccessibleList()
{
    // Each item registered in child lives in Qt's registry, so it is deleted here by its id when
    // the list's interface goes.
    for (const QAccessible::Id id : std::as_const(m_children))
        QAccessible::deleteAccessibleInterface(id);
}

QAccessibleInterface* AccessibleList::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    // Qt keeps a registered interface until it is deleted: one per row, for the list's life.
    if (const auto it = m_children.constFind(index); it != m_children.cend())
        return QAccessible::accessibleInterface(*it);
    AccessibleListItem* item = createItem(index);
    m_children.insert(index, QAccessible::registerAccessibleInterface(item));
    return item;
}

int AccessibleList::indexOfChild(const QAccessibleInterface* child) const
{
    // The role and parent checks confine the cast to items this list created.
    if (child && child->role() == QAccessible::ListItem && child->parent() == this)
        return static_cast<const AccessibleListItem*>(child)->row();
    return -1;
}

QAccessibleInterface* AccessibleList::childAt(int x, int y) const
{
    for (int i = 0; i < childCount(); ++i) {
        // Asking for each row creates and registers any item not yet made.
        QAccessibleInterface* c = child(i);
        if (c && c->rect().contains(x, y))
            return c;
    }
    return nullptr;
}

} // namespace zq::ui
