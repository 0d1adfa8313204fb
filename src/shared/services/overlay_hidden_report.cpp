/*
 * Reads an overlay's hidden report from either a plain kind or a JSON object with a type and an
 * optional frame.
 */
#include "shared/services/overlay_hidden_report.h"

#include "core/constants/window_messages.h"

#include <nlohmann/json.hpp>

namespace zq {

namespace {
    std::optional<OverlayHiddenReport> parseHiddenReportJson(const QString& text)
    {
        // Parsing with exceptions off, so bad JSON is discarded instead of thrown.
        const auto json = nlohmann::ordered_json::parse(text.toStdString(), nullptr, false);
        if (json.is_discarded() || !json.is_object())
            return std::nullopt;
        const auto type = json.find(MessageKey::type);
        if (type == json.end() || !type->is_string())
            return std::nullopt;
        OverlayHiddenReport report { QString::fromStdString(type->get<std::string>()), std::nullopt };
        const auto frame = json.find(MessageKey::frame);
        // A missing or null frame gives a report without a frame.
        if (frame == json.end() || frame->is_null())
            return report;
        if (!frame->is_object())
            return std::nullopt;
        double values[4] = {};
        const char* keys[4] = { MessageKey::left, MessageKey::top, MessageKey::width, MessageKey::height };
        for (int i = 0; i < 4; ++i) {
            const auto v = frame->find(keys[i]);
            // All four of left, top, width and height must be numbers; one missing rejects the
            // whole object.
            if (v == frame->end() || !v->is_number())
                return std::nullopt;
            values[i] = v->get<double>();
        }
        report.frame = OverlayFrame::fromLTWH(values[0], values[1], values[2], values[3]);
        return report;
    }
}

OverlayHiddenReport OverlayHiddenReport::fromArgument(const QString& argument)
{
    if (argument.startsWith(QLatin1Char('{'))) {
        if (auto report = parseHiddenReportJson(argument))
            return *std::move(report);
    }
    // Text not starting with '{', or JSON that was rejected, is taken whole as the kind.
    return { argument, std::nullopt };
}

} // namespace zq
