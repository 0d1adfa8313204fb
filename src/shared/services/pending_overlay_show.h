#pragma once

#include "shared/services/overlay_show_waiter.h"

#include <memory>
#include <utility>
#include <vector>

namespace zq {

/// The one answer that every show of a kind being created waits for.
class PendingOverlayShow {
public:
    void add(std::shared_ptr<OverlayShowWaiter> waiter) { m_waiters.push_back(std::move(waiter)); }

    void settle(bool answer)
    {
        for (const auto& waiter : m_waiters)
            waiter->finish(answer);
    }

private:
    std::vector<std::shared_ptr<OverlayShowWaiter>> m_waiters;
};

} // namespace zq
