#pragma once

#include "shared/widgets/material_icons.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <map>
#include <vector>

class QHBoxLayout;
class QPlainTextEdit;

namespace zq {
class ProviderRegistry;
class MessageNotifier;
class FavoritesNotifier;
struct MessageState;
}

namespace zq::ui {

class ActionButton;
class DeleteGuard;
class SectionCard;

/// The Display tab's message card: a text field bound to the MessageNotifier and the header actions
/// pin as a favourite, save to the phrase library, clear, and show or hide the "message" overlay. Every change of the
/// field (text, caret or selection) sends the whole text to the notifier; a text set by the notifier (a phrase loaded,
/// a clear) replaces the field's content with the caret at the end and is not sent back. `expanded`: the field fills
/// the height the card gets; otherwise it shows at most three lines.
class MessagePanel : public QWidget {
    Q_OBJECT
public:
    MessagePanel(zq::ProviderRegistry& registry, bool expanded, QWidget* parent = nullptr);
    ~MessagePanel() override;

    bool isExpanded() const { return m_expanded; }

    /// The field's text as typed, line breaks as "\n" and no-break spaces kept.
    QString fieldText() const;

private:
    /// One header action as the current state wants it; the list's order is the header's order.
    struct HeaderAction {
        QString objectName;
        MaterialIcon icon;
        QString tooltipKey;
        bool enabled;
        void (MessagePanel::*onTap)();
        bool outlinedIcon = false;
    };
    std::vector<HeaderAction> headerActions() const;
    void refreshActions();
    void retranslate();
    void onMessageState(const zq::MessageState& state);
    void onFieldChanged();

    void tapPin();
    QCoro::Task<> pin(QString text);
    void tapSave();
    void tapClear();
    void tapToggleOverlay();
    QCoro::Task<> saveToLibrary();

    zq::ProviderRegistry& m_registry;
    zq::MessageNotifier& m_message;
    zq::FavoritesNotifier& m_favorites;
    const bool m_expanded;
    QString m_lang;

    SectionCard* m_card = nullptr;
    QPlainTextEdit* m_field = nullptr;
    QWidget* m_actionRow = nullptr;
    QHBoxLayout* m_actionLayout = nullptr;
    // The header buttons by object name, built once and changed in place.
    std::map<QString, QPointer<ActionButton>> m_shown;
    DeleteGuard* m_pinGuard = nullptr;

    // Set while the panel writes the notifier's text into the field.
    bool m_suppress = false;
    // The field's text and selection last sent, so that the several signals of one edit send once.
    QString m_sentText;
    int m_sentPosition = -1;
    int m_sentAnchor = -1;
    // A save waiting for the library's first load ignores further presses.
    bool m_saveStarting = false;
};

} // namespace zq::ui
