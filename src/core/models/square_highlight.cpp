/*
 * Converts square highlights between the struct and JSON objects, and reads or writes whole
 * highlight lists through the shared annotation_json templates, which call toJson and fromJson for
 * each element.
 */
#include "core/models/square_highlight.h"

#include "core/models/annotation_json.h"

namespace zq {

nlohmann::ordered_json SquareHighlight::toJson() const
{
    // ordered_json keeps insertion order, so the dumped object reads square, then color.
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["square"] = square.toStdString();
    json["color"] = annotation_json::colorName(color).toStdString();
    return json;
}

SquareHighlight SquareHighlight::fromJson(const nlohmann::ordered_json& json)
{
    if (!json.is_object())
        throw AnnotationJsonError("highlight is not an object");
    const auto square = json.find("square");
    if (square == json.end() || !square->is_string())
        throw AnnotationJsonError("highlight has no \"square\" text");
    return { QString::fromStdString(square->get<std::string>()),
        annotation_json::colorMember(json, HighlightColor::green) };
}

QString SquareHighlight::listToJsonText(const QList<SquareHighlight>& list)
{
    return annotation_json::listToText(list);
}

QList<SquareHighlight> SquareHighlight::listFromJson(const nlohmann::ordered_json& json)
{
    // "highlights" names the list in thrown messages, e.g. "highlights are not valid JSON" from
    // listFromJsonText.
    return annotation_json::listFrom<SquareHighlight>(json, "highlights");
}

QList<SquareHighlight> SquareHighlight::listFromJsonText(const QString& text)
{
    return annotation_json::listFromText<SquareHighlight>(text, "highlights");
}

} // namespace zq
