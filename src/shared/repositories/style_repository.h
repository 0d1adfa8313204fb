#pragma once

#include "shared/repositories/overlay_style.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace zq {

class ProviderRegistry;

/// Loads and saves the style of one overlay kind, one row per kind. Keeps no state: every call goes to
/// the store. Neither operation catches: a store error reaches the caller, which logs it with its tag.
class StyleRepository {
public:
    virtual ~StyleRepository() = default;

    /// Provider factory: a StyleRepositoryImpl that works on the registry's current database.
    static std::unique_ptr<StyleRepository> create(ProviderRegistry& registry);

    /// The stored style of `target` (exact, case-sensitive match), or nothing when it has no row.
    virtual QCoro::Task<std::optional<OverlayStyle>> loadStyle(QString target) = 0;
    /// Afterwards the table holds exactly one row for `target` with the four values (an existing row keeps
    /// its id). Values are stored as given.
    virtual QCoro::Task<> saveStyle(QString target, OverlayStyle style) = 0;
};

} // namespace zq
