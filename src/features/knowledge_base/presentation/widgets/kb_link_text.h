#pragma once

#include "shared/widgets/elided_label.h"

#include <functional>

namespace zq::ui {

/// A cut line of text that runs an action on a click (or Enter / Space when focused), drawn in the accent
/// colour while the pointer is over it.
class KbLinkText final : public ElidedLabel {
    Q_OBJECT

public:
    explicit KbLinkText(QWidget* parent = nullptr);

    void setOnTap(std::function<void()> onTap) { m_onTap = std::move(onTap); }
    bool isHovered() const { return m_hovered; }
    void applyStyle();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void tap();

    std::function<void()> m_onTap;
    bool m_hovered = false;
};

} // namespace zq::ui
