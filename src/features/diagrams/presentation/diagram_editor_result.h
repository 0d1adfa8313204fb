#pragma once

#include "core/database/tables/diagrams_table.h"

#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

#include <optional>
#include <stdexcept>

namespace zq {

class DiagramNotifier;

/// An editor result whose values are not of the expected types.
class EditorResultError final : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The editor's start map for an existing diagram: "id", "title", "description", "fen", "highlights" and
/// "arrows" (the stored JSON texts) and "orientation", in this order.
nlohmann::ordered_json editorStartState(const db::Diagram& diagram);

/// Stores one "editorResult" or "editorSaveExtra". With an integer "id" and an edited row, the row takes
/// the result's "title", "description", "fen", "highlights", "arrows" and "orientation" (absent keys keep
/// their values) through updateDiagram; otherwise a new diagram goes to the category selected now, with
/// "Sans titre", "", "", "[]", "[]" and white at the bottom for absent keys. Answers false when nothing
/// could be stored (no category selected, or the notifier refused). Throws EditorResultError, storing
/// nothing, when "id" is present but no integer or another value has the wrong type.
QCoro::Task<bool> applyEditorResult(
    DiagramNotifier& notifier, std::optional<db::Diagram> edited, nlohmann::ordered_json result);

} // namespace zq
