#include "features/diagrams/presentation/widgets/diagram_tab.h"

#include "core/l10n/tr.h"
#include "core/providers/provider_registry.h"
#include "core/utils/log.h"
#include "core/utils/spawn.h"
#include "features/diagrams/presentation/diagram_editor_launcher.h"
#include "features/diagrams/presentation/diagram_editor_result.h"
#include "features/diagrams/presentation/diagram_notifier.h"
#include "features/diagrams/presentation/widgets/diagram_card_thumbnail.h"
#include "features/diagrams/presentation/widgets/fen_import_dialog.h"
#include "features/library/presentation/widgets/phrases_content.h"
#include "shared/widgets/category_sidebar.h"
#include "shared/widgets/control_colors.h"
#include "shared/widgets/mini_icon_button.h"
#include "shared/widgets/text_entry_dialog.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace zq::ui {

namespace {

    const QString kDiagramTabTag = QStringLiteral("[DiagramTab]");
    constexpr int kColumns = 2;
    constexpr int kGap = 10;
    constexpr double kWidthPerHeight = 0.85;

    /// Stores one editor result; its errors end here, logged, as the window service never awaits it.
    QCoro::Task<> storeEditorResult(
        QPointer<DiagramNotifier> notifier, std::optional<db::Diagram> edited, nlohmann::ordered_json result)
    {
        if (!notifier)
            co_return;
        QString failure;
        bool stored = true;
        try {
            auto applying = applyEditorResult(*notifier, std::move(edited), std::move(result));
            stored = co_await std::move(applying);
        } catch (...) {
            failure = currentExceptionText();
        }
        if (!failure.isNull())
            logLine(kDiagramTabTag + QStringLiteral(" editor result error: ") + failure);
        else if (!stored && notifier && !notifier->state().selectedCategoryId)
            logLine(kDiagramTabTag + QStringLiteral(" editor result not stored: no category selected"));
    }

} // namespace

DiagramTab::DiagramTab(zq::ProviderRegistry& registry, QString lang, Pins pins, QWidget* parent)
    : QWidget(parent)
    , m_registry(registry)
    , m_notifier(registry.get<DiagramNotifier>())
    , m_lang(std::move(lang))
    , m_pins(std::move(pins))
{
    setObjectName(QStringLiteral("diagramTab"));
    const ControlColors colors = ControlColors::current();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_pages = new QStackedWidget;
    outer->addWidget(m_pages);

    m_pages->addWidget(makeLibraryBusyPage(QStringLiteral("diagramsLoading"), zq::tr(QStringLiteral("diagrams"), m_lang)));

    auto* main = new QWidget;
    auto* row = new QHBoxLayout(main);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    m_sidebarSlot = new QWidget;
    auto* slotLayout = new QVBoxLayout(m_sidebarSlot);
    slotLayout->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_sidebarSlot);
    m_gridPages = new QStackedWidget;
    row->addWidget(m_gridPages, 1);
    m_pages->addWidget(main);

    auto* noCategory = new QLabel(zq::tr(QStringLiteral("select_category"), m_lang));
    noCategory->setObjectName(QStringLiteral("selectCategoryText"));
    noCategory->setTextFormat(Qt::PlainText);
    noCategory->setAlignment(Qt::AlignCenter);
    noCategory->setStyleSheet(QStringLiteral("color: %1;").arg(colors.mutedText.name()));
    m_gridPages->addWidget(noCategory);

    auto* grid = new QWidget;
    auto* column = new QVBoxLayout(grid);
    column->setContentsMargins(0, 0, 0, 0);
    auto* header = new QHBoxLayout;
    m_title = new ElidedLabel;
    m_title->setObjectName(QStringLiteral("diagramCategoryTitle"));
    QFont titleFont = m_title->font();
    titleFont.setWeight(QFont::DemiBold);
    m_title->setFont(titleFont);
    m_title->setStyleSheet(QStringLiteral("color: %1;").arg(colors.accent.name()));
    header->addWidget(m_title, 1);
    m_import = new MiniIconButton(
        MaterialIcons::fileUpload, [this] { showFenImportDialog(this, m_notifier, m_lang); }, 28, 16,
        zq::tr(QStringLiteral("import_fen"), m_lang));
    m_import->setObjectName(QStringLiteral("importFenButton"));
    m_rename = new MiniIconButton(
        MaterialIcons::edit,
        [this] {
            if (auto category = shownCategory())
                openRenameCategoryDialog(category->id, false);
        },
        28, 16, zq::tr(QStringLiteral("rename_category"), m_lang));
    m_rename->setObjectName(QStringLiteral("renameDiagramCategoryButton"));
    m_delete = new MiniIconButton(
        MaterialIcons::deleteIcon,
        [this] {
            if (auto category = shownCategory())
                zq::spawn(m_notifier.deleteCategory(category->id), kDiagramTabTag, QStringLiteral("deleteCategory"));
        },
        28, 16, zq::tr(QStringLiteral("delete_category"), m_lang));
    m_delete->setObjectName(QStringLiteral("deleteDiagramCategoryButton"));
    header->addWidget(m_import);
    header->addWidget(m_rename);
    header->addWidget(m_delete);
    column->addLayout(header);

    m_body = new QStackedWidget;
    QLabel* noDiagrams = nullptr;
    m_body->addWidget(makeLibraryEmptyState(MaterialIcons::gridView, noDiagrams));
    noDiagrams->setObjectName(QStringLiteral("noDiagramsText"));
    noDiagrams->setText(zq::tr(QStringLiteral("no_diagrams"), m_lang));
    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("diagramGrid"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(false);
    m_gridHost = new QWidget;
    m_scroll->setWidget(m_gridHost);
    m_scroll->viewport()->installEventFilter(this);
    m_body->addWidget(m_scroll);
    column->addWidget(m_body, 1);
    m_addLink = makeLibraryAddLink(zq::tr(QStringLiteral("add_diagram"), m_lang), [this] { openEditor(std::nullopt); });
    column->addWidget(m_addLink, 0, Qt::AlignHCenter);
    m_gridPages->addWidget(grid);

    connect(&m_notifier, &DiagramNotifier::stateChanged, this, &DiagramTab::onState);
    if (m_pins.watch)
        m_pins.watch(this, [this] { refreshFlags(); });
    onState(m_notifier.state());
}

std::optional<db::DiagramCategory> DiagramTab::shownCategory() const
{
    const DiagramState& state = m_notifier.state();
    if (!state.selectedCategoryId || state.categories.empty())
        return std::nullopt;
    for (const auto& category : state.categories)
        if (category.id == *state.selectedCategoryId)
            return category;
    return state.categories.front();
}

void DiagramTab::onState(const zq::DiagramState& state)
{
    if (state.isLoading) {
        m_pages->setCurrentIndex(0);
        return;
    }
    m_pages->setCurrentIndex(1);
    rebuildSidebar(state);
    const std::optional<db::DiagramCategory> category = shownCategory();
    if (!category) {
        m_gridPages->setCurrentIndex(0);
        syncCards(DiagramState {});
        return;
    }
    m_gridPages->setCurrentIndex(1);
    m_title->setFullText(category->name);
    syncCards(state);
    m_body->setCurrentIndex(state.diagrams.empty() ? 0 : 1);
    refreshFlags();
}

void DiagramTab::rebuildSidebar(const zq::DiagramState& state)
{
    const int count = static_cast<int>(state.diagrams.size());
    if (m_sidebar && state.categories == m_sidebarCategories && state.selectedCategoryId == m_sidebarSelection
        && count == m_sidebarCount)
        return;
    m_sidebarCategories = state.categories;
    m_sidebarSelection = state.selectedCategoryId;
    m_sidebarCount = count;
    const bool hadFocus = m_sidebar && m_sidebar->isAncestorOf(QApplication::focusWidget());
    QList<CategorySidebarItem<qint64>> items;
    for (const auto& category : state.categories)
        items.append({ category.id, category.name });
    auto* sidebar = new CategorySidebar<qint64>(
        items, state.selectedCategoryId, count,
        [this](const qint64& id) { zq::spawn(m_notifier.selectCategory(id), kDiagramTabTag, QStringLiteral("selectCategory")); },
        [this] { openAddCategoryDialog(); },
        [this](const CategorySidebarItem<qint64>& item) { openRenameCategoryDialog(item.id, true); });
    sidebar->setObjectName(QStringLiteral("diagramCategorySidebar"));
    if (m_sidebar)
        m_sidebar->deleteLater();
    m_sidebarSlot->layout()->addWidget(sidebar);
    sidebar->show();
    m_sidebar = sidebar;
    if (hadFocus)
        sidebar->list()->setFocus();
}

void DiagramTab::syncCards(const zq::DiagramState& state)
{
    QList<DiagramCardThumbnail*> next;
    QHash<qint64, DiagramCardThumbnail*> byId;
    for (const auto& diagram : state.diagrams) {
        DiagramCardThumbnail* card = m_cardById.take(diagram.id);
        if (card) {
            card->setDiagram(diagram);
        } else {
            card = new DiagramCardThumbnail(diagram, m_lang, {}, m_gridHost);
            card->show();
        }
        const qint64 id = diagram.id;
        DiagramCardThumbnail::Actions actions;
        if (m_pins.toggle)
            actions.togglePin = [this, id] {
                if (auto* card = m_cardById.value(id))
                    m_pins.toggle(id, card->diagram().title, card);
            };
        actions.toggleOverlay = [this, id] {
            if (auto* card = m_cardById.value(id))
                toggleCard(card->diagram());
        };
        actions.edit = [this, id] {
            if (auto* card = m_cardById.value(id))
                openEditor(card->diagram());
        };
        actions.remove = [this, id] { zq::spawn(m_notifier.deleteDiagram(id), kDiagramTabTag, QStringLiteral("deleteDiagram")); };
        card->setActions(std::move(actions));
        next.append(card);
        byId.insert(id, card);
    }
    for (DiagramCardThumbnail* gone : std::as_const(m_cardById))
        gone->deleteLater();
    m_cards = next;
    m_cardById = byId;
    layoutCards();
}

void DiagramTab::layoutCards()
{
    const int width = m_scroll->viewport()->width();
    const int cellWidth = qMax(60, (width - (kColumns - 1) * kGap) / kColumns);
    const int cellHeight = qRound(cellWidth / kWidthPerHeight);
    QWidget* previous = m_title;
    for (int i = 0; i < m_cards.size(); ++i) {
        const int row = i / kColumns;
        const int col = i % kColumns;
        m_cards[i]->setGeometry(col * (cellWidth + kGap), row * (cellHeight + kGap), cellWidth, cellHeight);
        // Tab follows the list order.
        QWidget::setTabOrder(previous, m_cards[i]);
        previous = m_cards[i];
    }
    const int rows = (static_cast<int>(m_cards.size()) + kColumns - 1) / kColumns;
    m_gridHost->resize(width, qMax(0, rows * (cellHeight + kGap) - kGap));
}

bool DiagramTab::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize)
        layoutCards();
    return QWidget::eventFilter(watched, event);
}

void DiagramTab::refreshFlags()
{
    const DiagramState& state = m_notifier.state();
    for (DiagramCardThumbnail* card : std::as_const(m_cards)) {
        const bool shown = state.isOverlayVisible && state.selectedDiagram && state.selectedDiagram->id == card->diagramId();
        const bool pinned = m_pins.isPinned && m_pins.isPinned(card->diagramId());
        card->setFlags(shown, pinned);
    }
}

void DiagramTab::toggleCard(const db::Diagram& diagram)
{
    const DiagramState& state = m_notifier.state();
    if (state.isOverlayVisible && state.selectedDiagram && state.selectedDiagram->id == diagram.id) {
        zq::spawn(m_notifier.toggleOverlay(), kDiagramTabTag, QStringLiteral("toggleOverlay"));
        return;
    }
    m_notifier.selectDiagram(diagram);
    if (!m_notifier.state().isOverlayVisible)
        zq::spawn(m_notifier.toggleOverlay(), kDiagramTabTag, QStringLiteral("toggleOverlay"));
}

void DiagramTab::openEditor(std::optional<db::Diagram> diagram)
{
    std::optional<nlohmann::ordered_json> start;
    if (diagram)
        start = editorStartState(*diagram);
    QPointer<DiagramNotifier> notifier(&m_notifier);
    auto onResult = [notifier, diagram](nlohmann::ordered_json result) {
        zq::spawn(storeEditorResult(notifier, diagram, std::move(result)), kDiagramTabTag, QStringLiteral("editorResult"));
    };
    zq::spawn(m_registry.get<DiagramEditorLauncher>().openEditor(std::move(start), m_lang, std::move(onResult)), kDiagramTabTag,
        QStringLiteral("openEditor"));
}

void DiagramTab::openAddCategoryDialog()
{
    TextEntryDialog::Spec spec;
    spec.objectName = QStringLiteral("newDiagramCategoryDialog");
    spec.title = zq::tr(QStringLiteral("new_category"), m_lang);
    spec.hint = zq::tr(QStringLiteral("category_name"), m_lang);
    spec.cancelText = zq::tr(QStringLiteral("cancel"), m_lang);
    spec.confirmText = zq::tr(QStringLiteral("create"), m_lang);
    DiagramNotifier* notifier = &m_notifier;
    spec.onConfirm = [notifier](QString text) { return notifier->addCategory(std::move(text)); };
    TextEntryDialog::open(this, std::move(spec));
}

void DiagramTab::openRenameCategoryDialog(qint64 categoryId, bool withDelete)
{
    const DiagramState& state = m_notifier.state();
    const auto found = std::find_if(state.categories.begin(), state.categories.end(),
        [categoryId](const db::DiagramCategory& c) { return c.id == categoryId; });
    if (found == state.categories.end())
        return;
    TextEntryDialog::Spec spec;
    spec.objectName = QStringLiteral("renameDiagramCategoryDialog");
    spec.title = zq::tr(QStringLiteral("rename_category"), m_lang);
    spec.hint = zq::tr(QStringLiteral("category_name"), m_lang);
    spec.text = found->name;
    spec.cancelText = zq::tr(QStringLiteral("cancel"), m_lang);
    spec.confirmText = zq::tr(QStringLiteral("rename"), m_lang);
    DiagramNotifier* notifier = &m_notifier;
    spec.onConfirm = [notifier, categoryId](QString text) { return notifier->renameCategory(categoryId, std::move(text)); };
    if (withDelete) {
        spec.destructiveText = zq::tr(QStringLiteral("delete"), m_lang);
        spec.onDestructive = [notifier, categoryId] {
            zq::spawn(notifier->deleteCategory(categoryId), kDiagramTabTag, QStringLiteral("deleteCategory"));
        };
    }
    TextEntryDialog::open(this, std::move(spec));
}

DiagramTab::Page DiagramTab::page() const
{
    if (m_pages->currentIndex() == 0)
        return Page::loading;
    if (m_gridPages->currentIndex() == 0)
        return Page::noCategory;
    return m_body->currentIndex() == 0 ? Page::empty : Page::grid;
}

QList<DiagramCardThumbnail*> DiagramTab::cards() const { return m_cards; }

} // namespace zq::ui

#include "moc_diagram_tab.cpp"
