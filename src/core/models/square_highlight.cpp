#include "core/models/square_highlight.h"

#include "core/models/annotation_json_error.h"

namespace zq {

nlohmann::ordered_json SquareHighlight::toJson() const
{
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["square"] = square.toStdString();
    json["color"] = highlightColorName(color).toStdString();
    return json;
}

SquareHighlight SquareHighlight::fromJson(const nlohmann::ordered_json& json)
{
    if (!json.is_object())
        throw AnnotationJsonError("highlight is not an object");
    const auto square = json.find("square");
    if (square == json.end() || !square->is_string())
        throw AnnotationJsonError("highlight has no \"square\" text");
    SquareHighlight result { QString::fromStdString(square->get<std::string>()), HighlightColor::green };
    const auto color = json.find("color");
    if (color != json.end() && color->is_string()) {
        if (const auto named = highlightColorFromName(QString::fromStdString(color->get<std::string>())))
            result.color = *named;
    }
    return result;
}

QString SquareHighlight::listToJsonText(const QList<SquareHighlight>& list)
{
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    for (const auto& h : list)
        array.push_back(h.toJson());
    return QString::fromStdString(array.dump());
}

QList<SquareHighlight> SquareHighlight::listFromJson(const nlohmann::ordered_json& json)
{
    if (!json.is_array())
        throw AnnotationJsonError("highlights are not an array");
    QList<SquareHighlight> list;
    for (const auto& element : json)
        list.append(fromJson(element));
    return list;
}

QList<SquareHighlight> SquareHighlight::listFromJsonText(const QString& text)
{
    const auto json = nlohmann::ordered_json::parse(text.toStdString(), nullptr, false);
    if (json.is_discarded())
        throw AnnotationJsonError("highlights are not valid JSON");
    return listFromJson(json);
}

} // namespace zq
