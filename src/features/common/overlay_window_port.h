#pragma once

#include <QString>

#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

#include <memory>

namespace zq {

class ProviderRegistry;

/// What the overlay features need of the window service: show, hide and feed an overlay kind. A provider
/// of the registry; its default forwards to WindowService::instance(), tests install a fake.
class OverlayWindowPort {
public:
    virtual ~OverlayWindowPort() = default;

    /// The main window's WindowService.
    static std::unique_ptr<OverlayWindowPort> create(ProviderRegistry& registry);

    /// True when the overlay has just been shown (WindowService::show).
    virtual QCoro::Task<bool> show(QString kind) = 0;
    /// False only when the overlay could not be hidden (WindowService::hide).
    virtual QCoro::Task<bool> hide(QString kind) = 0;
    /// Sends the payload to a ready overlay, drops it otherwise (WindowService::sendState).
    virtual QCoro::Task<> sendState(QString kind, nlohmann::ordered_json payload) = 0;
    /// Whether the kind's window is connecting again: a show or hide made now, or still waiting, is held
    /// until it is back or gone (WindowService::isReconnecting).
    virtual bool isReconnecting(const QString& kind) const = 0;
};

} // namespace zq
