#pragma once

#include <QString>

#include <nlohmann/json.hpp>

namespace zq::ui {

/// Loads an overlay's font family and, for the diagram, the piece images, once, so that the first drawing
/// does not wait for them.
class FirstDrawingPreparation {
public:
    /// The first call loads what `kind` and its `payload`'s "fontFamily" need; later calls do nothing.
    void prepare(const QString& kind, const nlohmann::ordered_json& payload);

private:
    bool m_done = false;
};

} // namespace zq::ui
