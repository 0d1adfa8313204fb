#pragma once

#include <QWidget>

class QVariantAnimation;

namespace zq::ui {

/// The overlay's close button: a 24 x 24 square of white at 0.12 (radius 6) with a white cross at 0.7.
/// Shown (opacity 1) while the pointer is over the overlay and hidden (opacity 0) otherwise, each change
/// animated over 200 ms while the button is on screen (at once otherwise); it takes no pointer input while
/// hidden. Assistive tools see a push button named
/// "Close" whose Press closes, shown or not.
class OverlayCloseButton final : public QWidget {
    Q_OBJECT
public:
    static constexpr int side = 24;
    static constexpr int margin = 4;

    explicit OverlayCloseButton(QWidget* parent = nullptr);

    /// Starts the fade towards shown or hidden; the button takes input only while shown.
    void setShown(bool shown);
    bool isShown() const { return m_shown; }
    /// The current opacity (animated).
    double opacity() const { return m_opacity; }

Q_SIGNALS:
    void clicked();

protected:
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QVariantAnimation* m_animation;
    double m_opacity = 0;
    bool m_shown = false;
    bool m_pressed = false;
};

} // namespace zq::ui
