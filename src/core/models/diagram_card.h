#pragma once

#include "core/models/arrow_annotation.h"
#include "core/models/square_highlight.h"

#include <QList>
#include <QMap>
#include <QString>

#include <nlohmann/json.hpp>

namespace zq {

/// One reference diagram: a shipped card, or a stored diagram turned into a card for a thumbnail.
struct DiagramCard {
    QString id;
    QString fen;
    QList<SquareHighlight> highlights;
    QList<ArrowAnnotation> arrows;
    bool orientation = true; ///< true when white is at the bottom
    QMap<QString, QString> names; ///< language code -> text
    QMap<QString, QString> descriptions;

    /// Reads one card object of a shipped card file. Throws AnnotationJsonError when "id" or "fen" is not a
    /// text, when "highlights"/"arrows" are neither missing/null nor arrays of readable objects, or when
    /// "orientation" is neither missing/null nor a boolean. "names"/"descriptions" of another shape read as
    /// empty maps.
    static DiagramCard fromJson(const nlohmann::ordered_json& json);

    friend bool operator==(const DiagramCard&, const DiagramCard&) = default;
};

} // namespace zq
