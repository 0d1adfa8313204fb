#include "overlay/editor/editor_move_list_accessible.h"

#include "overlay/editor/editor_move_list.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>

namespace zq::ui {

namespace {

    /// One move of the list; it reads the list at each call, so a new game leaves no stale text behind.
    class MoveItemAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
    public:
        MoveItemAccessible(EditorMoveList* list, int move)
            : m_list(list)
            , m_move(move)
        {
        }

        bool isValid() const override { return m_list && m_move < m_list->labels().size(); }
        QObject* object() const override { return nullptr; }
        QWindow* window() const override { return m_list ? m_list->window()->windowHandle() : nullptr; }
        QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_list.data()); }
        QAccessibleInterface* child(int) const override { return nullptr; }
        int childCount() const override { return 0; }
        int indexOfChild(const QAccessibleInterface*) const override { return -1; }
        QAccessibleInterface* childAt(int, int) const override { return nullptr; }
        QAccessible::Role role() const override { return QAccessible::ListItem; }
        void setText(QAccessible::Text, const QString&) override { }

        QString text(QAccessible::Text t) const override
        {
            return t == QAccessible::Name && isValid() ? m_list->labels().at(m_move) : QString();
        }

        QAccessible::State state() const override
        {
            QAccessible::State s;
            s.selectable = true;
            s.selected = isValid() && m_list->current() == m_move + 1;
            s.invalid = !isValid();
            return s;
        }

        QRect rect() const override
        {
            if (!isValid())
                return {};
            for (const EditorMoveList::Item& item : m_list->items()) {
                if (item.move == m_move) {
                    const QRect local = item.rect.toAlignedRect().translated(0, -m_list->scrollOffset());
                    return QRect(m_list->mapToGlobal(local.topLeft()), local.size());
                }
            }
            return {};
        }

        void* interface_cast(QAccessible::InterfaceType type) override
        {
            return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
        }

        QStringList actionNames() const override { return { pressAction() }; }
        QStringList keyBindingsForAction(const QString&) const override { return {}; }
        void doAction(const QString& name) override
        {
            if (name == pressAction() && isValid() && m_list->isEnabled())
                m_list->goToMove(m_move);
        }

        int move() const { return m_move; }

    private:
        QPointer<EditorMoveList> m_list;
        int m_move;
    };

    class MoveListAccessible final : public QAccessibleWidget {
    public:
        explicit MoveListAccessible(EditorMoveList* list)
            : QAccessibleWidget(list, QAccessible::List)
        {
        }

        ~MoveListAccessible() override
        {
            for (const QAccessible::Id id : std::as_const(m_children))
                QAccessible::deleteAccessibleInterface(id);
        }

        EditorMoveList* list() const { return static_cast<EditorMoveList*>(widget()); }

        int childCount() const override { return static_cast<int>(list()->labels().size()); }

        QAccessibleInterface* child(int index) const override
        {
            if (index < 0 || index >= childCount())
                return nullptr;
            // Qt keeps a registered interface until it is deleted: one per move, for the list's life.
            if (const auto it = m_children.constFind(index); it != m_children.cend())
                return QAccessible::accessibleInterface(*it);
            auto* item = new MoveItemAccessible(list(), index);
            m_children.insert(index, QAccessible::registerAccessibleInterface(item));
            return item;
        }

        int indexOfChild(const QAccessibleInterface* child) const override
        {
            if (child && child->role() == QAccessible::ListItem && child->parent() == this)
                return static_cast<const MoveItemAccessible*>(child)->move();
            return -1;
        }

        QAccessibleInterface* childAt(int x, int y) const override
        {
            for (int i = 0; i < childCount(); ++i) {
                QAccessibleInterface* c = child(i);
                if (c && c->rect().contains(x, y))
                    return c;
            }
            return nullptr;
        }

    private:
        mutable QHash<int, QAccessible::Id> m_children;
    };

    QAccessibleInterface* makeMoveList(const QString& className, QObject* object)
    {
        if (className != QLatin1String(EditorMoveList::staticMetaObject.className()) || !object)
            return nullptr;
        return new MoveListAccessible(static_cast<EditorMoveList*>(object));
    }

} // namespace

void exposeMoveListToAssistiveTools()
{
    static const bool installed = [] {
        QAccessible::installFactory(&makeMoveList);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace zq::ui
