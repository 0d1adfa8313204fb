#pragma once

#include "core/models/annotation_json_error.h"

#include <QList>
#include <QString>

#include <nlohmann/json.hpp>

#include <array>
#include <optional>
#include <string>

/// The JSON pieces that arrows and square highlights share: their colour names and their lists.
namespace zq::annotation_json {

/// The JSON names of the colours an arrow or a square highlight comes in, in the order of both enums
/// (ArrowColor, HighlightColor).
inline constexpr std::array<const char*, 4> colorNames { "green", "red", "blue", "yellow" };

template <typename Color> QString colorName(Color color) { return QLatin1String(colorNames[std::size_t(color)]); }

/// The colour whose name equals the text exactly ("Red" matches nothing).
template <typename Color> std::optional<Color> colorFromName(const QString& name)
{
    for (std::size_t i = 0; i < colorNames.size(); ++i) {
        if (name == QLatin1String(colorNames[i]))
            return Color(i);
    }
    return std::nullopt;
}

/// The object's "color"; `fallback` when it is missing, not a text or no colour's name.
template <typename Color> Color colorMember(const nlohmann::ordered_json& object, Color fallback)
{
    const auto color = object.find("color");
    if (color != object.end() && color->is_string()) {
        if (const auto named = colorFromName<Color>(QString::fromStdString(color->get<std::string>())))
            return *named;
    }
    return fallback;
}

/// The JSON text of the array of the list's objects ("[]" when empty).
template <typename Annotation> QString listToText(const QList<Annotation>& list)
{
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    for (const auto& annotation : list)
        array.push_back(annotation.toJson());
    return QString::fromStdString(array.dump());
}

/// Reads a JSON array of Annotation objects; throws AnnotationJsonError ("<plural> are not an array") on any
/// other shape, and what Annotation::fromJson throws on an element.
template <typename Annotation> QList<Annotation> listFrom(const nlohmann::ordered_json& json, const char* plural)
{
    if (!json.is_array())
        throw AnnotationJsonError(std::string(plural) + " are not an array");
    QList<Annotation> list;
    for (const auto& element : json)
        list.append(Annotation::fromJson(element));
    return list;
}

/// Parses the text and reads it as listFrom does; throws ("<plural> are not valid JSON") on malformed JSON too.
template <typename Annotation> QList<Annotation> listFromText(const QString& text, const char* plural)
{
    const auto json = nlohmann::ordered_json::parse(text.toStdString(), nullptr, false);
    if (json.is_discarded())
        throw AnnotationJsonError(std::string(plural) + " are not valid JSON");
    return listFrom<Annotation>(json, plural);
}

} // namespace zq::annotation_json
