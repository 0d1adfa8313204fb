/*
 * Builds the diagram quick panel. The public constructor first makes the header actions and the
 * search panel as Parts, since the QuickPanelFrame base needs them, then delegates to the private
 * constructor. That constructor keeps the parts, guards the pin button when there is one, and ties
 * refresh to the notifier's stateChanged and to pin changes. refresh rewrites every button
 * handler, icon, tooltip and search field from the current DiagramState, and every user action
 * goes back to the DiagramNotifier.
 */
#include "features/diagrams/presentation/widgets/diagram_quick_panel.h"

#include "core/constants/log_tags.h"
#include "core/l10n/tr.h"
#include "core/providers/provider_registry.h"
#include "core/utils/spawn.h"
#include "features/diagrams/presentation/diagram_notifier.h"
#include "shared/widgets/action_button.h"
#include "shared/widgets/delete_guard.h"

#include <QToolButton>

namespace zq::ui {

struct DiagramQuickPanel::Parts {
    QuickPanelActions actions;
    QuickSearchPanel<db::Diagram>* search = nullptr;
};

DiagramQuickPanel::DiagramQuickPanel(
    zq::ProviderRegistry& registry, QString lang, Pins pins, std::shared_ptr<DelayScheduler> scheduler, QWidget* parent)
    : DiagramQuickPanel(registry, std::move(lang), pins,
        Parts { QuickPanelActions::make(QStringLiteral("diagram"), static_cast<bool>(pins.toggle)),
            new QuickSearchPanel<db::Diagram>({}, std::move(scheduler)) })
{
    // The parent is set after delegation, as the delegated constructor takes none.
    setParent(parent);
}

DiagramQuickPanel::DiagramQuickPanel(zq::ProviderRegistry& registry, QString lang, Pins pins, Parts parts)
    : QuickPanelFrame(registry, title(), sectionKey(), parts.actions.all, parts.search)
    , m_notifier(registry.get<DiagramNotifier>())
    , m_lang(std::move(lang))
    , m_pins(std::move(pins))
    , m_pin(parts.actions.pin)
    , m_clear(parts.actions.clear)
    , m_overlay(parts.actions.overlay)
    , m_search(parts.search)
{
    setObjectName(QStringLiteral("diagramQuickPanel"));
    // m_pinGuard exists only together with m_pin; the pin tap handler depends on it.
    if (m_pin) {
        m_pinGuard = zq::makePinGuard(registry, this);
        m_pinGuard->guard(m_pin->button());
    }
    connect(&m_notifier, &DiagramNotifier::stateChanged, this, [this] { refresh(); });
    if (m_pins.watch)
        m_pins.watch(this, [this] { refresh(); });
    // Fills the buttons and fields once, before any state change arrives.
    refresh();
}

void DiagramQuickPanel::refresh()
{
    const DiagramState& state = m_notifier.state();
    const bool selected = state.selectedDiagram.has_value();
    // Handlers capture the notifier pointer rather than this, except the pin handler, which needs
    // m_pins and m_pinGuard.
    DiagramNotifier* notifier = &m_notifier;

    if (m_pin) {
        const bool pinned = selected && m_pins.isPinned && m_pins.isPinned(state.selectedDiagram->id);
        m_pin->setIcon(MaterialIcons::pushPin, !pinned);
        m_pin->setTooltip(zq::tr(pinned ? QStringLiteral("unpin_favorite") : QStringLiteral("pin_favorite"), m_lang));
        if (selected)
            m_pin->setOnTap([this] {
                // Reads the selection again at tap time and copies its id and title, so the toggle
                // acts on the diagram selected when tapped; m_pins.toggle is present because m_pin
                // exists only when it was given.
                if (const auto& diagram = m_notifier.state().selectedDiagram)
                    zq::startPinToggle(*m_pinGuard,
                        [this, id = diagram->id, title = diagram->title] { return m_pins.toggle(id, title, this); });
            });
        else
            m_pin->setOnTap({});
    }
    m_clear->setTooltip(zq::tr(QStringLiteral("clear"), m_lang));
    // No handler is set while no diagram is selected.
    m_clear->setOnTap(selected ? std::function<void()>([notifier] { notifier->clearQuickSelection(); }) : nullptr);
    m_overlay->setIcon(state.isOverlayVisible ? MaterialIcons::visibilityOff : MaterialIcons::visibility);
    m_overlay->setTooltip(
        zq::tr(state.isOverlayVisible ? QStringLiteral("hide_overlay") : QStringLiteral("show_overlay"), m_lang));
    // Show or hide stays active with a visible overlay and no selection, so the overlay can still
    // be hidden; the task runs detached and failures are reported under the notifier's log tag.
    m_overlay->setOnTap(selected || state.isOverlayVisible ? std::function<void()>([notifier] {
        zq::spawn(notifier->toggleOverlay(), LogTag::diagramNotifier, QStringLiteral("toggleOverlay"));
    })
                                                           : nullptr);

    QuickSearchPanel<db::Diagram>::Fields fields;
    fields.hintText = zq::tr(QStringLiteral("search_diagram_hint"), m_lang);
    fields.clearText = zq::tr(QStringLiteral("clear"), m_lang);
    // The results are copied from the state into the panel's own list.
    fields.results = QList<db::Diagram>(state.searchResults.begin(), state.searchResults.end());
    fields.hasSelection = selected;
    fields.selectedLabel = selected ? state.selectedDiagram->title : QString();
    fields.labelOf = [](const db::Diagram& diagram) { return diagram.title; };
    fields.onSearch = [notifier](const QString& query) {
        zq::spawn(notifier->searchDiagrams(query), LogTag::diagramNotifier, QStringLiteral("searchDiagrams"));
    };
    fields.onSelect = [notifier](const db::Diagram& diagram) {
        zq::spawn(notifier->quickSelectDiagram(diagram), LogTag::diagramNotifier, QStringLiteral("quickSelectDiagram"));
    };
    fields.onClear = [notifier] { notifier->clearQuickSelection(); };
    // syncText is left unset without a selection.
    if (selected)
        fields.syncText = state.selectedDiagram->title;
    m_search->setFields(std::move(fields));
}

} // namespace zq::ui
