#pragma once

#include <QString>

namespace zq {

/// One stored alias offered to the fuzzy ranking: the owning player or tournament id and the alias as stored.
struct AliasCandidate {
    QString entityId;
    QString alias;

    friend bool operator==(const AliasCandidate&, const AliasCandidate&) = default;
};

} // namespace zq
