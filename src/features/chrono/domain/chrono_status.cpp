#include "features/chrono/domain/chrono_status.h"

namespace zq {

// Maps each stopwatch status to the name the "chrono" payload carries.
QString chronoStatusName(ChronoStatus status)
{
    switch (status) {
    case ChronoStatus::idle:
        return QStringLiteral("idle");
    case ChronoStatus::running:
        return QStringLiteral("running");
    case ChronoStatus::paused:
        return QStringLiteral("paused");
    }
    // Reached only for a value outside the three enumerators, such as one cast from an integer. It
    // reads as idle.
    return QStringLiteral("idle");
}

} // namespace zq
