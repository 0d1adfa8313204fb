#pragma once

#include <optional>
#include <utility>

namespace zq {

/// The rule of every state's copyWith: a change that is present replaces the field (a value or an
/// optional), an absent one keeps it.
template <typename Field, typename Value> void applyChange(Field& field, const std::optional<Value>& change)
{
    if (change)
        field = *change;
}

/// The same, moving the value out of a change that copyWith owns.
template <typename Field, typename Value> void applyChange(Field& field, std::optional<Value>&& change)
{
    if (change)
        field = std::move(*change);
}

} // namespace zq
