#pragma once

#include "core/database/tables/diagrams_table.h"
#include "features/diagrams/domain/diagram_state.h"
#include "features/favorites/presentation/favorite_pins.h"
#include "shared/widgets/elided_label.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;

namespace zq {
class DiagramNotifier;
class ProviderRegistry;
}

namespace zq::ui {

class CategorySidebarView;
class DiagramCardThumbnail;
class MiniIconButton;

/// The Library tab's diagram view over the DiagramNotifier: the category column (a long press renames,
/// with a red "delete") beside the grid of the selected category: its header (FEN import, rename, delete),
/// two columns of thumbnails kept by diagram id, and the link that opens the board editor for a new
/// diagram. The editor's results are stored by applyEditorResult.
class DiagramTab final : public QWidget {
    Q_OBJECT
public:
    /// The favourites' pins for diagrams; empty: no pin actions.
    using Pins = zq::FavoritePins;

    DiagramTab(zq::ProviderRegistry& registry, QString lang, Pins pins = {}, QWidget* parent = nullptr);

    enum class Page { loading, noCategory, empty, grid };
    Page page() const;
    CategorySidebarView* sidebar() const { return m_sidebar; }
    QPushButton* addLink() const { return m_addLink; }
    QLabel* categoryTitle() const { return m_title; }
    MiniIconButton* importButton() const { return m_import; }
    MiniIconButton* renameButton() const { return m_rename; }
    MiniIconButton* deleteButton() const { return m_delete; }
    QScrollArea* scrollArea() const { return m_scroll; }
    /// The cards in list order.
    QList<DiagramCardThumbnail*> cards() const;

    /// Opens the board editor for that row, or for a new diagram.
    void openEditor(std::optional<db::Diagram> diagram);
    void openAddCategoryDialog();
    void openRenameCategoryDialog(qint64 categoryId, bool withDelete);

private:
    void onState(const zq::DiagramState& state);
    void rebuildSidebar(const zq::DiagramState& state);
    void syncCards(const zq::DiagramState& state);
    void layoutCards();
    void refreshFlags();
    void toggleCard(const db::Diagram& diagram);
    std::optional<db::DiagramCategory> shownCategory() const;
    bool eventFilter(QObject* watched, QEvent* event) override;

    zq::ProviderRegistry& m_registry;
    zq::DiagramNotifier& m_notifier;
    const QString m_lang;
    Pins m_pins;

    QStackedWidget* m_pages = nullptr;
    QWidget* m_sidebarSlot = nullptr;
    CategorySidebarView* m_sidebar = nullptr;
    QStackedWidget* m_gridPages = nullptr;
    ElidedLabel* m_title = nullptr;
    MiniIconButton* m_import = nullptr;
    MiniIconButton* m_rename = nullptr;
    MiniIconButton* m_delete = nullptr;
    QStackedWidget* m_body = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_gridHost = nullptr;
    QPushButton* m_addLink = nullptr;
    QList<DiagramCardThumbnail*> m_cards;
    QHash<qint64, DiagramCardThumbnail*> m_cardById;

    std::vector<db::DiagramCategory> m_sidebarCategories;
    std::optional<qint64> m_sidebarSelection;
    int m_sidebarCount = -1;
};

} // namespace zq::ui
