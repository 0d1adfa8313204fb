#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace zq {

/// The stored forms of the countdown's three settings and the looser rules by which they are read back.
class TimerSettings {
public:
    static QString presetsKey() { return QStringLiteral("timerPresets"); }
    static QString extendSecondsKey() { return QStringLiteral("timerExtendSeconds"); }
    static QString soundEnabledKey() { return QStringLiteral("timerSoundEnabled"); }

    /// A JSON array of integers without spaces, e.g. "[60,180,300,600]".
    static QString encodePresets(const QList<int>& presets);
    /// Each element's fraction dropped, values of 0 or less dropped, values above the longest duration
    /// read as it, the rest sorted ascending (neither capped in count nor deduplicated); nothing when no
    /// value is left. Throws std::runtime_error when the text is not JSON, not an array, or holds an
    /// element that is not a number.
    static std::optional<QList<int>> decodePresets(const QString& text);

    static QString encodeExtendSeconds(int seconds) { return QString::number(seconds); }
    /// A decimal integer above 0 (a step above the longest duration reads as it); nothing otherwise.
    static std::optional<int> decodeExtendSeconds(const QString& text);

    static QString encodeSoundEnabled(bool enabled)
    {
        return enabled ? QStringLiteral("true") : QStringLiteral("false");
    }
    /// True only for exactly "true".
    static bool decodeSoundEnabled(const QString& text) { return text == QLatin1String("true"); }
};

} // namespace zq
