#pragma once

#include "shared/widgets/category_sidebar_item.h"
#include "shared/widgets/category_sidebar_view.h"

#include <QList>

namespace zq::ui {

/// The narrow category column of the phrase library and the diagram tab, over ids of type T. The row
/// whose id equals `selectedId` is highlighted and shows `count`; a click calls `onSelect` (also on the
/// selected row), a long press `onLongPress` when given; the foot button calls `onAdd`.
template <typename T> class CategorySidebar final : public CategorySidebarView {
public:
    CategorySidebar(QList<CategorySidebarItem<T>> items, std::optional<T> selectedId, int count,
        std::function<void(const T&)> onSelect, std::function<void()> onAdd,
        std::function<void(const CategorySidebarItem<T>&)> onLongPress = nullptr, QWidget* parent = nullptr)
        : CategorySidebarView(
            fieldsOf(items, selectedId, count, std::move(onSelect), std::move(onAdd), std::move(onLongPress)), parent)
    {
    }

private:
    static Fields fieldsOf(const QList<CategorySidebarItem<T>>& items, const std::optional<T>& selectedId, int count,
        std::function<void(const T&)> onSelect, std::function<void()> onAdd,
        std::function<void(const CategorySidebarItem<T>&)> onLongPress)
    {
        Fields f;
        for (int i = 0; i < items.size(); ++i) {
            f.names.append(items[i].name);
            if (selectedId && !f.selectedRow && items[i].id == *selectedId)
                f.selectedRow = i;
        }
        f.count = count;
        f.onSelectRow = [items, onSelect = std::move(onSelect)](int row) {
            if (onSelect && row >= 0 && row < items.size())
                onSelect(items[row].id);
        };
        f.onAdd = std::move(onAdd);
        if (onLongPress)
            f.onLongPressRow = [items, onLongPress = std::move(onLongPress)](int row) {
                if (row >= 0 && row < items.size())
                    onLongPress(items[row]);
            };
        return f;
    }
};

} // namespace zq::ui
