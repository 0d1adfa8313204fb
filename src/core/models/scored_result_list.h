#pragma once

#include "core/models/scored_result.h"

#include <QList>

namespace zq {

/// Operations on a list of ranked results.
class ScoredResultList {
public:
    /// One result per entity id, at the place of its first appearance with its highest score (a later result
    /// replaces the kept one only when strictly higher), then sorted by score, highest first.
    static QList<ScoredResult> dedupByBestScore(const QList<ScoredResult>& results);
};

} // namespace zq
