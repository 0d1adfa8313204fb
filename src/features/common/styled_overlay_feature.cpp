/*
 * Each OverlayFeature command and style setter forwards to the matching OverlayControl or
 * StyleControl member, which hold all state and timing.
 */
#include "features/common/styled_overlay_feature.h"

namespace zq {

bool StyledOverlayFeature::isOverlayVisible() const { return m_overlay.isVisible(); }

// Returns the control's task itself, so awaiting it awaits the toggle and receives its errors.
QCoro::Task<> StyledOverlayFeature::toggleOverlay() { return m_overlay.toggle(); }

void StyledOverlayFeature::resyncOverlay() { m_overlay.resync(); }

void StyledOverlayFeature::markOverlayHidden() { m_overlay.markHidden(); }

void StyledOverlayFeature::updateOpacity(double opacity) { m_style.updateOpacity(opacity); }

void StyledOverlayFeature::updateColor(QString color) { m_style.updateColor(std::move(color)); }

void StyledOverlayFeature::updateFontSize(double size) { m_style.updateFontSize(size); }

void StyledOverlayFeature::resetStyle() { m_style.resetStyle(); }

} // namespace zq
