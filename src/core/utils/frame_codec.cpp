#include "core/utils/frame_codec.h"

#include <QRegularExpression>
#include <QStringList>

#include <array>
#include <charconv>
#include <cmath>

namespace zq {

QString shortestRealText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-Infinity") : QStringLiteral("Infinity");
    // Fixed notation never switches to an exponent ("1e+05"); the longest finite double needs < 340 chars.
    std::array<char, 400> buffer {};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
    QString text = QString::fromLatin1(buffer.data(), int(result.ptr - buffer.data()));
    if (!text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

QString encodeFrame(const OverlayFrame& frame)
{
    return shortestRealText(frame.left) + QLatin1Char(',') + shortestRealText(frame.top) + QLatin1Char(',')
        + shortestRealText(frame.width()) + QLatin1Char(',') + shortestRealText(frame.height());
}

namespace {

    std::optional<double> readReal(const QString& part)
    {
        static const QRegularExpression grammar(
            QStringLiteral("^[+-]?(?:[0-9]+\\.?[0-9]*|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?$"));
        const QString trimmed = part.trimmed();
        if (!grammar.match(trimmed).hasMatch())
            return std::nullopt;
        QByteArray bytes = trimmed.toLatin1();
        const char* begin = bytes.constData();
        if (*begin == '+') // from_chars takes no leading plus
            ++begin;
        double value = 0;
        const auto result = std::from_chars(begin, bytes.constData() + bytes.size(), value);
        // Out of range (beyond the doubles) is no frame either.
        if (result.ec != std::errc() || result.ptr != bytes.constData() + bytes.size() || !std::isfinite(value))
            return std::nullopt;
        return value;
    }

} // namespace

std::optional<OverlayFrame> decodeFrame(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return std::nullopt;
    std::array<double, 4> numbers {};
    for (int i = 0; i < 4; ++i) {
        const auto value = readReal(parts[i]);
        if (!value)
            return std::nullopt;
        numbers[i] = *value;
    }
    const OverlayFrame frame = OverlayFrame::fromLTWH(numbers[0], numbers[1], numbers[2], numbers[3]);
    // The bounds apply to the width and height as the edges give them back, after rounding in left + width.
    const double width = frame.width();
    const double height = frame.height();
    if (!(width >= 80 && width <= 8000 && height >= 40 && height <= 8000))
        return std::nullopt;
    return frame;
}

} // namespace zq
