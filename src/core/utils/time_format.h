#pragma once

#include <QString>

namespace zq {

/// Whole seconds as "MM:SS": minutes (not capped, at least two digits), ":" and two-digit seconds.
/// 5999 gives "99:59", 6000 gives "100:00". A negative count reads as 0.
QString formatMmSs(qint64 seconds);

} // namespace zq
