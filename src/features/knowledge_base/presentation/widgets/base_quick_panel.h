#pragma once

#include "features/knowledge_base/domain/kb_state.h"
#include "shared/widgets/quick_panel_frame.h"
#include "shared/widgets/quick_search_panel.h"

#include <QString>

namespace zq {
class BaseOverlayNotifier;
class KnowledgeBaseNotifier;
class ProviderRegistry;
}

namespace zq::ui {

class ActionButton;
class DeleteGuard;

/// The Display tab's "Base" card (the same title in every language, section key "base"): a search over
/// the knowledge base shared with the Database tab, whose pick becomes the selection there too, and the
/// header actions pin, clear and show or hide. Pin and clear need a selection; show or hide needs one, or
/// a visible overlay. Follows the interface language.
class BaseQuickPanel final : public QuickPanelFrame {
public:
    BaseQuickPanel(zq::ProviderRegistry& registry, std::shared_ptr<DelayScheduler> scheduler = DelayScheduler::system(),
        QWidget* parent = nullptr);

    static QString title() { return QStringLiteral("Base"); }
    static QString sectionKey() { return QStringLiteral("base"); }

    ActionButton* pinButton() const { return m_pin; }
    ActionButton* clearButton() const { return m_clear; }
    ActionButton* overlayButton() const { return m_overlay; }
    QuickSearchPanel<zq::KbSearchResult>* search() const { return m_search; }

    struct Parts;

private:
    BaseQuickPanel(zq::ProviderRegistry& registry, Parts parts);
    void refresh();

    zq::ProviderRegistry& m_registry;
    zq::KnowledgeBaseNotifier& m_kb;
    zq::BaseOverlayNotifier& m_base;
    QString m_lang;
    ActionButton* m_pin = nullptr;
    DeleteGuard* m_pinGuard = nullptr;
    ActionButton* m_clear = nullptr;
    ActionButton* m_overlay = nullptr;
    QuickSearchPanel<zq::KbSearchResult>* m_search = nullptr;
};

} // namespace zq::ui
