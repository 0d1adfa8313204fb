/*
 * Reads payload members defensively and builds the fonts the overlay views draw with. member
 * returns a reference to the found value or to a shared static null, so the other readers test the
 * type without checking for presence. safeInt, safeDouble and safeText fall back when the type
 * does not match, and resolveOverlayFont keeps a process-wide cache of which families exist.
 */
#include "overlay/widgets/overlay_common.h"

#include "core/constants/overlay_payload_keys.h"

#include <QFontDatabase>
#include <QHash>

#include <cmath>
#include <limits>

namespace zq::ui {

qint64 safeInt(const nlohmann::ordered_json& value)
{
    if (value.is_number_integer()) {
        // Unsigned values above the int64 maximum saturate, so 2^64−1 gives 9223372036854775807.
        if (value.is_number_unsigned()) {
            const auto u = value.get<std::uint64_t>();
            return u > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max())
                ? std::numeric_limits<qint64>::max()
                : static_cast<qint64>(u);
        }
        return value.get<std::int64_t>();
    }
    if (value.is_number_float()) {
        const double d = value.get<double>();
        if (std::isnan(d))
            return 0;
        // 2^63 is exactly representable; anything at or beyond it saturates instead of overflowing.
        constexpr double limit = 9223372036854775808.0;
        if (d >= limit)
            return std::numeric_limits<qint64>::max();
        if (d <= -limit)
            return std::numeric_limits<qint64>::min();
        // Truncation goes toward zero: 2.9 gives 2 and -2.9 gives -2. Infinities reach the
        // saturating branches above.
        return static_cast<qint64>(std::trunc(d));
    }
    return 0;
}

double safeDouble(const nlohmann::ordered_json& value, double fallback)
{
    if (value.is_number())
        return value.get<double>();
    return fallback;
}

const nlohmann::ordered_json& member(const nlohmann::ordered_json& object, const char* key)
{
    // The static null outlives every call, so the returned reference stays valid for the caller.
    static const nlohmann::ordered_json null;
    if (!object.is_object())
        return null;
    const auto it = object.find(key);
    return it == object.end() ? null : *it;
}

double payloadOpacity(const nlohmann::ordered_json& payload, double fallback)
{
    return safeDouble(member(payload, zq::PayloadKey::Style::opacity), fallback);
}

QString safeText(const nlohmann::ordered_json& object, const char* key, const QString& fallback)
{
    const auto& v = member(object, key);
    return v.is_string() ? QString::fromStdString(v.get<std::string>()) : fallback;
}

QString withLineSeparators(QString text)
{
    // "\r\n" is replaced first; otherwise it would become two separators, one for each character.
    text.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    text.replace(QLatin1Char('\r'), QChar::LineSeparator);
    return text;
}

OverlayTextStyle resolveOverlayFont(const QString& family, const QColor& color, double size, int weight)
{
    // Asked on every paint, and each answer goes through fontconfig's substitution, so it is asked once per
    // family and process (a font installed while an overlay runs is seen from its next start).
    static QHash<QString, bool> known;
    auto found = known.constFind(family);
    if (found == known.constEnd())
        found = known.insert(family, QFontDatabase::hasFamily(family));
    // Whether the family exists is cached under the name asked for, including the answer for an
    // empty name.
    const QString resolved = *found ? family : QStringLiteral("Roboto");
    QFont font(resolved);
    font.setPixelSize(
        std::max(1, static_cast<int>(std::lround(std::isfinite(size) ? std::clamp(size, 1.0, 2000.0) : 40.0))));
    // The weight is held to 100–900 before it is cast to a QFont::Weight.
    font.setWeight(static_cast<QFont::Weight>(std::clamp(weight, 100, 900)));
    return { font, color };
}

} // namespace zq::ui
