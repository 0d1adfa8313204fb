#pragma once

#include "features/favorites/presentation/favorite_pins.h"
#include "features/library/domain/library_state.h"
#include "shared/widgets/material_icons.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;

namespace zq {
class ProviderRegistry;
class LibraryNotifier;
class PhraseMessageLink;
}

namespace zq::ui {

class CategorySidebarView;
class MiniIconButton;
class PhraseListView;

/// The Library tab's phrase view over the LibraryNotifier: a busy indicator while the library loads, then
/// the category column beside either the empty state (no category selected, or a selection naming no
/// loaded category) or the open category: its header, its phrases and the add link. The four dialogs
/// (new and renamed category, new and edited phrase) each submit once.
class PhrasesContent final : public QWidget {
    Q_OBJECT
public:
    /// The favourites' pins for phrases; empty: no pin actions.
    using Pins = zq::FavoritePins;

    PhrasesContent(zq::ProviderRegistry& registry, QString lang, Pins pins = {}, QWidget* parent = nullptr);

    enum class Page { loading, emptyState, phrases };
    Page page() const;
    /// The text of the empty states shown (none on the phrases page with phrases).
    QString emptyText() const;
    CategorySidebarView* sidebar() const { return m_sidebar; }
    PhraseListView* list() const { return m_list; }
    QPushButton* addPhraseLink() const { return m_addLink; }
    MiniIconButton* renameButton() const { return m_rename; }
    MiniIconButton* deleteButton() const { return m_delete; }
    QLabel* categoryTitle() const { return m_title; }

    void openNewCategoryDialog();
    void openRenameCategoryDialog();
    void openNewPhraseDialog();
    void openEditPhraseDialog(const db::Phrase& phrase);

private:
    void onState(const zq::LibraryState& state);
    void rebuildSidebar(const zq::LibraryState& state);
    bool isShown(const db::Phrase& phrase) const;

    zq::ProviderRegistry& m_registry;
    zq::LibraryNotifier& m_library;
    zq::PhraseMessageLink& m_message;
    const QString m_lang;
    Pins m_pins;

    QStackedWidget* m_pages = nullptr;
    QWidget* m_main = nullptr;
    QWidget* m_sidebarSlot = nullptr;
    CategorySidebarView* m_sidebar = nullptr;
    QStackedWidget* m_panelStack = nullptr;
    QLabel* m_emptyStateText = nullptr;
    QLabel* m_title = nullptr;
    MiniIconButton* m_rename = nullptr;
    MiniIconButton* m_delete = nullptr;
    QStackedWidget* m_body = nullptr;
    QLabel* m_noPhrasesText = nullptr;
    PhraseListView* m_list = nullptr;
    QPushButton* m_addLink = nullptr;

    // What the sidebar was built from, so that it is rebuilt only when it changes.
    std::vector<db::Category> m_sidebarCategories;
    std::optional<qint64> m_sidebarSelection;
    int m_sidebarCount = -1;
};

/// A large faded icon over a muted centred text: the empty states of the library views.
QWidget* makeLibraryEmptyState(MaterialIcon icon, QLabel*& text, QWidget* parent = nullptr);

/// The centred busy indicator shown while a library loads, named `accessibleName`.
QWidget* makeLibraryBusyPage(const QString& objectName, const QString& accessibleName);

/// The accent "+ text" link under a list: one click target with a hand pointer, reachable by Tab.
QPushButton* makeLibraryAddLink(const QString& text, std::function<void()> onTap, QWidget* parent = nullptr);

} // namespace zq::ui
