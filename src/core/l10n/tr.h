#pragma once

#include <QString>

#include <initializer_list>
#include <type_traits>
#include <variant>

namespace zq {

/// A value for a placeholder: a whole number fills "%d", a text fills "%s".
using TrValue = std::variant<qint64, QString>;

/// The text of key in lang; else its French text; else the key itself. Never fails.
QString tr(const QString& key, const QString& lang);

/// Fills "%d" and "%s" in text: the n-th "%d" takes the n-th number given and the n-th "%s" the n-th text;
/// occurrences beyond the values given take the last value of their kind (so one value fills every
/// occurrence), and a placeholder with no value of its kind stays as it is. Inserted values are never
/// scanned again, so a text value holding "%d" stays literal.
QString fillPlaceholders(const QString& text, std::initializer_list<TrValue> values);

/// A text that carries the count n in its "%d": the form the number's plural category takes in lang (falling
/// back as `tr` does), filled with n. trCount("players_count", "ru", 92) is "92 игрока".
QString trCount(const QString& key, const QString& lang, qint64 n);

/// `tr` followed by `fillPlaceholders`: tr("duration_min_sec", "en", 2, 30) is "2 min 30s".
template <typename... Values> QString tr(const QString& key, const QString& lang, const Values&... values)
{
    auto toValue = [](const auto& v) -> TrValue {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_integral_v<T>)
            return static_cast<qint64>(v);
        else
            return QString(v);
    };
    return fillPlaceholders(tr(key, lang), { toValue(values)... });
}

} // namespace zq
