/*
 * Tests JSON reading and writing of square highlights, arrows and diagram cards. Writers emit keys
 * in a fixed order through ordered_json. Readers need the positional strings (square, from, to,
 * id, fen) and throw AnnotationJsonError when one is absent or not a string. A colour that is
 * absent, null, of the wrong type or not an exact known name becomes green. List readers take JSON
 * text and reject anything that is not an array of valid objects. Writing a list and reading it
 * back gives an equal list.
 */
#include "core/models/annotation_json_error.h"
#include "core/models/diagram_card.h"

#include "test_support.h"

#include <gtest/gtest.h>

// Readable QString values in failure messages.
namespace {

using nlohmann::ordered_json;
using zq::ArrowAnnotation;
using zq::ArrowColor;
using zq::DiagramCard;
using zq::HighlightColor;
using zq::SquareHighlight;

TEST(AnnotationJson, WritesKeysInOrder)
{
    // Empty lists become "[]". A highlight writes square before color, and an arrow writes from,
    // to, color.
    EXPECT_EQ(SquareHighlight::listToJsonText({}), QStringLiteral("[]"));
    EXPECT_EQ(ArrowAnnotation::listToJsonText({}), QStringLiteral("[]"));
    EXPECT_EQ(SquareHighlight::listToJsonText({ { "e4", HighlightColor::yellow }, { "d5", HighlightColor::green } }),
        QStringLiteral(R"([{"square":"e4","color":"yellow"},{"square":"d5","color":"green"}])"));
    EXPECT_EQ(ArrowAnnotation::listToJsonText({ { "g1", "f3", ArrowColor::blue } }),
        QStringLiteral(R"([{"from":"g1","to":"f3","color":"blue"}])"));
}

TEST(AnnotationJson, ReadsHighlights)
{
    // Colour names match exactly: "red" gives red, but "Red" becomes green just like "purple". The
    // square text is not validated ("z9" is kept), yet it must be a string.
    struct Row {
        const char* name;
        const char* json;
        std::optional<SquareHighlight> result; // none: the reader throws
    } rows[] = {
        { "full", R"({"square":"e4","color":"red"})", SquareHighlight { "e4", HighlightColor::red } },
        { "keys in any order", R"({"color":"blue","square":"a1"})", SquareHighlight { "a1", HighlightColor::blue } },
        { "capitalised colour is green", R"({"square":"e4","color":"Red"})",
            SquareHighlight { "e4", HighlightColor::green } },
        { "unknown colour is green", R"({"square":"e4","color":"purple"})",
            SquareHighlight { "e4", HighlightColor::green } },
        { "numeric colour is green", R"({"square":"e4","color":1})", SquareHighlight { "e4", HighlightColor::green } },
        { "missing colour is green", R"({"square":"e4"})", SquareHighlight { "e4", HighlightColor::green } },
        { "square names are not checked", R"({"square":"z9"})", SquareHighlight { "z9", HighlightColor::green } },
        { "missing square", R"({"color":"red"})", std::nullopt },
        { "numeric square", R"({"square":44})", std::nullopt },
        { "not an object", R"(["e4","red"])", std::nullopt },
    };
    for (const auto& r : rows) {
        const auto json = ordered_json::parse(r.json);
        if (r.result)
            EXPECT_EQ(SquareHighlight::fromJson(json), *r.result) << r.name;
        else
            EXPECT_THROW(SquareHighlight::fromJson(json), zq::AnnotationJsonError) << r.name;
    }
}

TEST(AnnotationJson, ReadsArrowsAndLists)
{
    EXPECT_EQ(ArrowAnnotation::fromJson(ordered_json::parse(R"({"from":"e2","to":"e4","color":"yellow"})")),
        (ArrowAnnotation { "e2", "e4", ArrowColor::yellow }));
    // A null colour falls back to green, while a null or absent end of the arrow throws.
    EXPECT_EQ(ArrowAnnotation::fromJson(ordered_json::parse(R"({"from":"e2","to":"e4","color":null})")).color,
        ArrowColor::green);
    EXPECT_THROW(ArrowAnnotation::fromJson(ordered_json::parse(R"({"from":"e2"})")), zq::AnnotationJsonError);
    EXPECT_THROW(ArrowAnnotation::fromJson(ordered_json::parse(R"({"to":"e2","from":null})")), zq::AnnotationJsonError);

    const QList<ArrowAnnotation> arrows { { "e2", "e4", ArrowColor::red }, { "e4", "e2", ArrowColor::green } };
    EXPECT_EQ(ArrowAnnotation::listFromJsonText(ArrowAnnotation::listToJsonText(arrows)), arrows);
    const QList<SquareHighlight> highlights { { "h8", HighlightColor::blue } };
    EXPECT_EQ(SquareHighlight::listFromJsonText(SquareHighlight::listToJsonText(highlights)), highlights);

    // "" and "not json" fail to parse, and "{}" and "null" are not arrays. A single bad element, a
    // number or an object without the needed fields, rejects the whole list. Both readers must
    // throw AnnotationJsonError for all six inputs.
    const char* const bad[] = { "", "not json", "{}", R"([{"square":"e4"}, 3])", R"([{"square":"e4"},{}])", "null" };
    for (const char* text : bad) {
        EXPECT_THROW(SquareHighlight::listFromJsonText(QString::fromLatin1(text)), zq::AnnotationJsonError) << text;
        EXPECT_THROW(ArrowAnnotation::listFromJsonText(QString::fromLatin1(text)), zq::AnnotationJsonError) << text;
    }
}

TEST(DiagramCard, FromJsonDefaults)
{
    // With only id and fen, highlights, arrows, names and descriptions are empty, and orientation
    // defaults to true.
    const auto card = DiagramCard::fromJson(ordered_json::parse(R"({"id":"c1","fen":"8/8/8/8/8/8/8/8 w - - 0 1"})"));
    EXPECT_EQ(card.id, QStringLiteral("c1"));
    EXPECT_EQ(card.fen, QStringLiteral("8/8/8/8/8/8/8/8 w - - 0 1"));
    EXPECT_TRUE(card.highlights.isEmpty());
    EXPECT_TRUE(card.arrows.isEmpty());
    EXPECT_TRUE(card.orientation);
    EXPECT_TRUE(card.names.isEmpty());
    EXPECT_TRUE(card.descriptions.isEmpty());
}

TEST(DiagramCard, FromJsonFull)
{
    // Unknown keys such as "extra" are ignored, and the arrow with no colour becomes green. Name
    // values that are not strings are kept as their JSON text: 3 becomes "3", null becomes "null",
    // true becomes "true".
    const auto card = DiagramCard::fromJson(ordered_json::parse(R"({
        "id": "opening-1", "fen": "8/8/8/8/8/8/8/8", "extra": [1, 2],
        "highlights": [{"square": "e4", "color": "red"}],
        "arrows": [{"from": "g1", "to": "f3"}],
        "orientation": false,
        "names": {"fr": "Ouverture", "en": "Opening", "n": 3, "z": null, "b": true},
        "descriptions": {"de": "Er\u00f6ffnung"}
    })"));
    EXPECT_EQ(card.highlights, (QList<SquareHighlight> { { "e4", HighlightColor::red } }));
    EXPECT_EQ(card.arrows, (QList<ArrowAnnotation> { { "g1", "f3", ArrowColor::green } }));
    EXPECT_FALSE(card.orientation);
    const QMap<QString, QString> names { { "fr", "Ouverture" }, { "en", "Opening" }, { "n", "3" }, { "z", "null" },
        { "b", "true" } };
    EXPECT_EQ(card.names, names);
    EXPECT_EQ(card.descriptions.value(QStringLiteral("de")),
        QString::fromUtf8("Er\xC3\xB6"
                          "ffnung"));
}

TEST(DiagramCard, FromJsonShapes)
{
    // Null lists and a null orientation are accepted as their defaults. Names and descriptions of
    // the wrong shape are accepted and give empty maps. A present, non-null orientation must be a
    // boolean, and highlights must be an array of valid objects.
    struct Row {
        const char* name;
        const char* json;
        bool ok;
    } rows[] = {
        { "null lists and orientation", R"({"id":"a","fen":"","highlights":null,"arrows":null,"orientation":null})",
            true },
        { "names as an array give empty names", R"({"id":"a","fen":"","names":["fr"],"descriptions":"x"})", true },
        { "missing id", R"({"fen":""})", false },
        { "numeric id", R"({"id":1,"fen":""})", false },
        { "missing fen", R"({"id":"a"})", false },
        { "orientation as text", R"({"id":"a","fen":"","orientation":"true"})", false },
        { "orientation as number", R"({"id":"a","fen":"","orientation":1})", false },
        { "highlights as object", R"({"id":"a","fen":"","highlights":{}})", false },
        { "highlight element not an object", R"({"id":"a","fen":"","highlights":["e4"]})", false },
        { "arrow element without end", R"({"id":"a","fen":"","arrows":[{"from":"e2"}]})", false },
        { "not an object", R"([])", false },
    };
    for (const auto& r : rows) {
        const auto json = ordered_json::parse(r.json);
        if (r.ok)
            EXPECT_NO_THROW(DiagramCard::fromJson(json)) << r.name;
        else
            EXPECT_THROW(DiagramCard::fromJson(json), zq::AnnotationJsonError) << r.name;
    }
    const auto card = DiagramCard::fromJson(ordered_json::parse(R"({"id":"a","fen":"","names":["fr"]})"));
    EXPECT_TRUE(card.names.isEmpty());
}

} // namespace
