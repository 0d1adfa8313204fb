#pragma once

#include "core/database/tables/diagrams_table.h"
#include "features/diagrams/domain/diagram_state.h"
#include "features/favorites/presentation/favorite_pins.h"
#include "shared/widgets/category_library_view.h"

#include <QHash>
#include <QString>

#include <optional>

class QScrollArea;

namespace zq {
class DiagramNotifier;
class ProviderRegistry;
}

namespace zq::ui {

class DiagramCardThumbnail;

/// The Library tab's diagram view over the DiagramNotifier: the category column (a long press renames,
/// with a red "delete") beside the grid of the selected category: its header (FEN import, rename, delete),
/// two columns of thumbnails kept by diagram id, and the link that opens the board editor for a new
/// diagram. The editor's results are stored by applyEditorResult.
class DiagramTab final : public CategoryLibraryView {
    Q_OBJECT
public:
    /// `pins`: the favourites' pins for diagrams; empty: no pin actions.
    DiagramTab(zq::ProviderRegistry& registry, QString lang, zq::FavoritePins pins = {}, QWidget* parent = nullptr);

    /// Opens the board editor for that row, or for a new diagram.
    void openEditor(std::optional<db::Diagram> diagram);
    void openAddCategoryDialog();
    void openRenameCategoryDialog(qint64 categoryId, bool withDelete);

    enum class Page { loading, noCategory, empty, grid };
    Page page() const;
    MiniIconButton* importButton() const { return m_import; }
    QScrollArea* scrollArea() const { return m_scroll; }
    /// The cards in list order.
    QList<DiagramCardThumbnail*> cards() const;
    /// What the cards' pin buttons go through.
    const DeleteGuard& pinGuard() const { return *m_pinGuard; }

private:
    void onState(const zq::DiagramState& state);
    void syncCards(const zq::DiagramState& state);
    void layoutCards();
    void refreshFlags();
    void toggleCard(const db::Diagram& diagram);
    std::optional<db::DiagramCategory> shownCategory() const;
    bool eventFilter(QObject* watched, QEvent* event) override;

    zq::ProviderRegistry& m_registry;
    zq::DiagramNotifier& m_notifier;
    zq::FavoritePins m_pins;
    DeleteGuard* m_pinGuard = nullptr;

    MiniIconButton* m_import = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_gridHost = nullptr;
    QList<DiagramCardThumbnail*> m_cards;
    QHash<qint64, DiagramCardThumbnail*> m_cardById;
};

} // namespace zq::ui
