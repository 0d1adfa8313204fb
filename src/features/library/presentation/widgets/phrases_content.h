#pragma once

#include "features/favorites/presentation/favorite_pins.h"
#include "features/library/domain/library_state.h"
#include "shared/widgets/category_library_view.h"

#include <QString>

class QLabel;

namespace zq {
class ProviderRegistry;
class LibraryNotifier;
class PhraseMessageLink;
}

namespace zq::ui {

class PhraseListView;

/// The Library tab's phrase view over the LibraryNotifier: a busy indicator while the library loads, then
/// the category column beside either the empty state (no category selected, or a selection naming no
/// loaded category) or the open category: its header, its phrases and the add link. The four dialogs
/// (new and renamed category, new and edited phrase) each submit once.
class PhrasesContent final : public CategoryLibraryView {
    Q_OBJECT
public:
    /// `pins`: the favourites' pins for phrases; empty: no pin actions.
    PhrasesContent(zq::ProviderRegistry& registry, QString lang, zq::FavoritePins pins = {}, QWidget* parent = nullptr);

    enum class Page { loading, emptyState, phrases };
    Page page() const;
    /// The text of the empty states shown (none on the phrases page with phrases).
    QString emptyText() const;
    PhraseListView* list() const { return m_list; }
    QPushButton* addPhraseLink() const { return addLink(); }

    void openNewCategoryDialog();
    void openRenameCategoryDialog();
    void openNewPhraseDialog();
    void openEditPhraseDialog(const db::Phrase& phrase);

private:
    void onState(const zq::LibraryState& state);
    bool isShown(const db::Phrase& phrase) const;

    zq::LibraryNotifier& m_library;
    zq::PhraseMessageLink& m_message;
    zq::FavoritePins m_pins;
    DeleteGuard* m_pinGuard = nullptr;

    QLabel* m_emptyStateText = nullptr;
    PhraseListView* m_list = nullptr;
};

} // namespace zq::ui
