#pragma once

#include <chrono>

class QGraphicsOpacityEffect;
class QVariantAnimation;
class QWidget;

namespace zq::ui {

/// The fade-in of a widget's whole content: an opacity effect on it that an ease-out animation takes from
/// 0 to 1. The effect and the animation belong to the widget; the fade must not outlive it.
class OverlayFade {
public:
    /// Puts the effect on `target` at opacity 0.
    OverlayFade(QWidget* target, std::chrono::milliseconds duration);

    /// Fades in from 0.
    void start();
    /// Stops at 0.
    void reset();
    void stop();
    double opacity() const;

private:
    void setOpacity(double opacity);

    QGraphicsOpacityEffect* m_effect = nullptr;
    QVariantAnimation* m_animation = nullptr;
};

} // namespace zq::ui
