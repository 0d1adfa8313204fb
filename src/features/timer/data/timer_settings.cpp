/*
 * Converts the countdown's stored settings text into values. The presets are a JSON array read
 * loosely, and the extend step is a decimal integer above 0.
 */
#include "features/timer/data/timer_settings.h"

#include "features/timer/domain/timer_state.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace zq {

QString TimerSettings::encodePresets(const QList<int>& presets)
{
    // dump() without an indent gives the compact form, such as "[60,180]".
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (int seconds : presets)
        list.push_back(seconds);
    return QString::fromStdString(list.dump());
}

std::optional<QList<int>> TimerSettings::decodePresets(const QString& text)
{
    // parse throws on text that is not JSON.
    const auto parsed = nlohmann::ordered_json::parse(text.toStdString());
    if (!parsed.is_array())
        throw std::runtime_error("\"timerPresets\" is not a JSON array");
    QList<int> presets;
    for (const auto& element : parsed) {
        if (!element.is_number())
            throw std::runtime_error("\"timerPresets\" holds an element that is not a number");
        // Through a double: a huge stored number must not wrap around when it becomes an int.
        const double whole = std::trunc(element.get<double>());
        if (whole <= 0)
            continue;
        // A value above the longest duration reads as it, so 1e12 becomes 5999.
        presets << int(std::min<double>(whole, TimerState::maxSeconds));
    }
    if (presets.isEmpty())
        return std::nullopt;
    // Duplicates survive the sort, so [300,60,300] becomes [60,300,300].
    std::sort(presets.begin(), presets.end());
    return presets;
}

std::optional<int> TimerSettings::decodeExtendSeconds(const QString& text)
{
    bool ok = false;
    // Base 10 with no prefix, so "60s" or "1.5" fails and gives nothing.
    const qint64 seconds = text.toLongLong(&ok, 10);
    if (!ok || seconds <= 0)
        return std::nullopt;
    // A step above the longest duration is held to it, so "9000" gives 5999.
    return int(std::min<qint64>(seconds, TimerState::maxSeconds));
}

} // namespace zq
