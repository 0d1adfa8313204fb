#pragma once

#include <QStringList>

#include <nlohmann/json.hpp>

namespace zq::mw {

/// What a sub-window's command line ("multi_window", id, start text) says.
struct SubWindowArguments {
    /// 0 when the id is missing or not a decimal integer.
    int windowId = 0;
    /// Always an object; empty when the start text is missing or is not a JSON object.
    nlohmann::ordered_json startObject = nlohmann::ordered_json::object();

    /// True when the first argument (after the program name) is exactly "multi_window".
    static bool isSubWindow(const QStringList& arguments);

    /// Reads the arguments after the program name; a start text that does not decode to an object logs
    /// "[Zelqorin] Overlay args parse error: " and the error.
    static SubWindowArguments parse(const QStringList& arguments);
};

} // namespace zq::mw
