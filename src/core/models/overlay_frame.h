#pragma once

#include <QString>

namespace zq {

/// An overlay window's frame in screen pixels (edges; width = right - left).
struct OverlayFrame {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;

    double width() const { return right - left; }
    double height() const { return bottom - top; }

    static OverlayFrame fromLTWH(double l, double t, double w, double h) { return { l, t, l + w, t + h }; }

    /// "left, top, right, bottom" with one decimal each, as log lines show a frame.
    QString toLogText() const
    {
        return QStringLiteral("%1, %2, %3, %4")
            .arg(left, 0, 'f', 1)
            .arg(top, 0, 'f', 1)
            .arg(right, 0, 'f', 1)
            .arg(bottom, 0, 'f', 1);
    }

    friend bool operator==(const OverlayFrame&, const OverlayFrame&) = default;
};

} // namespace zq
