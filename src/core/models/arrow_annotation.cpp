#include "core/models/arrow_annotation.h"

#include "core/models/annotation_json_error.h"

namespace zq {

nlohmann::ordered_json ArrowAnnotation::toJson() const
{
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["from"] = from.toStdString();
    json["to"] = to.toStdString();
    json["color"] = arrowColorName(color).toStdString();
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
    ArrowAnnotation result { QString::fromStdString(from->get<std::string>()),
        QString::fromStdString(to->get<std::string>()), ArrowColor::green };
    const auto color = json.find("color");
    if (color != json.end() && color->is_string()) {
        if (const auto named = arrowColorFromName(QString::fromStdString(color->get<std::string>())))
            result.color = *named;
    }
    return result;
}

QString ArrowAnnotation::listToJsonText(const QList<ArrowAnnotation>& list)
{
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    for (const auto& a : list)
        array.push_back(a.toJson());
    return QString::fromStdString(array.dump());
}

QList<ArrowAnnotation> ArrowAnnotation::listFromJson(const nlohmann::ordered_json& json)
{
    if (!json.is_array())
        throw AnnotationJsonError("arrows are not an array");
    QList<ArrowAnnotation> list;
    for (const auto& element : json)
        list.append(fromJson(element));
    return list;
}

QList<ArrowAnnotation> ArrowAnnotation::listFromJsonText(const QString& text)
{
    const auto json = nlohmann::ordered_json::parse(text.toStdString(), nullptr, false);
    if (json.is_discarded())
        throw AnnotationJsonError("arrows are not valid JSON");
    return listFromJson(json);
}

} // namespace zq
