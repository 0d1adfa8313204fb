#pragma once

#include <QString>

namespace zq {

/// Reading of colour texts. Colours are 0xAARRGGBB values (QRgb's layout; core has no GUI types).
class ColorUtils {
public:
    static constexpr quint32 white = 0xFFFFFFFFu;

    /// "#RRGGBB" (opaque) or "#AARRGGBB"; the "#" may be missing and case does not matter. Any other length
    /// reads as opaque white; a text with a non-hexadecimal digit is logged "[ColorUtils] Invalid hex ..." and
    /// reads as opaque white. Never throws.
    static quint32 fromHex(const QString& text);
};

} // namespace zq
