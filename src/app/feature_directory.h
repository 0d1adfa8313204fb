#pragma once

#include "features/common/overlay_feature.h"

#include <QHash>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class QWidget;

namespace zq {

class ProviderRegistry;

/// The main window's seam between start-up and the features: each feature fills in what it offers in
/// `registerFeatures` (feature_wiring.cpp); start-up skips whatever is not there (yet).
class FeatureDirectory {
public:
    static std::unique_ptr<FeatureDirectory> create(ProviderRegistry& registry);

    /// The feature owning an overlay kind, created on first use; nullptr when no feature owns it.
    OverlayFeature* overlayFeature(const QString& kind) const;
    void setOverlayFeature(const QString& kind, std::function<OverlayFeature*()> get);

    /// The global "timerToggle" shortcut: start or pause the countdown.
    std::function<void()> timerToggle;
    /// Applies a stored mode once at start, without saving it.
    std::function<void(QString mode)> hydrateTimeMode;
    std::function<void(QString mode)> hydrateLibraryMode;
    /// Background work scheduled at start, in the start-up language; errors are logged by start-up.
    std::function<QCoro::Task<>(QString lang)> importKnowledgeBase;
    std::function<QCoro::Task<>(QString lang)> seedReferenceDiagrams;
    /// Builds the main page shown once start-up has its data; nullptr leaves an empty page.
    std::function<QWidget*(QWidget* parent)> mainScreen;

private:
    QHash<QString, std::function<OverlayFeature*()>> m_overlayFeatures;
};

/// Fills the directory with every feature this build has.
void registerFeatures(ProviderRegistry& registry, FeatureDirectory& directory);

} // namespace zq
