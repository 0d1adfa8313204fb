#include "features/library/presentation/widgets/phrase_list_accessible.h"

#include "features/library/presentation/widgets/phrase_list_view.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>

namespace zq::ui {

namespace {

    /// One phrase of the list by its row; it reads the list at each call, so a new category leaves no stale
    /// text behind.
    class PhraseItemAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
    public:
        PhraseItemAccessible(PhraseListView* list, int row)
            : m_list(list)
            , m_row(row)
        {
        }

        bool isValid() const override { return m_list && m_row < static_cast<int>(m_list->phrases().size()); }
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
            return t == QAccessible::Name && isValid() ? m_list->phrases()[static_cast<std::size_t>(m_row)].content
                                                       : QString();
        }

        QAccessible::State state() const override
        {
            QAccessible::State s;
            s.focusable = true;
            s.focused = isValid() && m_list->hasFocus() && m_list->currentIndex().row() == m_row;
            s.invalid = !isValid();
            return s;
        }

        QRect rect() const override
        {
            if (!isValid())
                return {};
            const QRect local = m_list->visualRect(m_list->model()->index(m_row, 0));
            return QRect(m_list->viewport()->mapToGlobal(local.topLeft()), local.size());
        }

        void* interface_cast(QAccessible::InterfaceType type) override
        {
            return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
        }

        QStringList actionNames() const override
        {
            QStringList names;
            if (isValid()) {
                for (const auto& action : m_list->rowActions(m_row))
                    names << action.name;
            }
            return names;
        }
        QStringList keyBindingsForAction(const QString&) const override { return {}; }
        void doAction(const QString& name) override
        {
            if (!isValid() || !m_list->isEnabled())
                return;
            for (const auto& action : m_list->rowActions(m_row)) {
                if (action.name == name) {
                    action.run();
                    return;
                }
            }
        }

        int row() const { return m_row; }

    private:
        QPointer<PhraseListView> m_list;
        int m_row;
    };

    class PhraseListAccessible final : public QAccessibleWidget {
    public:
        explicit PhraseListAccessible(PhraseListView* list)
            : QAccessibleWidget(list, QAccessible::List)
        {
        }

        ~PhraseListAccessible() override
        {
            for (const QAccessible::Id id : std::as_const(m_children))
                QAccessible::deleteAccessibleInterface(id);
        }

        PhraseListView* list() const { return static_cast<PhraseListView*>(widget()); }

        int childCount() const override { return static_cast<int>(list()->phrases().size()); }

        QAccessibleInterface* child(int index) const override
        {
            if (index < 0 || index >= childCount())
                return nullptr;
            // Qt keeps a registered interface until it is deleted: one per row, for the list's life.
            if (const auto it = m_children.constFind(index); it != m_children.cend())
                return QAccessible::accessibleInterface(*it);
            auto* item = new PhraseItemAccessible(list(), index);
            m_children.insert(index, QAccessible::registerAccessibleInterface(item));
            return item;
        }

        int indexOfChild(const QAccessibleInterface* child) const override
        {
            if (child && child->role() == QAccessible::ListItem && child->parent() == this)
                return static_cast<const PhraseItemAccessible*>(child)->row();
            return -1;
        }

        QAccessibleInterface* childAt(int x, int y) const override
        {
            const QModelIndex index = list()->indexAt(list()->viewport()->mapFromGlobal(QPoint(x, y)));
            return index.isValid() ? child(index.row()) : nullptr;
        }

    private:
        mutable QHash<int, QAccessible::Id> m_children;
    };

    QAccessibleInterface* makePhraseList(const QString& className, QObject* object)
    {
        if (className != QLatin1String(PhraseListView::staticMetaObject.className()) || !object)
            return nullptr;
        return new PhraseListAccessible(static_cast<PhraseListView*>(object));
    }

} // namespace

void exposePhraseListToAssistiveTools()
{
    static const bool installed = [] {
        QAccessible::installFactory(&makePhraseList);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace zq::ui
