#include "features/library/presentation/widgets/phrases_content.h"

#include "core/l10n/tr.h"
#include "core/providers/provider_registry.h"
#include "core/utils/spawn.h"
#include "features/library/presentation/library_notifier.h"
#include "features/library/presentation/phrase_message_link.h"
#include "features/library/presentation/widgets/phrase_list_view.h"
#include "shared/widgets/category_sidebar.h"
#include "shared/widgets/control_colors.h"
#include "shared/widgets/mini_icon_button.h"
#include "shared/widgets/text_entry_dialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace zq::ui {

namespace {
    const QString kPhrasesContentTag = QStringLiteral("[LibraryTab]");
}

QWidget* makeLibraryEmptyState(MaterialIcon icon, QLabel*& text, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->addStretch(1);
    const ControlColors colors = ControlColors::current();
    auto* glyph = new QLabel(QString(QChar(icon)));
    glyph->setTextFormat(Qt::PlainText);
    glyph->setFont(MaterialIcons::font(48));
    glyph->setAlignment(Qt::AlignCenter);
    glyph->setStyleSheet(QStringLiteral("color: %1;").arg(rgba(colors.mutedText, 0.4)));
    glyph->setAccessibleName(QStringLiteral(" "));
    text = new QLabel;
    text->setTextFormat(Qt::PlainText);
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    text->setStyleSheet(QStringLiteral("color: %1;").arg(colors.mutedText.name()));
    column->addWidget(glyph);
    column->addWidget(text);
    column->addStretch(1);
    return box;
}

QWidget* makeLibraryBusyPage(const QString& objectName, const QString& accessibleName)
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    auto* busy = new QProgressBar;
    busy->setObjectName(objectName);
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    busy->setFixedWidth(120);
    busy->setAccessibleName(accessibleName);
    column->addStretch(1);
    column->addWidget(busy, 0, Qt::AlignCenter);
    column->addStretch(1);
    return page;
}

QPushButton* makeLibraryAddLink(const QString& text, std::function<void()> onTap, QWidget* parent)
{
    auto* link = new QPushButton(QString(QChar(MaterialIcons::add)) + QStringLiteral("  ") + text, parent);
    link->setObjectName(QStringLiteral("addLink"));
    link->setAccessibleName(text);
    link->setFlat(true);
    link->setCursor(Qt::PointingHandCursor);
    link->setFocusPolicy(Qt::StrongFocus);
    QFont font = link->font();
    font.setFamilies({ font.family(), MaterialIcons::family() });
    link->setFont(font);
    link->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; background: transparent; padding: 6px; }"
                                       "QPushButton:focus { text-decoration: underline; }")
                            .arg(ControlColors::current().accent.name()));
    QObject::connect(link, &QPushButton::clicked, link, [onTap = std::move(onTap)] {
        if (onTap)
            onTap();
    });
    return link;
}

PhrasesContent::PhrasesContent(zq::ProviderRegistry& registry, QString lang, Pins pins, QWidget* parent)
    : QWidget(parent)
    , m_registry(registry)
    , m_library(registry.get<LibraryNotifier>())
    , m_message(registry.get<PhraseMessageLink>())
    , m_lang(std::move(lang))
    , m_pins(std::move(pins))
{
    setObjectName(QStringLiteral("phrasesContent"));
    const ControlColors colors = ControlColors::current();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_pages = new QStackedWidget;
    outer->addWidget(m_pages);

    m_pages->addWidget(makeLibraryBusyPage(QStringLiteral("libraryLoading"), zq::tr(QStringLiteral("phrases"), m_lang)));

    m_main = new QWidget;
    auto* row = new QHBoxLayout(m_main);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    m_sidebarSlot = new QWidget;
    auto* slotLayout = new QVBoxLayout(m_sidebarSlot);
    slotLayout->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_sidebarSlot);
    m_panelStack = new QStackedWidget;
    row->addWidget(m_panelStack, 1);
    m_pages->addWidget(m_main);

    m_panelStack->addWidget(makeLibraryEmptyState(MaterialIcons::menuBook, m_emptyStateText));
    m_emptyStateText->setObjectName(QStringLiteral("emptyStateText"));

    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("phrasePanel"));
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    auto* header = new QHBoxLayout;
    m_title = new QLabel;
    m_title->setObjectName(QStringLiteral("categoryTitle"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QFont titleFont = m_title->font();
    titleFont.setWeight(QFont::DemiBold);
    m_title->setFont(titleFont);
    m_title->setStyleSheet(QStringLiteral("color: %1;").arg(colors.accent.name()));
    header->addWidget(m_title, 1);
    m_rename = new MiniIconButton(MaterialIcons::edit, [this] { openRenameCategoryDialog(); }, 28, 16,
        zq::tr(QStringLiteral("rename_category"), m_lang));
    m_rename->setObjectName(QStringLiteral("renameCategoryButton"));
    m_delete = new MiniIconButton(
        MaterialIcons::deleteIcon,
        [this] {
            if (auto id = m_library.state().selectedCategoryId)
                zq::spawn(m_library.deleteCategory(*id), kPhrasesContentTag, QStringLiteral("deleteCategory"));
        },
        28, 16, zq::tr(QStringLiteral("delete_category"), m_lang));
    m_delete->setObjectName(QStringLiteral("deleteCategoryButton"));
    header->addWidget(m_rename);
    header->addWidget(m_delete);
    column->addLayout(header);

    m_body = new QStackedWidget;
    m_body->addWidget(makeLibraryEmptyState(MaterialIcons::formatQuote, m_noPhrasesText));
    m_noPhrasesText->setObjectName(QStringLiteral("noPhrasesText"));
    m_noPhrasesText->setText(zq::tr(QStringLiteral("no_phrases"), m_lang));

    PhraseListView::Actions actions;
    actions.isShown = [this](const db::Phrase& phrase) { return isShown(phrase); };
    if (m_pins.toggle) {
        actions.isPinned = [this](const db::Phrase& phrase) { return m_pins.isPinned && m_pins.isPinned(phrase.id); };
        actions.togglePin = [this](const db::Phrase& phrase) { m_pins.toggle(phrase.id, phrase.content, m_list); };
    }
    actions.useOrHide = [this](const db::Phrase& phrase) {
        if (isShown(phrase))
            zq::spawn(m_message.toggleOverlay(), kPhrasesContentTag, QStringLiteral("toggleOverlay"));
        else
            zq::spawn(m_message.loadPhrase(phrase.content), kPhrasesContentTag, QStringLiteral("loadPhrase"));
    };
    actions.edit = [this](const db::Phrase& phrase) { openEditPhraseDialog(phrase); };
    actions.remove = [this](const db::Phrase& phrase) {
        zq::spawn(m_library.deletePhrase(phrase.id), kPhrasesContentTag, QStringLiteral("deletePhrase"));
    };
    actions.reorder = [this](int from, int to) {
        zq::spawn(m_library.reorderPhrase(from, to), kPhrasesContentTag, QStringLiteral("reorderPhrase"));
    };
    m_list = new PhraseListView(m_lang, std::move(actions));
    m_body->addWidget(m_list);
    column->addWidget(m_body, 1);

    m_addLink = makeLibraryAddLink(zq::tr(QStringLiteral("add_phrase"), m_lang), [this] { openNewPhraseDialog(); });
    column->addWidget(m_addLink, 0, Qt::AlignHCenter);
    m_panelStack->addWidget(panel);

    connect(&m_library, &LibraryNotifier::stateChanged, this, &PhrasesContent::onState);
    m_message.watch(this, [this] { m_list->refreshActions(); });
    if (m_pins.watch)
        m_pins.watch(this, [this] { m_list->refreshActions(); });
    onState(m_library.state());
}

bool PhrasesContent::isShown(const db::Phrase& phrase) const { return m_message.isShown(phrase.content); }

void PhrasesContent::onState(const zq::LibraryState& state)
{
    if (state.isLoading) {
        m_pages->setCurrentIndex(0);
        return;
    }
    m_pages->setCurrentIndex(1);
    rebuildSidebar(state);
    // A selection that names no loaded category (a failed reload) shows the empty state until the next load.
    const std::optional<db::Category> selected = state.selectedCategory();
    if (!selected) {
        m_emptyStateText->setText(zq::tr(
            state.hasCategories() ? QStringLiteral("select_category") : QStringLiteral("create_first_category"),
            m_lang));
        m_panelStack->setCurrentIndex(0);
        return;
    }
    m_title->setText(selected->name);
    m_title->setToolTip(selected->name);
    m_list->setPhrases(state.phrases);
    m_body->setCurrentIndex(state.phrases.empty() ? 0 : 1);
    m_panelStack->setCurrentIndex(1);
}

void PhrasesContent::rebuildSidebar(const zq::LibraryState& state)
{
    const int count = static_cast<int>(state.phrases.size());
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
        items, state.selectedCategoryId, count, [this](const qint64& id) { m_library.selectCategory(id); },
        [this] { openNewCategoryDialog(); });
    sidebar->setObjectName(QStringLiteral("phraseCategorySidebar"));
    if (m_sidebar)
        m_sidebar->deleteLater();
    m_sidebarSlot->layout()->addWidget(sidebar);
    sidebar->show();
    m_sidebar = sidebar;
    if (hadFocus)
        sidebar->list()->setFocus();
}

PhrasesContent::Page PhrasesContent::page() const
{
    if (m_pages->currentIndex() == 0)
        return Page::loading;
    return m_panelStack->currentIndex() == 0 ? Page::emptyState : Page::phrases;
}

QString PhrasesContent::emptyText() const
{
    switch (page()) {
    case Page::loading:
        return {};
    case Page::emptyState:
        return m_emptyStateText->text();
    case Page::phrases:
        return m_body->currentIndex() == 0 ? m_noPhrasesText->text() : QString();
    }
    return {};
}

void PhrasesContent::openNewCategoryDialog()
{
    TextEntryDialog::Spec spec;
    spec.objectName = QStringLiteral("newCategoryDialog");
    spec.title = zq::tr(QStringLiteral("new_category"), m_lang);
    spec.hint = zq::tr(QStringLiteral("category_name_hint"), m_lang);
    spec.cancelText = zq::tr(QStringLiteral("cancel"), m_lang);
    spec.confirmText = zq::tr(QStringLiteral("create"), m_lang);
    LibraryNotifier* library = &m_library;
    spec.onConfirm = [library](QString text) { return library->addCategory(std::move(text)); };
    TextEntryDialog::open(this, std::move(spec));
}

void PhrasesContent::openRenameCategoryDialog()
{
    const std::optional<db::Category> category = m_library.state().selectedCategory();
    if (!category)
        return;
    TextEntryDialog::Spec spec;
    spec.objectName = QStringLiteral("renameCategoryDialog");
    spec.title = zq::tr(QStringLiteral("rename_category"), m_lang);
    spec.hint = zq::tr(QStringLiteral("new_name_hint"), m_lang);
    spec.text = category->name;
    spec.cancelText = zq::tr(QStringLiteral("cancel"), m_lang);
    spec.confirmText = zq::tr(QStringLiteral("rename"), m_lang);
    LibraryNotifier* library = &m_library;
    const qint64 id = category->id;
    spec.onConfirm = [library, id](QString text) { return library->renameCategory(id, std::move(text)); };
    TextEntryDialog::open(this, std::move(spec));
}

void PhrasesContent::openNewPhraseDialog()
{
    TextEntryDialog::Spec spec;
    spec.objectName = QStringLiteral("newPhraseDialog");
    spec.title = zq::tr(QStringLiteral("new_phrase"), m_lang);
    spec.hint = zq::tr(QStringLiteral("phrase_text_hint"), m_lang);
    spec.cancelText = zq::tr(QStringLiteral("cancel"), m_lang);
    spec.confirmText = zq::tr(QStringLiteral("add"), m_lang);
    spec.multiline = true;
    LibraryNotifier* library = &m_library;
    spec.onConfirm = [library](QString text) { return library->addPhrase(std::move(text)); };
    TextEntryDialog::open(this, std::move(spec));
}

void PhrasesContent::openEditPhraseDialog(const db::Phrase& phrase)
{
    TextEntryDialog::Spec spec;
    spec.objectName = QStringLiteral("editPhraseDialog");
    spec.title = zq::tr(QStringLiteral("edit_phrase"), m_lang);
    spec.hint = zq::tr(QStringLiteral("phrase_text_hint"), m_lang);
    spec.text = phrase.content;
    spec.cancelText = zq::tr(QStringLiteral("cancel"), m_lang);
    spec.confirmText = zq::tr(QStringLiteral("save"), m_lang);
    spec.multiline = true;
    LibraryNotifier* library = &m_library;
    const qint64 id = phrase.id;
    spec.onConfirm = [library, id](QString text) { return library->updatePhrase(id, std::move(text)); };
    TextEntryDialog::open(this, std::move(spec));
}

} // namespace zq::ui

#include "moc_phrases_content.cpp"
