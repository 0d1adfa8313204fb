/*
 * Builds the Library tab's phrase view: it wires the phrase list's row actions to the
 * LibraryNotifier, the PhraseMessageLink and the optional favourite pins, gives the shared
 * category layout its parts, then redraws on each library state. User actions run as spawned or
 * guarded calls on the notifier. The notifier's stateChanged then drives onState, which has the
 * base class pick the loading, no-category or category page. page() and emptyText() read back
 * which page the base shows. The dialog callbacks capture only a notifier pointer and ids by
 * value, never this.
 */
#include "features/library/presentation/widgets/phrases_content.h"

#include "core/constants/log_tags.h"
#include "core/l10n/tr.h"
#include "core/providers/provider_registry.h"
#include "core/utils/spawn.h"
#include "features/common/tick_clock.h"
#include "features/library/presentation/library_notifier.h"
#include "features/library/presentation/phrase_message_link.h"
#include "features/library/presentation/widgets/phrase_list_view.h"
#include "shared/widgets/delete_guard.h"
#include "shared/widgets/library_page_parts.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/mini_icon_button.h"
#include "shared/widgets/text_entry_dialog.h"

#include <QLabel>
#include <QToolButton>

namespace zq::ui {

PhrasesContent::PhrasesContent(zq::ProviderRegistry& registry, QString language, zq::FavoritePins pins, QWidget* parent)
    : CategoryLibraryView(std::move(language), parent)
    , m_library(registry.get<LibraryNotifier>())
    , m_message(registry.get<PhraseMessageLink>())
    , m_pins(std::move(pins))
{
    setObjectName(QStringLiteral("phrasesContent"));

    PhraseListView::Actions actions;
    actions.isShown = [this](const db::Phrase& phrase) { return isShown(phrase); };
    // Pin actions exist only when a toggle was given; otherwise isPinned and togglePin stay empty,
    // and the list offers no pin.
    if (m_pins.toggle) {
        // isPinned is tested separately because only toggle was checked above; a missing test
        // reads as not pinned.
        actions.isPinned = [this](const db::Phrase& phrase) { return m_pins.isPinned && m_pins.isPinned(phrase.id); };
        actions.togglePin = [this](const db::Phrase& phrase) {
            // m_pinGuard is still null here; it is set further down and is only dereferenced when
            // the pin is clicked. Id and content are copied so the call does not hold the row's
            // phrase.
            zq::startPinToggle(*m_pinGuard,
                [this, id = phrase.id, content = phrase.content] { return m_pins.toggle(id, content, m_list); });
        };
    }
    // One button both uses and hides: a phrase whose content is already in the overlay toggles the
    // overlay off, any other loads its content.
    actions.useOrHide = [this](const db::Phrase& phrase) {
        if (isShown(phrase))
            zq::spawn(m_message.toggleOverlay(), LogTag::library, QStringLiteral("toggleOverlay"));
        else
            zq::spawn(m_message.loadPhrase(phrase.content), LogTag::library, QStringLiteral("loadPhrase"));
    };
    actions.edit = [this](const db::Phrase& phrase) { openEditPhraseDialog(phrase); };
    // Deletion runs through the delete guard, which also watches the list's delete button; only
    // the id is captured.
    actions.remove = [this](const db::Phrase& phrase) {
        deleteGuard().start([this, id = phrase.id] { return m_library.deletePhrase(id); }, LogTag::library,
            QStringLiteral("deletePhrase"));
    };
    // The list reports row positions, not ids, and they go straight to the notifier: moving the
    // third row to the top gives reorderPhrase(2, 0).
    actions.reorder = [this](int from, int to) {
        zq::spawn(m_library.reorderPhrase(from, to), LogTag::library, QStringLiteral("reorderPhrase"));
    };
    // The list must exist before build, since it goes in as parts.items and its buttons are
    // guarded after build.
    m_list = new PhraseListView(lang(), std::move(actions));

    Parts parts;
    parts.busyName = QStringLiteral("libraryLoading");
    parts.busyText = zq::tr(QStringLiteral("phrases"), lang());
    parts.sidebarName = QStringLiteral("phraseCategorySidebar");
    parts.onSelect = [this](qint64 id) { m_library.selectCategory(id); };
    parts.onAddCategory = [this] { openNewCategoryDialog(); };
    // The call sets m_emptyStateText, which the next line names and onState later fills with the
    // right prompt.
    parts.noCategoryPage = makeLibraryEmptyState(MaterialIcons::menuBook, m_emptyStateText);
    m_emptyStateText->setObjectName(QStringLiteral("emptyStateText"));
    parts.panelName = QStringLiteral("phrasePanel");
    parts.titleName = QStringLiteral("categoryTitle");
    parts.renameName = QStringLiteral("renameCategoryButton");
    parts.renameText = zq::tr(QStringLiteral("rename_category"), lang());
    parts.onRename = [this] { openRenameCategoryDialog(); };
    parts.deleteName = QStringLiteral("deleteCategoryButton");
    parts.deleteText = zq::tr(QStringLiteral("delete_category"), lang());
    // Without a selected category the delete button does nothing; the id is copied out of the
    // optional before the guard runs.
    parts.onDelete = [this] {
        if (auto id = m_library.state().selectedCategoryId)
            deleteGuard().start([this, id = *id] { return m_library.deleteCategory(id); }, LogTag::library,
                QStringLiteral("deleteCategory"));
    };
    // The TickClock is captured by reference, so it must outlive this view.
    parts.clock = [&clock = registry.get<TickClock>()] { return clock.now(); };
    parts.emptyIcon = MaterialIcons::formatQuote;
    parts.emptyName = QStringLiteral("noPhrasesText");
    parts.emptyText = zq::tr(QStringLiteral("no_phrases"), lang());
    parts.items = m_list;
    parts.addText = zq::tr(QStringLiteral("add_phrase"), lang());
    parts.onAddItem = [this] { openNewPhraseDialog(); };
    build(std::move(parts));
    // Both guards take the buttons from the list built above; the pin guard is made here, before
    // any click can reach togglePin.
    deleteGuard().guard(m_list->deleteButton()->button());
    m_pinGuard = zq::makePinGuard(registry, this);
    m_pinGuard->guard(m_list->pinButton()->button());

    // The initial onState at the end draws the current state at once instead of waiting for the
    // first change.
    connect(&m_library, &LibraryNotifier::stateChanged, this, &PhrasesContent::onState);
    // A change in the overlay or in the pins re-reads the shown and pinned tests on the row
    // showing its actions.
    m_message.watch(this, [this] { m_list->refreshActions(); });
    if (m_pins.watch)
        m_pins.watch(this, [this] { m_list->refreshActions(); });
    onState(m_library.state());
}

// Shown is decided by text, so two phrases with the same content both count as shown.
bool PhrasesContent::isShown(const db::Phrase& phrase) const { return m_message.isShown(phrase.content); }

void PhrasesContent::onState(const zq::LibraryState& state)
{
    if (!showLibrary(
            state.isLoading, state.categories, state.selectedCategoryId, static_cast<int>(state.phrases.size())))
        return;
    // A selection that names no loaded category (a failed reload) shows the empty state until the next load.
    const std::optional<db::Category> selected = state.selectedCategory();
    // The prompt depends on whether any category exists: select_category when some do,
    // create_first_category when none do.
    if (!selected) {
        m_emptyStateText->setText(
            zq::tr(state.hasCategories() ? QStringLiteral("select_category") : QStringLiteral("create_first_category"),
                lang()));
        showNoCategory();
        return;
    }
    // The phrases reach the list before showCategory, which is told whether the category is empty.
    m_list->setPhrases(state.phrases);
    showCategory(selected->name, state.phrases.empty());
}

// Both the empty and the filled category count as the phrases page; the return after the switch
// covers a value outside the enum.
PhrasesContent::Page PhrasesContent::page() const
{
    switch (shown()) {
    case Shown::loading:
        return Page::loading;
    case Shown::noCategory:
        return Page::emptyState;
    case Shown::empty:
    case Shown::items:
        return Page::phrases;
    }
    return Page::loading;
}

// The no-category text is whatever onState last set on the label; the empty-category text comes
// from the base's label.
QString PhrasesContent::emptyText() const
{
    switch (shown()) {
    case Shown::loading:
    case Shown::items:
        return {};
    case Shown::noCategory:
        return m_emptyStateText->text();
    case Shown::empty:
        return emptyItemsText()->text();
    }
    return {};
}

void PhrasesContent::openNewCategoryDialog()
{
    LibraryNotifier* library = &m_library;
    openCategoryNameDialog(QStringLiteral("newCategoryDialog"), QStringLiteral("category_name_hint"), std::nullopt,
        [library](QString text) { return library->addCategory(std::move(text)); });
}

void PhrasesContent::openRenameCategoryDialog()
{
    // Renaming needs a selected category; the dialog opens pre-filled with its current name and
    // renames by the captured id.
    const std::optional<db::Category> category = m_library.state().selectedCategory();
    if (!category)
        return;
    LibraryNotifier* library = &m_library;
    const qint64 id = category->id;
    openCategoryNameDialog(QStringLiteral("renameCategoryDialog"), QStringLiteral("new_name_hint"), category->name,
        [library, id](QString text) { return library->renameCategory(id, std::move(text)); });
}

void PhrasesContent::openNewPhraseDialog()
{
    TextEntryDialog::Spec spec;
    spec.objectName = QStringLiteral("newPhraseDialog");
    spec.title = zq::tr(QStringLiteral("new_phrase"), lang());
    spec.hint = zq::tr(QStringLiteral("phrase_text_hint"), lang());
    spec.cancelText = zq::tr(QStringLiteral("cancel"), lang());
    spec.confirmText = zq::tr(QStringLiteral("add"), lang());
    spec.multiline = true;
    LibraryNotifier* library = &m_library;
    spec.onConfirm = [library](QString text) { return library->addPhrase(std::move(text)); };
    TextEntryDialog::open(this, std::move(spec));
}

// The dialog opens with the phrase's current content and saves the edited text under the captured
// id.
void PhrasesContent::openEditPhraseDialog(const db::Phrase& phrase)
{
    TextEntryDialog::Spec spec;
    spec.objectName = QStringLiteral("editPhraseDialog");
    spec.title = zq::tr(QStringLiteral("edit_phrase"), lang());
    spec.hint = zq::tr(QStringLiteral("phrase_text_hint"), lang());
    spec.text = phrase.content;
    spec.cancelText = zq::tr(QStringLiteral("cancel"), lang());
    spec.confirmText = zq::tr(QStringLiteral("save"), lang());
    spec.multiline = true;
    LibraryNotifier* library = &m_library;
    const qint64 id = phrase.id;
    spec.onConfirm = [library, id](QString text) { return library->updatePhrase(id, std::move(text)); };
    TextEntryDialog::open(this, std::move(spec));
}

} // namespace zq::ui

#include "moc_phrases_content.cpp"
