#pragma once

#include <QString>

namespace zq::ui {

/// One category of a CategorySidebar: its id and its name.
template <typename T> struct CategorySidebarItem {
    T id;
    QString name;
};

} // namespace zq::ui
