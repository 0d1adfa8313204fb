/*
 * Reads a sub-window's command line: a marker, then a decimal id and a JSON start text, each
 * optional; a bad value keeps its default.
 */
#include "multi_window/sub_window_arguments.h"
#include "core/constants/log_tags.h"

#include "core/utils/log.h"

namespace zq::mw {

bool SubWindowArguments::isSubWindow(const QStringList& arguments)
{
    return !arguments.isEmpty() && arguments.first() == QLatin1String("multi_window");
}

SubWindowArguments SubWindowArguments::parse(const QStringList& arguments)
{
    SubWindowArguments result;
    if (arguments.size() > 1) {
        bool ok = false;
        // Base 10 only, so "0x1f" or "12x" fails and windowId stays 0.
        const int id = arguments.at(1).toInt(&ok, 10);
        if (ok)
            result.windowId = id;
    }
    if (arguments.size() > 2) {
        try {
            // A parse error or a non-object ends in the catch, which logs it and leaves
            // startObject as the empty object.
            auto decoded = nlohmann::ordered_json::parse(arguments.at(2).toStdString());
            if (!decoded.is_object())
                throw std::runtime_error("the start text is not a JSON object");
            result.startObject = std::move(decoded);
        } catch (const std::exception& e) {
            logLine(LogTag::zelqorin + QStringLiteral(" Overlay args parse error: ") + errorText(e));
        }
    }
    return result;
}

} // namespace zq::mw
