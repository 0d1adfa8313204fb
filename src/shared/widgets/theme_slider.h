#pragma once

#include <QSlider>

namespace zq::ui {

/// A horizontal slider of the theme (its track and thumb come from the style sheet) that also shows the
/// halo around the thumb while the thumb is dragged: a disc of radius 14 in the accent at 12 % opacity, the
/// toolkit's own overlay colour for a dragged thumb.
class ThemeSlider final : public QSlider {
public:
    static constexpr int haloRadius = 14;
    static constexpr qreal haloAlpha = 0.12;

    explicit ThemeSlider(Qt::Orientation orientation = Qt::Horizontal, QWidget* parent = nullptr);

    /// The centre of the thumb, in the slider's coordinates.
    QPointF thumbCenter() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace zq::ui
