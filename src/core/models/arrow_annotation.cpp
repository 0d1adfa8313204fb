/*
 * Converts arrows between the struct and JSON objects, and reads or writes whole arrow lists
 * through the shared annotation_json templates, which call toJson and fromJson for each element.
 */
#include "core/models/arrow_annotation.h"

#include "core/models/annotation_json.h"

namespace zq {

nlohmann::ordered_json ArrowAnnotation::toJson() const
{
    // ordered_json keeps insertion order, so the dumped object always reads from, to, color.
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["from"] = from.toStdString();
    json["to"] = to.toStdString();
    json["color"] = annotation_json::colorName(color).toStdString();
    return json;
}

ArrowAnnotation ArrowAnnotation::fromJson(const nlohmann::ordered_json& json)
{
    if (!json.is_object())
        throw AnnotationJsonError("arrow is not an object");
    const auto from = json.find("from");
    const auto to = json.find("to");
    if (from == json.end() || !from->is_string() || to == json.end() || !to->is_string())
        throw AnnotationJsonError("arrow lacks a \"from\" or \"to\" text");
    return { QString::fromStdString(from->get<std::string>()), QString::fromStdString(to->get<std::string>()),
        annotation_json::colorMember(json, ArrowColor::green) };
}

QString ArrowAnnotation::listToJsonText(const QList<ArrowAnnotation>& list)
{
    return annotation_json::listToText(list);
}

QList<ArrowAnnotation> ArrowAnnotation::listFromJson(const nlohmann::ordered_json& json)
{
    // "arrows" names the list in thrown messages, e.g. "arrows are not an array".
    return annotation_json::listFrom<ArrowAnnotation>(json, "arrows");
}

QList<ArrowAnnotation> ArrowAnnotation::listFromJsonText(const QString& text)
{
    return annotation_json::listFromText<ArrowAnnotation>(text, "arrows");
}

} // namespace zq
