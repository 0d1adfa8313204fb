#pragma once

#include "core/constants/log_tags.h"
#include "features/common/overlay_control.h"
#include "features/common/overlay_feature.h"
#include "features/common/style_control.h"
#include "features/knowledge_base/domain/base_overlay_state.h"

#include <QObject>
#include <QString>

#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace zq {

class ProviderRegistry;
struct KbState;

/// The "base" overlay: a card about the knowledge base's selected player or tournament. Owns the
/// BaseOverlayState, builds the payload from the KnowledgeBaseNotifier's state and its own style, and keeps
/// that style (style target "base"; no row until the first change is saved). With nothing selected there
/// is no payload: nothing is sent and a hidden overlay is not shown. Main thread only.
class BaseOverlayNotifier final : public QObject, public OverlayFeature {
    Q_OBJECT
public:
    /// Starts the style load without waiting.
    explicit BaseOverlayNotifier(ProviderRegistry& registry, QObject* parent = nullptr);
    ~BaseOverlayNotifier() override;

    static std::unique_ptr<BaseOverlayNotifier> create(ProviderRegistry& registry);

    const BaseOverlayState& state() const { return m_state; }

    bool isOverlayVisible() const override { return m_state.isVisible; }
    /// A hidden overlay with nothing selected stays hidden and no window is asked for.
    QCoro::Task<> toggleOverlay() override;
    bool isOverlayCallHeld() const override { return m_overlay.isCallHeld(); }
    bool isOverlayToggling() const override { return m_overlay.isToggling(); }
    /// Sends the payload without waiting when there is one.
    void syncOverlay();
    void resyncOverlay() override { syncOverlay(); }
    void markOverlayHidden() override;

    void updateOpacity(double opacity);
    void updateColor(QString color);
    void updateFontSize(double size);
    void resetStyle();

    /// The "base" payload of a player or tournament selection in `lang`, with the style of `state`; none
    /// when neither is selected (a selected player goes first).
    static std::optional<nlohmann::ordered_json> buildPayload(
        const KbState& kb, const QString& lang, const BaseOverlayState& state);

    static QString tag() { return LogTag::baseOverlayNotifier; }

Q_SIGNALS:
    void stateChanged(const zq::BaseOverlayState& state);

private:
    std::optional<nlohmann::ordered_json> currentPayload() const;
    void setState(const BaseOverlayState& next);

    ProviderRegistry& m_registry;
    BaseOverlayState m_state;
    OverlayControl m_overlay;
    StyleControl m_style;
};

} // namespace zq
