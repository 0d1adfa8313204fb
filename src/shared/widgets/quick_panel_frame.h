#pragma once

#include <QList>
#include <QString>
#include <QWidget>

namespace zq {
class ProviderRegistry;
}

namespace zq::ui {

class ActionButton;
class SectionCard;

/// The header actions of a quick panel: pin (when it has one), reset and overlay, ActionButtons named
/// "<prefix>QuickPin", "<prefix>QuickClear" and "<prefix>QuickOverlay", and in `all` in that order.
struct QuickPanelActions {
    ActionButton* pin = nullptr;
    ActionButton* clear = nullptr;
    ActionButton* overlay = nullptr;
    QList<ActionButton*> all;

    static QuickPanelActions make(const QString& prefix, bool withPin);
};

/// The frame of the Display tab's quick panels: a SectionCard with a fixed title, its header actions in
/// order and a body (usually a QuickSearchPanel), folded under a stored section key.
class QuickPanelFrame : public QWidget {
public:
    QuickPanelFrame(zq::ProviderRegistry& registry, const QString& title, const QString& sectionKey,
        const QList<ActionButton*>& actions, QWidget* body, QWidget* parent = nullptr);

    SectionCard* card() const { return m_card; }

private:
    SectionCard* m_card = nullptr;
};

} // namespace zq::ui
