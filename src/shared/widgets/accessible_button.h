#pragma once

#include <functional>

class QWidget;

namespace zq::ui {

/// What assistive tools may do with a hand-drawn widget that acts as a push button.
struct AccessibleButtonTraits {
    /// Runs the button's action (assistive tools call it "Press"); never called while the widget is disabled.
    std::function<void(QWidget*)> press;
    /// When set, the button is checkable and this answers whether it stands for the current choice.
    std::function<bool(const QWidget*)> checked;
};

/// Makes assistive tools (AT-SPI on Linux) see every widget of the class named `className` (its meta-object
/// name, so the class needs Q_OBJECT) as a push button: that role, its accessible name (a label's text when it
/// has none), and the Press action of `traits`. The first registration of a name holds; later ones change
/// nothing. Interface thread only.
void exposeAsButton(const char* className, AccessibleButtonTraits traits);

} // namespace zq::ui
