#pragma once

#include "core/database/tables/diagrams_table.h"
#include "features/favorites/presentation/favorite_pins.h"
#include "shared/widgets/quick_panel_frame.h"
#include "shared/widgets/quick_search_panel.h"

#include <QFrame>
#include <QString>

#include <functional>

namespace zq {
class DiagramNotifier;
class ProviderRegistry;
struct DiagramState;
}

namespace zq::ui {

class ActionButton;
class DeleteGuard;

/// The Display tab's "Diagramme" card (the same title in every language, section key "diagram"): a title
/// search over every category that puts the picked diagram into the overlay, and the header actions pin
/// (when the favourites are given), clear and show or hide. Pin and clear need a selected diagram; show or
/// hide needs one, or a visible overlay.
class DiagramQuickPanel final : public QuickPanelFrame {
public:
    using Pins = zq::FavoritePins;

    DiagramQuickPanel(zq::ProviderRegistry& registry, QString lang, Pins pins = {},
        std::shared_ptr<DelayScheduler> scheduler = DelayScheduler::system(), QWidget* parent = nullptr);

    static QString title() { return QStringLiteral("Diagramme"); }
    static QString sectionKey() { return QStringLiteral("diagram"); }

    ActionButton* pinButton() const { return m_pin; }
    ActionButton* clearButton() const { return m_clear; }
    ActionButton* overlayButton() const { return m_overlay; }
    QuickSearchPanel<db::Diagram>* search() const { return m_search; }

    /// The header buttons and the search, made before the frame that holds them.
    struct Parts;

private:
    DiagramQuickPanel(zq::ProviderRegistry& registry, QString lang, Pins pins, Parts parts);
    void refresh();

    zq::DiagramNotifier& m_notifier;
    const QString m_lang;
    Pins m_pins;
    ActionButton* m_pin = nullptr;
    DeleteGuard* m_pinGuard = nullptr;
    ActionButton* m_clear = nullptr;
    ActionButton* m_overlay = nullptr;
    QuickSearchPanel<db::Diagram>* m_search = nullptr;
};

} // namespace zq::ui
