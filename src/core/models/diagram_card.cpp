/*
 * Reads one shipped diagram card from a JSON object: required id and fen texts, optional highlight
 * and arrow lists read by their own list readers, an optional orientation flag, and language maps
 * of names and descriptions. A required part that cannot be read throws AnnotationJsonError, so no
 * card is returned.
 */
#include "core/models/diagram_card.h"

#include "core/models/annotation_json_error.h"

namespace zq {

namespace {

    // Throws with the key in the message, e.g. card has no "fen" text, when the key is absent or
    // not a string.
    QString requiredText(const nlohmann::ordered_json& json, const char* key)
    {
        const auto it = json.find(key);
        if (it == json.end() || !it->is_string())
            throw AnnotationJsonError(std::string("card has no \"") + key + "\" text");
        return QString::fromStdString(it->get<std::string>());
    }

    // A text stays itself; a number, null or boolean becomes its JSON text ("3", "null", "true").
    QString textForm(const nlohmann::ordered_json& value)
    {
        if (value.is_string())
            return QString::fromStdString(value.get<std::string>());
        return QString::fromStdString(value.dump());
    }

    QMap<QString, QString> textMap(const nlohmann::ordered_json& json, const char* key)
    {
        QMap<QString, QString> map;
        const auto it = json.find(key);
        // A missing key or one of another shape yields an empty map rather than an error; array or
        // object values become their dumped JSON text.
        if (it == json.end() || !it->is_object())
            return map;
        for (const auto& [k, v] : it->items())
            map.insert(QString::fromStdString(k), textForm(v));
        return map;
    }

} // namespace

DiagramCard DiagramCard::fromJson(const nlohmann::ordered_json& json)
{
    if (!json.is_object())
        throw AnnotationJsonError("card is not an object");
    DiagramCard card;
    card.id = requiredText(json, "id");
    card.fen = requiredText(json, "fen");

    // A null list counts as absent and leaves the card's list empty, while any other non-array
    // shape throws from the list reader.
    if (const auto it = json.find("highlights"); it != json.end() && !it->is_null())
        card.highlights = SquareHighlight::listFromJson(*it);
    if (const auto it = json.find("arrows"); it != json.end() && !it->is_null())
        card.arrows = ArrowAnnotation::listFromJson(*it);
    if (const auto it = json.find("orientation"); it != json.end() && !it->is_null()) {
        if (!it->is_boolean())
            throw AnnotationJsonError("card \"orientation\" is not a boolean");
        card.orientation = it->get<bool>();
    }
    card.names = textMap(json, "names");
    card.descriptions = textMap(json, "descriptions");
    return card;
}

} // namespace zq
