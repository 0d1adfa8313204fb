#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <nlohmann/json.hpp>

namespace zq::ui {

/// A font with its colour, as the overlay views draw text.
struct OverlayTextStyle {
    QFont font;
    QColor color;
};

/// Payload readers shared by every overlay view. A payload comes from another process, so a missing or
/// wrongly typed member never throws.
/// An integer stays itself; any other number is truncated toward zero (clamped to the int64 range first);
/// anything else gives 0.
qint64 safeInt(const nlohmann::ordered_json& value);

/// Any number as a real; anything else gives the fallback.
double safeDouble(const nlohmann::ordered_json& value, double fallback);

/// The payload's "opacity": the window's background, 0 to 1, as sent; the fallback when it is not a number.
double payloadOpacity(const nlohmann::ordered_json& payload, double fallback);

/// A text member, or the fallback when the member is missing or not a text.
QString safeText(const nlohmann::ordered_json& object, const char* key, const QString& fallback = {});

/// The member `key` of an object, or null when the payload is not an object or lacks it.
const nlohmann::ordered_json& member(const nlohmann::ordered_json& object, const char* key);

/// The text with each line break ("\n", "\r\n" or "\r") as U+2028, the only break QTextLayout keeps.
QString withLineSeparators(QString text);

/// The family at that size, weight and colour; a family the font database does not have gives "Roboto"
/// (Qt would otherwise substitute silently).
OverlayTextStyle resolveOverlayFont(const QString& family, const QColor& color, double size, int weight = 700);

} // namespace zq::ui
