#pragma once

#include <QString>

#include <variant>
#include <vector>

namespace zq::db {

/// One value as SQLite stores it: NULL, INTEGER, REAL or TEXT.
using SqlValue = std::variant<std::monostate, qint64, double, QString>;

inline bool isNull(const SqlValue& v) { return std::holds_alternative<std::monostate>(v); }

/// One entry of a record's or companion's column map: SQL column name and the value to bind.
struct ColumnValue {
    QLatin1String name;
    SqlValue value;
};

/// SQL column name to value, in column order.
using ColumnMap = std::vector<ColumnValue>;

} // namespace zq::db
