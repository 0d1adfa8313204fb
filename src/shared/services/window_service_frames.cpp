/*
 * Keeps the remembered position and size of each overlay kind in m_frames. saveCurrentFrame reads
 * a ready overlay's frame from the platform overlay service by its window title, and storeFrame
 * records it and tells the frame-changed callback. hydrateFrames fills in persisted frames but
 * never overwrites ones already taken during this run. A frame matching a 10,10 1280x720 placement
 * at one of seven display scales counts as unconfigured and is never stored. defaultFrame gives a
 * per-kind rectangle for a kind with no saved frame.
 */
#include "shared/services/window_service.h"

#include "core/constants/app_constants.h"
#include "core/constants/log_tags.h"
#include "core/utils/log.h"
#include "shared/services/platform/platform_overlay_service.h"

#include <cmath>

namespace zq {

void WindowService::saveCurrentFrame(const QString& kind)
{
    // Only a kind in m_ready is read. With no overlay service nothing is saved, and the previous
    // frame stays.
    platform::PlatformOverlayService* overlays = overlayService();
    if (!m_ready.contains(kind) || !overlays)
        return;
    try {
        // The overlay is found by its window title, so the title must already be set. An empty
        // result leaves the stored frame untouched.
        const auto rect = overlays->getFrame(AppConstants::overlayTitle(kind).toStdString());
        if (!rect)
            return;
        const OverlayFrame taken { rect->left, rect->top, rect->right, rect->bottom };
        if (isUnconfiguredFrame(taken))
            return;
        storeFrame(kind, taken);
    } catch (...) {
        // Any exception is logged and swallowed, so one failed read does not stop saveAllFrames
        // from trying the remaining kinds.
        logLine(LogTag::windowService + QStringLiteral(" Failed to save frame for ") + quoted(kind)
            + QStringLiteral(": ") + currentExceptionText());
    }
}

void WindowService::storeFrame(const QString& kind, const OverlayFrame& frame)
{
    // Replaces any earlier frame for the kind. The callback runs after the insert, so it sees the
    // new value through frame().
    m_frames.insert(kind, frame);
    if (m_onFrameChanged)
        m_onFrameChanged(kind, frame);
}

void WindowService::saveAllFrames()
{
    // A copy: a frame callback may change the windows.
    const auto ids = m_windowIds;
    for (const auto& entry : ids)
        saveCurrentFrame(entry.first);
}

void WindowService::hydrateFrames(const std::vector<std::pair<QString, OverlayFrame>>& frames)
{
    for (const auto& [kind, frame] : frames) {
        if (isUnconfiguredFrame(frame)) {
            logLine(LogTag::windowService + QStringLiteral(" Discarding bogus persisted frame for ") + quoted(kind)
                + QStringLiteral(": ") + frame.toLogText());
            continue;
        }
        // Frames already taken or stored during this run win over persisted ones. Among duplicate
        // kinds in the list, the first valid entry wins.
        if (!m_frames.contains(kind))
            m_frames.insert(kind, frame);
    }
}

OverlayFrame WindowService::defaultFrame(const QString& kind)
{
    // Each kind gets left, top, width and height. Any kind not listed here gets 600x200 at
    // 200,100.
    if (kind == AppConstants::timerKind)
        return OverlayFrame::fromLTWH(200, 580, 500, 220);
    if (kind == AppConstants::chronoKind)
        return OverlayFrame::fromLTWH(200, 850, 500, 220);
    if (kind == AppConstants::baseKind)
        return OverlayFrame::fromLTWH(200, 100, 500, 400);
    if (kind == AppConstants::diagramKind)
        return OverlayFrame::fromLTWH(200, 100, 450, 450);
    if (kind == AppConstants::editorType)
        return OverlayFrame::fromLTWH(100, 100, 820, 620);
    return OverlayFrame::fromLTWH(200, 100, 600, 200);
}

bool WindowService::isUnconfiguredFrame(const OverlayFrame& frame)
{
    static constexpr double scales[] = { 1.0, 1.25, 1.5, 1.75, 2.0, 2.25, 2.5 };
    const double width = frame.width();
    const double height = frame.height();
    // NaN fails every comparison, so a frame with a non-number is never unconfigured.
    for (const double s : scales) {
        // Example: at scale 1.5, a frame at left 15, top 15 with width 1920 and height 1080
        // matches. So does left 16.9, since the tolerance is anything under 2 pixels.
        if (std::abs(frame.left - 10 * s) < 2 && std::abs(frame.top - 10 * s) < 2 && std::abs(width - 1280 * s) < 2
            && std::abs(height - 720 * s) < 2)
            return true;
    }
    return false;
}

std::optional<OverlayFrame> WindowService::frame(const QString& kind) const
{
    const auto it = m_frames.constFind(kind);
    // A kind with no entry gives nullopt, not the default, so callers choose defaultFrame
    // themselves, as createAndWait does.
    if (it == m_frames.cend())
        return std::nullopt;
    return *it;
}

} // namespace zq
