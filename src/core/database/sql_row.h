#pragma once

#include "core/database/sql_value.h"

#include <memory>
#include <utility>

namespace zq::db {

/// One result row: keys (the result column names) to SQLite values. The rows of one query share
/// their key list.
class SqlRow {
public:
    SqlRow(std::shared_ptr<const std::vector<QString>> keys, std::vector<SqlValue> values)
        : m_keys(std::move(keys))
        , m_values(std::move(values))
    {
    }

    /// A row from loose pairs (tests, hand-made rows).
    static SqlRow fromPairs(std::vector<std::pair<QString, SqlValue>> pairs)
    {
        auto keys = std::make_shared<std::vector<QString>>();
        std::vector<SqlValue> values;
        for (auto& [k, v] : pairs) {
            keys->push_back(std::move(k));
            values.push_back(std::move(v));
        }
        return SqlRow(std::move(keys), std::move(values));
    }

    /// The value under `key`, or nullptr when the row has no such key.
    const SqlValue* find(QStringView key) const
    {
        for (size_t i = 0; i < m_keys->size(); ++i)
            if ((*m_keys)[i] == key)
                return &m_values[i];
        return nullptr;
    }

    const SqlValue* find(QLatin1String key) const
    {
        for (size_t i = 0; i < m_keys->size(); ++i)
            if ((*m_keys)[i] == key)
                return &m_values[i];
        return nullptr;
    }

    size_t size() const { return m_values.size(); }
    const SqlValue& at(size_t i) const { return m_values.at(i); }
    const QString& keyAt(size_t i) const { return m_keys->at(i); }

private:
    std::shared_ptr<const std::vector<QString>> m_keys;
    std::vector<SqlValue> m_values;
};

} // namespace zq::db
