/*
 * Converts between stored diagrams and the board editor's JSON maps. editorStartState writes a
 * diagram into the editor's start map. applyEditorResult checks a returned map, then either
 * updates the edited row or adds a new diagram through DiagramNotifier, which does the store write
 * and the reload.
 */
#include "features/diagrams/presentation/diagram_editor_result.h"

#include "core/constants/window_messages.h"
#include "features/diagrams/presentation/diagram_notifier.h"

namespace zq {

using nlohmann::ordered_json;

namespace {

    // An absent key gives nullopt, which later keeps the old value or takes a default. A present
    // key that is not a string throws EditorResultError.
    std::optional<QString> textOf(const ordered_json& result, const char* key)
    {
        const auto it = result.find(key);
        if (it == result.end())
            return std::nullopt;
        if (!it->is_string())
            throw EditorResultError(std::string("\"") + key + "\" is not a text");
        return QString::fromStdString(it->get<std::string>());
    }

} // namespace

ordered_json editorStartState(const db::Diagram& diagram)
{
    return ordered_json { { EditorKey::id, diagram.id }, { EditorKey::title, diagram.title.toStdString() },
        { EditorKey::description, diagram.description.toStdString() }, { EditorKey::fen, diagram.fen.toStdString() },
        { EditorKey::highlights, diagram.highlights.toStdString() },
        { EditorKey::arrows, diagram.arrows.toStdString() }, { EditorKey::orientation, diagram.orientation } };
}

QCoro::Task<bool> applyEditorResult(DiagramNotifier& notifier, std::optional<db::Diagram> edited, ordered_json result)
{
    if (!result.is_object())
        throw EditorResultError("the result is not an object");
    const auto id = result.find(EditorKey::id);
    // Only the presence and type of "id" matter; its value is never compared with the edited row's
    // id.
    if (id != result.end() && !id->is_number_integer())
        throw EditorResultError("\"id\" is not an integer");
    // Every value is checked before anything is stored.
    const auto title = textOf(result, EditorKey::title);
    const auto description = textOf(result, EditorKey::description);
    const auto fen = textOf(result, EditorKey::fen);
    const auto highlights = textOf(result, EditorKey::highlights);
    const auto arrows = textOf(result, EditorKey::arrows);
    std::optional<bool> orientation;
    if (const auto it = result.find(EditorKey::orientation); it != result.end()) {
        if (!it->is_boolean())
            throw EditorResultError("\"orientation\" is not a bool");
        orientation = it->get<bool>();
    }

    // An update needs both an "id" and an edited row. If either is missing, the result goes down
    // the add path.
    if (id != result.end() && edited) {
        db::Diagram::Changes changes;
        changes.title = title;
        changes.description = description;
        changes.fen = fen;
        changes.highlights = highlights;
        changes.arrows = arrows;
        changes.orientation = orientation;
        auto updating = notifier.updateDiagram(edited->copyWith(changes));
        co_return co_await std::move(updating);
    }
    // The category is read now, not when the editor opened, so a result lands in whichever
    // category is selected at this moment.
    if (!notifier.state().selectedCategoryId)
        co_return false;
    // Fallbacks for a new diagram: a fixed title, empty FEN and description, empty annotation
    // lists and orientation true.
    const QString emptyList = QStringLiteral("[]");
    const QString untitled = QStringLiteral("Sans titre");
    auto adding
        = notifier.addDiagram(title.value_or(untitled), fen.value_or(QString()), description.value_or(QString()),
            highlights.value_or(emptyList), arrows.value_or(emptyList), orientation.value_or(true));
    co_return co_await std::move(adding);
}

} // namespace zq
