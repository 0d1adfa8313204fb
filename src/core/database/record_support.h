#pragma once

#include "core/database/sql_conversion.h"
#include "core/database/sql_row.h"
#include "core/database/value.h"

#include <QHash>

#include <tuple>

// The generic half of the row records and companions: each record and companion lists its fields in
// column order (`fields()`), and these templates derive the column map, the row reader, the text form
// and the hash from that list.
namespace zq::db {

template <typename Owner, typename T> struct Field {
    const char* sqlName;
    const char* memberName;
    T Owner::*member;
};

template <typename Owner, typename T>
constexpr Field<Owner, T> field(const char* sqlName, const char* memberName, T Owner::*member)
{
    return { sqlName, memberName, member };
}

namespace detail {
    template <typename T> size_t hashOf(const T& v, size_t seed)
    {
        if constexpr (sql::IsOptional<T>::value)
            return v ? qHash(*v, seed) : seed ^ 0x5bd1e995u;
        else
            return qHash(v, seed);
    }
}

/// Every field in column order; an empty nullable field is left out when `nullToAbsent` is set, else NULL.
template <typename R> ColumnMap recordColumns(const R& record, bool nullToAbsent)
{
    ColumnMap out;
    std::apply(
        [&](const auto&... f) {
            auto add = [&](const auto& fd) {
                SqlValue v = sql::bind(record.*(fd.member));
                if (nullToAbsent && isNull(v))
                    return;
                out.push_back({ QLatin1String(fd.sqlName), std::move(v) });
            };
            (add(f), ...);
        },
        R::fields());
    return out;
}

/// The present slots in column order; a slot present with std::nullopt binds NULL.
template <typename C> ColumnMap companionColumns(const C& companion)
{
    ColumnMap out;
    std::apply(
        [&](const auto&... f) {
            auto add = [&](const auto& fd) {
                const auto& slot = companion.*(fd.member);
                if (slot.present())
                    out.push_back({ QLatin1String(fd.sqlName), sql::bind(slot.value()) });
            };
            (add(f), ...);
        },
        C::fields());
    return out;
}

/// Builds a record from a result row; with a prefix P each column is looked up as "P.column".
template <typename R> R readRecord(const SqlRow& row, const QString& tablePrefix)
{
    R record {};
    std::apply(
        [&](const auto&... f) {
            auto readOne = [&](const auto& fd) {
                using T = std::remove_cvref_t<decltype(record.*(fd.member))>;
                const QLatin1String name(fd.sqlName);
                const SqlValue* v
                    = tablePrefix.isEmpty() ? row.find(name) : row.find(QString(tablePrefix + QLatin1Char('.') + name));
                record.*(fd.member) = sql::read<T>(v, name);
            };
            (readOne(f), ...);
        },
        R::fields());
    return record;
}

/// "Name(field: value, ...)".
template <typename R> QString recordText(const R& record)
{
    QStringList parts;
    std::apply(
        [&](const auto&... f) {
            ((parts << QLatin1String(f.memberName) + QLatin1String(": ") + sql::text(record.*(f.member))), ...);
        },
        R::fields());
    return QLatin1String(R::kName) + QLatin1Char('(') + parts.join(QLatin1String(", ")) + QLatin1Char(')');
}

/// "Name(field: value, other: <absent>, ...)".
template <typename C> QString companionText(const C& companion)
{
    QStringList parts;
    std::apply(
        [&](const auto&... f) {
            auto add = [&](const auto& fd) {
                const auto& slot = companion.*(fd.member);
                parts << QLatin1String(fd.memberName) + QLatin1String(": ")
                        + (slot.present() ? sql::text(slot.value()) : QStringLiteral("<absent>"));
            };
            (add(f), ...);
        },
        C::fields());
    return QLatin1String(C::kName) + QLatin1Char('(') + parts.join(QLatin1String(", ")) + QLatin1Char(')');
}

template <typename R> size_t recordHash(const R& record, size_t seed)
{
    std::apply(
        [&](const auto&... f) { ((seed = detail::hashOf(record.*(f.member), seed) * 31u + 7u), ...); }, R::fields());
    return seed;
}

} // namespace zq::db
