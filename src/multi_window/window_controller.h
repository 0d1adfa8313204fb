#pragma once

#include "core/models/overlay_frame.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

namespace zq::mw {

class MultiWindowTransport;

/// The per-window calls of the control channel for one window id. A cheap value: copy it freely; the
/// calls it starts keep what they need, so a temporary controller may be used and dropped.
class WindowController {
public:
    WindowController(std::shared_ptr<MultiWindowTransport> transport, int windowId);

    int windowId() const { return m_windowId; }

    /// "setTitle" with {"windowId", "title"}.
    QCoro::Task<> setTitle(QString title) const;
    /// "setFrame" with {"windowId", "left", "top", "width", "height"} (reals).
    QCoro::Task<> setFrame(zq::OverlayFrame frame) const;
    /// "show", "hide" and "close" with the window id alone.
    QCoro::Task<> show() const;
    QCoro::Task<> hide() const;
    QCoro::Task<> close() const;

private:
    std::shared_ptr<MultiWindowTransport> m_transport;
    int m_windowId;
};

} // namespace zq::mw
