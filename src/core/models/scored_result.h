#pragma once

#include <QString>

namespace zq {

/// One ranked alias owner; the score is 0.5 to 1.0 in every list the ranking produces.
struct ScoredResult {
    QString entityId;
    double score = 0.0;

    friend bool operator==(const ScoredResult&, const ScoredResult&) = default;
};

} // namespace zq
