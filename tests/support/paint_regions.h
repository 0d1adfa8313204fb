#pragma once

#include <QEvent>
#include <QObject>
#include <QPaintEvent>
#include <QRegion>

namespace zq::test {

/// Collects the regions of the paint events of the widgets it is installed on, to tell what a change repainted.
class PaintRegions : public QObject {
public:
    QRegion seen;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            seen += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
};

} // namespace zq::test
