/*
 * Builds the header buttons of a quick panel and the frame that shows them above a padded body in
 * a foldable SectionCard. make() creates the buttons. The constructor lays them out in one row
 * widget, which becomes the card's single header action, so the card ignores header presses
 * anywhere over that row. The constructor then binds the card's folding to the registry's collapse
 * notifier.
 */
#include "shared/widgets/quick_panel_frame.h"

#include "core/providers/provider_registry.h"
#include "core/providers/section_collapse_notifier.h"
#include "shared/widgets/action_button.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/section_card.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace zq::ui {

QuickPanelActions QuickPanelActions::make(const QString& prefix, bool withPin)
{
    const auto button = [&prefix](MaterialIcon icon, const char* suffix) {
        // Each button gets an empty label and an empty action; its name carries the prefix, so
        // prefix "x" gives "xQuickClear".
        auto* made = new ActionButton(icon, QString(), {});
        made->setObjectName(prefix + QLatin1String(suffix));
        return made;
    };
    QuickPanelActions actions;
    if (withPin) {
        actions.pin = button(MaterialIcons::pushPin, "QuickPin");
        actions.all.append(actions.pin);
    }
    actions.clear = button(MaterialIcons::restartAlt, "QuickClear");
    actions.overlay = button(MaterialIcons::visibility, "QuickOverlay");
    actions.all.append(actions.clear);
    actions.all.append(actions.overlay);
    return actions;
}

QuickPanelFrame::QuickPanelFrame(zq::ProviderRegistry& registry, const QString& title, const QString& sectionKey,
    const QList<ActionButton*>& actions, QWidget* body, QWidget* parent)
    : QWidget(parent)
{
    auto* actionRow = new QWidget;
    auto* actionLayout = new QHBoxLayout(actionRow);
    actionLayout->setContentsMargins(0, 0, 0, 0);
    actionLayout->setSpacing(6);
    for (ActionButton* action : actions)
        actionLayout->addWidget(action);

    auto* padded = new QWidget;
    auto* bodyLayout = new QVBoxLayout(padded);
    bodyLayout->setContentsMargins(10, 10, 10, 10);
    bodyLayout->addWidget(body);

    // The card is built expanded and with no toggle action; bindSectionCollapse then applies the
    // stored state and installs the toggle.
    m_card = new SectionCard(title, nullptr, { actionRow }, padded, false, {});
    bindSectionCollapse(*m_card, registry.get<zq::SectionCollapseNotifier>(), sectionKey);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_card);
}

} // namespace zq::ui
