/*
 * Maps record field types (bool, qint64, double, QString, QDateTime and their std::optional forms)
 * to and from the four-alternative SqlValue. bind prepares a field for a statement, and read
 * converts a result value back while enforcing nullability. text gives the display form used by
 * record and companion text. The to* helpers coerce whichever alternative is stored, so a column
 * holding another storage type still reads. A field type with no branch fails at compile time.
 */
#pragma once

#include "core/database/sql_value.h"

#include <QDateTime>
#include <QLocale>

#include <optional>
#include <stdexcept>
#include <type_traits>

// Conversions between record field types and SQLite values. Truth values are 1/0 and read back true for
// any non-zero value; date-times are whole Unix seconds and read back as local date-times.
namespace zq::db::sql {

// Lets the constexpr branches below, and the hash in record_support, tell std::optional fields
// from plain ones.
template <typename T> struct IsOptional : std::false_type {
};
template <typename T> struct IsOptional<std::optional<T>> : std::true_type {
};

inline qint64 toInteger(const SqlValue& v)
{
    // A REAL truncates toward zero, so 2.9 gives 2 and -2.9 gives -2; a stored REAL 0.5 read as
    // bool becomes 0, which is false.
    if (auto i = std::get_if<qint64>(&v))
        return *i;
    if (auto d = std::get_if<double>(&v))
        return static_cast<qint64>(*d);
    // Text is trimmed and parsed, so " 42 " gives 42; unparseable text such as "1.5" gives 0,
    // since toLongLong answers 0 on failure.
    if (auto s = std::get_if<QString>(&v))
        return s->trimmed().toLongLong();
    // NULL gives 0.
    return 0;
}

inline double toReal(const SqlValue& v)
{
    if (auto d = std::get_if<double>(&v))
        return *d;
    if (auto i = std::get_if<qint64>(&v))
        return static_cast<double>(*i);
    // Text that does not parse as a number gives 0.0, as NULL does.
    if (auto s = std::get_if<QString>(&v))
        return s->trimmed().toDouble();
    return 0.0;
}

inline QString toText(const SqlValue& v)
{
    if (auto s = std::get_if<QString>(&v))
        return *s;
    if (auto i = std::get_if<qint64>(&v))
        return QString::number(*i);
    // Unlike realText, no ".0" is added: 3.0 becomes "3".
    if (auto d = std::get_if<double>(&v))
        return QString::number(*d, 'g', QLocale::FloatingPointShortest);
    return QString();
}

/// Shortest decimal text that reads back as the same number, ".0" after a whole number.
inline QString realText(double d)
{
    QString t = QString::number(d, 'g', QLocale::FloatingPointShortest);
    // 3.0 gives "3" and then "3.0", 0.25 stays "0.25", and 1e+20 keeps its exponent. The inf and
    // nan checks keep those texts from gaining ".0".
    if (!t.contains(QLatin1Char('.')) && !t.contains(QLatin1Char('e')) && !t.contains(QLatin1String("inf"))
        && !t.contains(QLatin1String("nan")))
        t += QLatin1String(".0");
    return t;
}

template <typename T> SqlValue bind(const T& v)
{
    if constexpr (IsOptional<T>::value) {
        // An empty optional binds NULL; a filled one recurses on its value.
        return v ? bind(*v) : SqlValue();
    } else if constexpr (std::is_same_v<T, bool>) {
        return SqlValue(qint64(v ? 1 : 0));
    } else if constexpr (std::is_same_v<T, qint64>) {
        return SqlValue(v);
    } else if constexpr (std::is_same_v<T, double>) {
        return SqlValue(v);
    } else if constexpr (std::is_same_v<T, QString>) {
        return SqlValue(v);
    } else if constexpr (std::is_same_v<T, QDateTime>) {
        // Milliseconds are divided by 1000 with truncation, so a 1500 ms value stores 1 and any
        // sub-second part is lost.
        return SqlValue(qint64(v.toMSecsSinceEpoch() / 1000));
    } else {
        // The condition depends on T, so the assertion fires only when an unsupported type is
        // actually instantiated.
        static_assert(sizeof(T) == 0, "no SQL binding for this type");
    }
}

/// Reads one field; `v` is null when the row lacks the key. NULL or missing fails for a non-nullable field.
template <typename T> T read(const SqlValue* v, const QString& column)
{
    if constexpr (IsOptional<T>::value) {
        // A missing key and a stored NULL both give std::nullopt; otherwise the inner type is read
        // from the same pointer.
        if (!v || isNull(*v))
            return std::nullopt;
        return read<typename T::value_type>(v, column);
    } else {
        // The error names the column by its SQL name, as passed by readRecord.
        if (!v || isNull(*v))
            throw std::runtime_error("Column " + column.toStdString() + " is NULL or missing in a result row");
        if constexpr (std::is_same_v<T, bool>) {
            return toInteger(*v) != 0;
        } else if constexpr (std::is_same_v<T, qint64>) {
            return toInteger(*v);
        } else if constexpr (std::is_same_v<T, double>) {
            return toReal(*v);
        } else if constexpr (std::is_same_v<T, QString>) {
            return toText(*v);
        } else if constexpr (std::is_same_v<T, QDateTime>) {
            return QDateTime::fromSecsSinceEpoch(toInteger(*v));
        } else {
            static_assert(sizeof(T) == 0, "no SQL reading for this type");
        }
    }
}

/// Text form of one field value.
template <typename T> QString text(const T& v)
{
    if constexpr (IsOptional<T>::value) {
        // An empty optional shows as "null".
        return v ? text(*v) : QStringLiteral("null");
    } else if constexpr (std::is_same_v<T, bool>) {
        return v ? QStringLiteral("true") : QStringLiteral("false");
    } else if constexpr (std::is_same_v<T, qint64>) {
        return QString::number(v);
    } else if constexpr (std::is_same_v<T, double>) {
        return realText(v);
    } else if constexpr (std::is_same_v<T, QString>) {
        return v;
    } else if constexpr (std::is_same_v<T, QDateTime>) {
        // Since bind drops milliseconds, a value read back from the store always shows ".000".
        return v.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    } else {
        static_assert(sizeof(T) == 0, "no text form for this type");
    }
}

} // namespace zq::db::sql
