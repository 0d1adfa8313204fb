#pragma once

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QWidget>

namespace zq::ui {

/// One drawn row of a list widget that has no child widget per row. It reads the list at each call, so
/// rows that change under it leave no stale text behind; past the list's end, or once the list is gone,
/// it is invalid. A subclass gives the row's name, state, place and actions.
class AccessibleListItem : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    AccessibleListItem(QWidget* list, int row);

    /// Within the list's present rows, as its interface counts them.
    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    void setText(QAccessible::Text, const QString&) override { }
    void* interface_cast(QAccessible::InterfaceType type) override;
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    int row() const { return m_row; }

protected:
    QWidget* listWidget() const { return m_list.data(); }

private:
    QPointer<QWidget> m_list;
    int m_row;
};

/// A list widget seen by assistive tools as a List whose children are AccessibleListItems made by
/// createItem, one per row, kept for the list's life.
class AccessibleList : public QAccessibleWidget {
public:
    explicit AccessibleList(QWidget* list);
    ~AccessibleList() override;

    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    /// The first row whose rect holds the point.
    QAccessibleInterface* childAt(int x, int y) const override;

protected:
    virtual AccessibleListItem* createItem(int row) const = 0;

private:
    mutable QHash<int, QAccessible::Id> m_children;
};

/// The two bases with the list as its own class.
template <typename Widget> class AccessibleListItemOf : public AccessibleListItem {
public:
    AccessibleListItemOf(Widget* list, int row)
        : AccessibleListItem(list, row)
    {
    }

protected:
    Widget* list() const { return static_cast<Widget*>(listWidget()); }
};

template <typename Widget> class AccessibleListOf : public AccessibleList {
public:
    explicit AccessibleListOf(Widget* list)
        : AccessibleList(list)
    {
    }

protected:
    Widget* list() const { return static_cast<Widget*>(widget()); }
};

/// Installs, once, a factory that gives every `Widget` (its exact class) a new `Accessible`. Interface
/// thread only.
template <class Widget, class Accessible> void installAccessibleFactory()
{
    static const bool installed = [] {
        QAccessible::installFactory([](const QString& className, QObject* object) -> QAccessibleInterface* {
            if (className != QLatin1String(Widget::staticMetaObject.className()) || !object)
                return nullptr;
            return new Accessible(static_cast<Widget*>(object));
        });
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace zq::ui
