#pragma once

#include "overlay/widgets/overlay_view.h"

namespace zq::ui {

/// A free text ("text"), bold, each line centred, wrapped at the width less 24 pixels each side and
/// centred in the window with 16 pixels above and below; not scaled, so a long text is cut at the window's
/// edge. An empty text draws nothing and asks for no size.
class MessageOverlay final : public OverlayView {
public:
    using OverlayView::OverlayView;

    void setPayload(const nlohmann::ordered_json& payload) override;
    QSize sizeHint() const override;

    /// The payload's "text"; empty when it has none or another type. The style is TextOverlayStyle::read's.
    static QString readText(const nlohmann::ordered_json& payload);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    nlohmann::ordered_json m_payload = nlohmann::ordered_json::object();
};

} // namespace zq::ui
