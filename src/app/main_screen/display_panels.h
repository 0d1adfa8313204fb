#pragma once

#include <functional>

class QWidget;

namespace zq::ui {

/// The factories of the panels and tab pages the main screen places. A null factory leaves its place
/// empty. `messagePanel` gets `expanded` true for the form that fills the free height, false for the
/// compact one.
struct DisplayPanels {
    std::function<QWidget*(bool expanded, QWidget* parent)> messagePanel;
    std::function<QWidget*(QWidget*parent)> timePanel, favoritesBar, baseQuickPanel, diagramQuickPanel;
    std::function<QWidget*(QWidget*parent)> libraryTab, knowledgeBaseTab, settingsTab;
};

} // namespace zq::ui
