#pragma once

#include "overlay/widgets/overlay_view.h"

#include <QString>

namespace zq::ui {

/// The content of a kind without a view: "Overlay: " and the kind, centred, white at 70 %, size 24.
class PlaceholderOverlay final : public OverlayView {
public:
    explicit PlaceholderOverlay(QString kind, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setPayload(const nlohmann::ordered_json&) override { }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
};

} // namespace zq::ui
