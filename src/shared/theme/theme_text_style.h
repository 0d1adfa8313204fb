#pragma once

#include <QColor>
#include <QFont>

namespace zq::ui {

/// One text style of the theme: a Roboto font and its colour.
struct ThemeTextStyle {
    QFont font;
    QColor color;
};

} // namespace zq::ui
