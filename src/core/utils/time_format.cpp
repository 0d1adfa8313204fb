/*
 * Formats a seconds count as zero-padded minutes and seconds: 125 gives "02:05".
 */
#include "core/utils/time_format.h"

namespace zq {

QString formatMmSs(qint64 seconds)
{
    if (seconds < 0)
        seconds = 0;
    return QStringLiteral("%1:%2")
        .arg(seconds / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace zq
