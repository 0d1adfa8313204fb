#pragma once

#include "core/models/arrow_color.h"

#include <QList>
#include <QString>

#include <nlohmann/json.hpp>

namespace zq {

/// An arrow between two squares; e2->e4 and e4->e2 are two arrows. JSON: {"from", "to", "color"} in that order.
struct ArrowAnnotation {
    QString from;
    QString to;
    ArrowColor color = ArrowColor::green;

    nlohmann::ordered_json toJson() const;
    /// Throws AnnotationJsonError unless `json` is an object whose "from" and "to" are texts. A missing,
    /// non-text or unknown "color" reads as green.
    static ArrowAnnotation fromJson(const nlohmann::ordered_json& json);

    /// The JSON text of the array of the list's objects ("[]" when empty).
    static QString listToJsonText(const QList<ArrowAnnotation>& list);
    /// Reads a JSON array of arrow objects; throws AnnotationJsonError on any other shape or element.
    static QList<ArrowAnnotation> listFromJson(const nlohmann::ordered_json& json);
    /// Parses the text and reads it as listFromJson does; throws on malformed JSON too.
    static QList<ArrowAnnotation> listFromJsonText(const QString& text);

    friend bool operator==(const ArrowAnnotation&, const ArrowAnnotation&) = default;
};

} // namespace zq
