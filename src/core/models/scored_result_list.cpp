/*
 * Merges duplicate entity ids in a ranked list, keeping each id's best score, then reorders by
 * score.
 */
#include "core/models/scored_result_list.h"

#include <QHash>

#include <algorithm>

namespace zq {

QList<ScoredResult> ScoredResultList::dedupByBestScore(const QList<ScoredResult>& results)
{
    QList<ScoredResult> kept;
    // placeOf maps each id to its index in kept, so a repeat raises the kept score in place. The
    // stable sort keeps first-appearance order among equal scores; e.g. [(a,0.6),(b,0.9),(a,0.8)]
    // gives [(b,0.9),(a,0.8)].
    QHash<QString, qsizetype> placeOf;
    for (const ScoredResult& r : results) {
        const auto it = placeOf.constFind(r.entityId);
        if (it == placeOf.constEnd()) {
            placeOf.insert(r.entityId, kept.size());
            kept.append(r);
        } else if (r.score > kept[*it].score) {
            kept[*it].score = r.score;
        }
    }
    std::stable_sort(
        kept.begin(), kept.end(), [](const ScoredResult& a, const ScoredResult& b) { return a.score > b.score; });
    return kept;
}

} // namespace zq
