/*
 * Turns a colour text into a 0xAARRGGBB value, four bits per hexadecimal digit, and falls back to
 * opaque white on a wrong length or a non-hexadecimal character.
 */
#include "core/utils/color_utils.h"

#include "core/constants/log_tags.h"
#include "core/utils/log.h"

namespace zq {

quint32 ColorUtils::fromHex(const QString& text)
{
    QString hex = text;
    // Only the first "#" goes, wherever it stands ("12#3456" reads as 123456).
    const qsizetype hash = hex.indexOf(QLatin1Char('#'));
    if (hash >= 0)
        hex.remove(hash, 1);
    // Upper-casing first lets the digit test below check only 'A' to 'F'. The logged text shows
    // this upper-cased form.
    hex = hex.toUpper();
    if (hex.size() != 6 && hex.size() != 8)
        return white;
    quint32 value = 0;
    for (const QChar c : hex) {
        int digit = -1;
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digit = c.unicode() - '0';
        else if (c >= QLatin1Char('A') && c <= QLatin1Char('F'))
            digit = c.unicode() - 'A' + 10;
        if (digit < 0) {
            logLine(LogTag::colorUtils
                + QStringLiteral(" Invalid hex \"%1\": invalid hexadecimal digit '%2' in \"%3\"")
                      .arg(text, QString(c), hex));
            return white;
        }
        value = (value << 4) | quint32(digit);
    }
    // Six digits get full alpha: "#336699" builds 0x336699 and answers 0xFF336699. Eight digits
    // already carry alpha in the top byte.
    return hex.size() == 6 ? (0xFF000000u | value) : value;
}

} // namespace zq
