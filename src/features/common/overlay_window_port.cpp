/*
 * Supplies the registry's default OverlayWindowPort, a stateless adapter whose four methods each
 * forward to the WindowService singleton, looked up again on every call.
 */
#include "features/common/overlay_window_port.h"

#include "shared/services/window_service.h"

namespace zq {

namespace {
    class WindowServicePort final : public OverlayWindowPort {
    public:
        QCoro::Task<bool> show(QString kind) override { return WindowService::instance().show(std::move(kind)); }
        QCoro::Task<bool> hide(QString kind) override { return WindowService::instance().hide(std::move(kind)); }
        QCoro::Task<> sendState(QString kind, nlohmann::ordered_json payload) override
        {
            return WindowService::instance().sendState(std::move(kind), std::move(payload));
        }
        bool isReconnecting(const QString& kind) const override
        {
            return WindowService::instance().isReconnecting(kind);
        }
    };
}

// The registry argument goes unused: every port made here reaches the same singleton, so any two
// ports behave alike.
std::unique_ptr<OverlayWindowPort> OverlayWindowPort::create(ProviderRegistry&)
{
    return std::make_unique<WindowServicePort>();
}

} // namespace zq
