#pragma once

#include <QColor>
#include <QWidget>

namespace zq::ui {

/// A thin horizontal bar filled from the left to `fraction` (0 to 1) in `fillColor` over a track colour.
class TimeProgressBar final : public QWidget {
public:
    explicit TimeProgressBar(QWidget* parent = nullptr);

    /// Clamped to 0..1.
    void setFraction(double fraction);
    void setColors(QColor fill, QColor track);

    double fraction() const { return m_fraction; }
    QColor fillColor() const { return m_fill; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_fraction = 0.0;
    QColor m_fill;
    QColor m_track;
};

} // namespace zq::ui
