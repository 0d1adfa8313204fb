#pragma once

#include <QColor>
#include <QString>

#include <nlohmann/json.hpp>

namespace zq::ui {

/// The three style keys that the message, timer and stopwatch payloads share.
struct TextOverlayStyle {
    QString fontFamily;
    /// Logical pixels; a finite value within 1..2000 (other numbers are brought into it, non-numbers give 40).
    double fontSize = 40;
    QColor color;

    /// "fontFamily" (text), "fontSize" (number) and "color" (colour text); a missing or wrongly typed key
    /// gives the family and colour of OverlayStyle::defaultFor("message") and the size 40.
    static TextOverlayStyle read(const nlohmann::ordered_json& payload);
};

} // namespace zq::ui
