/*
 * Shows the diagram library: a category sidebar and, for the selected category, a two-column grid
 * of thumbnail cards built from the DiagramNotifier's state. Each stateChanged runs onState, which
 * picks the page through showLibrary and shownCategory. syncCards then reuses cards by diagram id
 * and deletes the rest, and layoutCards places the cards and sets their tab order. Most card
 * actions look their card up by id when pressed, so a card removed in between is skipped. Header
 * and card deletes go through deleteGuard(), pin toggles through the pin guard, and editor results
 * through storeEditorResult, which logs failures instead of throwing them.
 */
#include "features/diagrams/presentation/widgets/diagram_tab.h"

#include "core/constants/log_tags.h"
#include "core/constants/window_messages.h"
#include "core/l10n/tr.h"
#include "core/providers/provider_registry.h"
#include "core/utils/log.h"
#include "core/utils/spawn.h"
#include "features/common/tick_clock.h"
#include "features/diagrams/presentation/diagram_editor_launcher.h"
#include "features/diagrams/presentation/diagram_editor_result.h"
#include "features/diagrams/presentation/diagram_notifier.h"
#include "features/diagrams/presentation/widgets/diagram_card_thumbnail.h"
#include "features/diagrams/presentation/widgets/fen_import_dialog.h"
#include "shared/theme/zelqorin_theme.h"
#include "shared/widgets/delete_guard.h"
#include "shared/widgets/mini_icon_button.h"

#include <QEvent>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>

namespace zq::ui {

namespace {

    // Cards per row; layoutCards and its row count both divide by this.
    constexpr int kColumns = 2;
    // Pixels between cells, both across and down; there is none before the first or after the
    // last.
    constexpr int kGap = 10;
    // Cell width over height, so cells are taller than wide: a 195 px wide cell is 229 px high.
    constexpr double kWidthPerHeight = 0.85;

    /// Stores one editor result; its errors end here, logged, as the window service never awaits it.
    QCoro::Task<> storeEditorResult(
        QPointer<DiagramNotifier> notifier, std::optional<db::Diagram> edited, nlohmann::ordered_json result)
    {
        // The tab and its notifier may be gone by the time the editor answers; then the result is
        // dropped without a log line.
        if (!notifier)
            co_return;
        // A null failure means the await finished without throwing; the catch is the only place
        // that sets it.
        QString failure;
        bool stored = true;
        try {
            auto applying = applyEditorResult(*notifier, std::move(edited), std::move(result));
            stored = co_await std::move(applying);
        } catch (...) {
            failure = currentExceptionText();
        }
        // Only a thrown error or a refusal with no selected category is logged; a refusal for any
        // other reason passes silently.
        if (!failure.isNull())
            logLine(LogTag::diagramNotifier + QStringLiteral(" editor result error: ") + failure);
        else if (!stored && notifier && !notifier->state().selectedCategoryId)
            logLine(LogTag::diagramNotifier + QStringLiteral(" editor result not stored: no category selected"));
    }

} // namespace

// The notifier is held by reference from the registry, so it must outlive the tab.
DiagramTab::DiagramTab(zq::ProviderRegistry& registry, QString language, zq::FavoritePins pins, QWidget* parent)
    : CategoryLibraryView(std::move(language), parent)
    , m_registry(registry)
    , m_notifier(registry.get<DiagramNotifier>())
    , m_pins(std::move(pins))
{
    setObjectName(QStringLiteral("diagramTab"));
    const ThemeColors colors = ZelqorinTheme::currentColors();

    auto* noCategory = new QLabel(zq::tr(QStringLiteral("select_category"), lang()));
    noCategory->setObjectName(QStringLiteral("selectCategoryText"));
    noCategory->setTextFormat(Qt::PlainText);
    noCategory->setAlignment(Qt::AlignCenter);
    noCategory->setStyleSheet(QStringLiteral("color: %1;").arg(colors.muted.name()));

    // The import button opens the FEN dialog over this tab with the current language; the dialog
    // imports through the same notifier.
    m_import = new MiniIconButton(
        MaterialIcons::fileUpload, [this] { showFenImportDialog(this, m_notifier, lang()); }, 28, 16,
        zq::tr(QStringLiteral("import_fen"), lang()));
    m_import->setObjectName(QStringLiteral("importFenButton"));

    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("diagramGrid"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Not resizable: layoutCards sets the grid host's size itself from the viewport width and the
    // card count.
    m_scroll->setWidgetResizable(false);
    // Tab goes from card to card, and the grid scrolls to each; the grid itself is nothing to stop at.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_gridHost = new QWidget;
    m_scroll->setWidget(m_gridHost);
    // The viewport's resize events reach eventFilter, which lays the cards out again for the new
    // width.
    m_scroll->viewport()->installEventFilter(this);

    Parts parts;
    parts.busyName = QStringLiteral("diagramsLoading");
    parts.busyText = zq::tr(QStringLiteral("diagrams"), lang());
    parts.sidebarName = QStringLiteral("diagramCategorySidebar");
    // Selection goes through the notifier only; the new state comes back through stateChanged and
    // onState.
    parts.onSelect = [this](qint64 id) {
        zq::spawn(m_notifier.selectCategory(id), LogTag::diagramNotifier, QStringLiteral("selectCategory"));
    };
    parts.onAddCategory = [this] { openAddCategoryDialog(); };
    parts.onLongPress = [this](qint64 id) { openRenameCategoryDialog(id, true); };
    parts.noCategoryPage = noCategory;
    parts.titleName = QStringLiteral("diagramCategoryTitle");
    parts.headerButtons = { m_import };
    parts.renameName = QStringLiteral("renameDiagramCategoryButton");
    parts.renameText = zq::tr(QStringLiteral("rename_category"), lang());
    parts.onRename = [this] {
        // Rename and delete act on the category shown, which may be the first category when the
        // selected id is stale.
        if (auto category = shownCategory())
            openRenameCategoryDialog(category->id, false);
    };
    parts.deleteName = QStringLiteral("deleteDiagramCategoryButton");
    parts.deleteText = zq::tr(QStringLiteral("delete_category"), lang());
    parts.onDelete = [this] {
        if (auto category = shownCategory())
            deleteGuard().start([this, id = category->id] { return m_notifier.deleteCategory(id); },
                LogTag::diagramNotifier, QStringLiteral("deleteCategory"));
    };
    // The registry's TickClock is captured by reference, so it must outlive this view.
    parts.clock = [&clock = registry.get<TickClock>()] { return clock.now(); };
    parts.emptyIcon = MaterialIcons::gridView;
    parts.emptyName = QStringLiteral("noDiagramsText");
    parts.emptyText = zq::tr(QStringLiteral("no_diagrams"), lang());
    parts.items = m_scroll;
    parts.addText = zq::tr(QStringLiteral("add_diagram"), lang());
    parts.onAddItem = [this] { openEditor(std::nullopt); };
    build(std::move(parts));

    // The pin guard is a child of this tab and is deleted with it.
    m_pinGuard = zq::makePinGuard(registry, this);
    connect(&m_notifier, &DiagramNotifier::stateChanged, this, &DiagramTab::onState);
    // Pin flags also follow favourites changes made elsewhere, not only this tab's own toggles.
    if (m_pins.watch)
        m_pins.watch(this, [this] { refreshFlags(); });
    // Renders the state the notifier already holds, since stateChanged fires only on later
    // changes.
    onState(m_notifier.state());
}

std::optional<db::DiagramCategory> DiagramTab::shownCategory() const
{
    const DiagramState& state = m_notifier.state();
    // No selection or no categories: nothing to show. A selected id that matches no category falls
    // back to the first one.
    if (!state.selectedCategoryId || state.categories.empty())
        return std::nullopt;
    for (const auto& category : state.categories)
        if (category.id == *state.selectedCategoryId)
            return category;
    return state.categories.front();
}

void DiagramTab::onState(const zq::DiagramState& state)
{
    // When showLibrary answers false the grid is left untouched.
    if (!showLibrary(
            state.isLoading, state.categories, state.selectedCategoryId, static_cast<int>(state.diagrams.size())))
        return;
    const std::optional<db::DiagramCategory> category = shownCategory();
    if (!category) {
        showNoCategory();
        // Syncing with an empty state deletes every card and empties both card maps.
        syncCards(DiagramState {});
        return;
    }
    showCategory(category->name, state.diagrams.empty());
    syncCards(state);
    refreshFlags();
}

// take() removes each reused card from m_cardById, so what is left there after the loop belongs to
// diagrams no longer listed and is deleted.
void DiagramTab::syncCards(const zq::DiagramState& state)
{
    QList<DiagramCardThumbnail*> next;
    QHash<qint64, DiagramCardThumbnail*> byId;
    for (const auto& diagram : state.diagrams) {
        DiagramCardThumbnail* card = m_cardById.take(diagram.id);
        if (card) {
            card->setDiagram(diagram);
        } else {
            // New cards are parented to the grid host and register their delete and pin buttons
            // with the guards once; reused cards keep those registrations.
            card = new DiagramCardThumbnail(diagram, lang(), {}, m_gridHost);
            deleteGuard().guard(card->deleteButton());
            m_pinGuard->guard(card->pinButton());
            card->show();
        }
        const qint64 id = diagram.id;
        DiagramCardThumbnail::Actions actions;
        // With no toggle in the pins the card gets no pin action at all.
        if (m_pins.toggle)
            actions.togglePin = [this, id] {
                // The title and card are read at press time, so a toggle labels the pin with the
                // diagram's current title.
                if (auto* card = m_cardById.value(id))
                    zq::startPinToggle(*m_pinGuard,
                        [this, id, title = card->diagram().title, card] { return m_pins.toggle(id, title, card); });
            };
        actions.toggleOverlay = [this, id] {
            if (auto* card = m_cardById.value(id))
                toggleCard(card->diagram());
        };
        actions.edit = [this, id] {
            if (auto* card = m_cardById.value(id))
                openEditor(card->diagram());
        };
        actions.remove = [this, id] {
            deleteGuard().start([this, id] { return m_notifier.deleteDiagram(id); }, LogTag::diagramNotifier,
                QStringLiteral("deleteDiagram"));
        };
        card->setActions(std::move(actions));
        next.append(card);
        byId.insert(id, card);
    }
    // deleteLater rather than delete, because a card may be the one whose button started this
    // state change.
    for (DiagramCardThumbnail* gone : std::as_const(m_cardById))
        gone->deleteLater();
    m_cards = next;
    m_cardById = byId;
    layoutCards();
}

void DiagramTab::layoutCards()
{
    const int width = m_scroll->viewport()->width();
    // For a 400 px viewport: (400 − 10) / 2 = 195 px wide. Below 130 px the 60 px floor makes the
    // cells wider than the viewport; the horizontal scroll bar stays off.
    const int cellWidth = qMax(60, (width - (kColumns - 1) * kGap) / kColumns);
    const int cellHeight = qRound(cellWidth / kWidthPerHeight);
    // Tab order starts from the category title and runs through the cards in list order.
    QWidget* previous = categoryTitle();
    for (int i = 0; i < m_cards.size(); ++i) {
        const int row = i / kColumns;
        const int col = i % kColumns;
        m_cards[i]->setGeometry(col * (cellWidth + kGap), row * (cellHeight + kGap), cellWidth, cellHeight);
        // Tab follows the list order.
        QWidget::setTabOrder(previous, m_cards[i]);
        previous = m_cards[i];
    }
    // Rows rounded up: 3 cards give (3 + 1) / 2 = 2 rows, and at 229 px cells a host height of 2 ×
    // 239 − 10 = 468; no cards give height 0.
    const int rows = (static_cast<int>(m_cards.size()) + kColumns - 1) / kColumns;
    m_gridHost->resize(width, qMax(0, rows * (cellHeight + kGap) - kGap));
}

bool DiagramTab::eventFilter(QObject* watched, QEvent* event)
{
    // Always passes the event on, so the viewport still handles its resize.
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize)
        layoutCards();
    return QWidget::eventFilter(watched, event);
}

void DiagramTab::refreshFlags()
{
    const DiagramState& state = m_notifier.state();
    for (DiagramCardThumbnail* card : std::as_const(m_cards)) {
        // Only the selected diagram's card counts as shown, and only while the overlay is visible.
        const bool shown
            = state.isOverlayVisible && state.selectedDiagram && state.selectedDiagram->id == card->diagramId();
        const bool pinned = m_pins.isPinned && m_pins.isPinned(card->diagramId());
        card->setFlags(shown, pinned);
    }
}

void DiagramTab::toggleCard(const db::Diagram& diagram)
{
    const DiagramState& state = m_notifier.state();
    // Pressing the card whose diagram the overlay already shows hides the overlay.
    if (state.isOverlayVisible && state.selectedDiagram && state.selectedDiagram->id == diagram.id) {
        zq::spawn(m_notifier.toggleOverlay(), LogTag::diagramNotifier, QStringLiteral("toggleOverlay"));
        return;
    }
    // State is read again after selectDiagram: if the overlay already shows another diagram it
    // simply switches, and it is toggled only when hidden.
    m_notifier.selectDiagram(diagram);
    if (!m_notifier.state().isOverlayVisible)
        zq::spawn(m_notifier.toggleOverlay(), LogTag::diagramNotifier, QStringLiteral("toggleOverlay"));
}

void DiagramTab::openEditor(std::optional<db::Diagram> diagram)
{
    // A new diagram opens the editor with no start state.
    std::optional<nlohmann::ordered_json> start;
    if (diagram)
        start = editorStartState(*diagram);
    // The result callback may run after this tab is gone, so it holds a QPointer and a copy of the
    // diagram as it was when the editor opened.
    QPointer<DiagramNotifier> notifier(&m_notifier);
    auto onResult = [notifier, diagram](nlohmann::ordered_json result) {
        zq::spawn(storeEditorResult(notifier, diagram, std::move(result)), LogTag::diagramNotifier,
            WindowMessage::editorResult);
    };
    zq::spawn(m_registry.get<DiagramEditorLauncher>().openEditor(std::move(start), lang(), std::move(onResult)),
        LogTag::diagramNotifier, QStringLiteral("openEditor"));
}

void DiagramTab::openAddCategoryDialog()
{
    // The dialog callbacks hold the notifier, not the tab.
    DiagramNotifier* notifier = &m_notifier;
    openCategoryNameDialog(QStringLiteral("newDiagramCategoryDialog"), QStringLiteral("category_name"), std::nullopt,
        [notifier](QString text) { return notifier->addCategory(std::move(text)); });
}

void DiagramTab::openRenameCategoryDialog(qint64 categoryId, bool withDelete)
{
    const DiagramState& state = m_notifier.state();
    const auto found = std::find_if(state.categories.begin(), state.categories.end(),
        [categoryId](const db::DiagramCategory& c) { return c.id == categoryId; });
    // An id not among the current categories opens no dialog.
    if (found == state.categories.end())
        return;
    DiagramNotifier* notifier = &m_notifier;
    std::function<void()> onDelete;
    // The dialog's delete is spawned directly, not through deleteGuard().
    if (withDelete)
        onDelete = [notifier, categoryId] {
            zq::spawn(notifier->deleteCategory(categoryId), LogTag::diagramNotifier, QStringLiteral("deleteCategory"));
        };
    openCategoryNameDialog(
        QStringLiteral("renameDiagramCategoryDialog"), QStringLiteral("category_name"), found->name,
        [notifier, categoryId](QString text) { return notifier->renameCategory(categoryId, std::move(text)); },
        std::move(onDelete));
}

DiagramTab::Page DiagramTab::page() const
{
    switch (shown()) {
    case Shown::loading:
        return Page::loading;
    case Shown::noCategory:
        return Page::noCategory;
    case Shown::empty:
        return Page::empty;
    case Shown::items:
        return Page::grid;
    }
    // Any value outside the four cases maps to the loading page.
    return Page::loading;
}

QList<DiagramCardThumbnail*> DiagramTab::cards() const { return m_cards; }

} // namespace zq::ui

#include "moc_diagram_tab.cpp"
