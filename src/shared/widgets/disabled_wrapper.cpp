/*
 * Fades a widget and blocks the pointer from it. disabledWrapper wraps such a child in a container
 * with no margins, and setDisabledLook puts the same look on a widget in place or takes it off
 * again.
 */
#include "shared/widgets/disabled_wrapper.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QWidget>

namespace zq::ui {

QWidget* disabledWrapper(QWidget* child, bool disabled)
{
    if (!disabled)
        return child;
    // The container is returned without a parent, and `child` moves into its layout.
    auto* barrier = new QWidget;
    auto* layout = new QHBoxLayout(barrier);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
    setDisabledLook(child, true);
    return barrier;
}

void setDisabledLook(QWidget* child, bool disabled)
{
    child->setEnabled(!disabled);
    child->setAttribute(Qt::WA_TransparentForMouseEvents, disabled);
    if (disabled) {
        child->setCursor(Qt::ArrowCursor);
        auto* effect = new QGraphicsOpacityEffect(child);
        effect->setOpacity(0.3);
        child->setGraphicsEffect(effect);
    } else {
        // Setting no effect deletes the opacity effect that the disabled branch installed.
        child->setGraphicsEffect(nullptr);
    }
}

} // namespace zq::ui
