#pragma once

#include <concepts>
#include <optional>
#include <stdexcept>
#include <utility>

namespace zq::db {

/// One slot of a companion: absent, or present with a value of T. For a nullable column T is
/// std::optional<X>, so the slot may also be present with std::nullopt, which writes NULL.
/// A default-constructed slot is absent.
template <typename T> class Value {
public:
    Value() = default;

    template <typename U>
    requires std::constructible_from<T, U&&> &&(!std::same_as<std::remove_cvref_t<U>, Value>)Value(
        U&& value) // NOLINT(google-explicit-constructor): slots are filled by plain values
        : m_value(std::in_place, std::forward<U>(value))
    {
    }

    static Value absent() { return Value(); }

    bool present() const { return m_value.has_value(); }

    /// The present value; throws on an absent slot.
    const T& value() const
    {
        if (!m_value)
            throw std::logic_error("value of an absent slot");
        return *m_value;
    }

    bool operator==(const Value&) const = default;

private:
    std::optional<T> m_value;
};

} // namespace zq::db
