#pragma once

#include <QAbstractListModel>

#include <functional>
#include <vector>

namespace zq::ui {

/// A list model over a vector that its view owns and changes only inside reset(): one row per item, and
/// `data` answers a role for one item (an invalid QVariant for a role it does not give).
template <typename Item> class VectorListModel final : public QAbstractListModel {
public:
    using Data = std::function<QVariant(const Item& item, int role)>;

    VectorListModel(const std::vector<Item>& items, Data data, QObject* parent)
        : QAbstractListModel(parent)
        , m_items(items)
        , m_data(std::move(data))
    {
    }

    int rowCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_items.size());
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= rowCount({}))
            return {};
        return m_data(m_items[static_cast<std::size_t>(index.row())], role);
    }

    /// Runs `change`, which replaces the vector, between the model's reset signals.
    void reset(const std::function<void()>& change)
    {
        beginResetModel();
        change();
        endResetModel();
    }

private:
    const std::vector<Item>& m_items;
    Data m_data;
};

} // namespace zq::ui
