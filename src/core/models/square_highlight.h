#pragma once

#include "core/models/highlight_color.h"

#include <QList>
#include <QString>

#include <nlohmann/json.hpp>

namespace zq {

/// A coloured square. JSON: {"square": "e4", "color": "green"}, keys in that order.
struct SquareHighlight {
    QString square;
    HighlightColor color = HighlightColor::green;

    nlohmann::ordered_json toJson() const;
    /// Throws AnnotationJsonError unless `json` is an object whose "square" is a text. A missing, non-text or
    /// unknown "color" reads as green.
    static SquareHighlight fromJson(const nlohmann::ordered_json& json);

    /// The JSON text of the array of the list's objects ("[]" when empty).
    static QString listToJsonText(const QList<SquareHighlight>& list);
    /// Reads a JSON array of highlight objects; throws AnnotationJsonError on any other shape or element.
    static QList<SquareHighlight> listFromJson(const nlohmann::ordered_json& json);
    /// Parses the text and reads it as listFromJson does; throws on malformed JSON too.
    static QList<SquareHighlight> listFromJsonText(const QString& text);

    friend bool operator==(const SquareHighlight&, const SquareHighlight&) = default;
};

} // namespace zq
