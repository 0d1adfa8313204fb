/*
 * Builds the Database tab around a search field, an add-player button and a body widget placed
 * between them, all driven by notifier signals. Each edit of the field starts a knowledge-base
 * search. A knowledge-base state change always calls refresh, an overlay change only when
 * visibility flips, and a language change only when the code differs. refresh works in two phases:
 * first it swaps the body when its kind changes or a rebuild is asked, then it hands the current
 * body fresh data and action callbacks. A theme change restyles the field icons and the button,
 * then refreshes.
 */
#include "features/knowledge_base/presentation/widgets/knowledge_base_tab.h"

#include "core/constants/log_tags.h"
#include "core/l10n/tr.h"
#include "core/providers/app_language_notifier.h"
#include "core/providers/provider_registry.h"
#include "core/utils/spawn.h"
#include "features/knowledge_base/presentation/base_overlay_notifier.h"
#include "features/knowledge_base/presentation/knowledge_base_notifier.h"
#include "features/knowledge_base/presentation/widgets/kb_detail_cards.h"
#include "features/knowledge_base/presentation/widgets/kb_player_dialog.h"
#include "features/knowledge_base/presentation/widgets/kb_search_view.h"
#include "shared/theme/zelqorin_theme.h"
#include "shared/widgets/library_page_parts.h"
#include "shared/widgets/material_icons.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace zq::ui {

namespace {

    // The glyph drawn on the add-player button, tinted with the theme's accent colour in
    // applyStyle.
    constexpr MaterialIcon kAddPlayerGlyph = 0xE7FE;

    // The search field's icons, drawn as the quick search panels draw theirs.
    QIcon fieldIcon(MaterialIcon icon, const QColor& color)
    {
        // Each call paints a new pixmap in the given colour, so applyStyle can rebuild every icon
        // when the theme changes.
        return QIcon(MaterialIcons::pixmap(icon, 40, 36, color));
    }

    // Order decides the body when several fields are set: loading beats any selection, and a
    // selected player beats a selected tournament. For example, isLoading true with a
    // selectedPlayer gives spinner, and a player plus a tournament gives player.
    KnowledgeBaseTab::Body kindOf(const KbState& state)
    {
        if (state.isLoading)
            return KnowledgeBaseTab::Body::spinner;
        if (state.selectedPlayer)
            return KnowledgeBaseTab::Body::player;
        if (state.selectedTournament)
            return KnowledgeBaseTab::Body::tournament;
        return KnowledgeBaseTab::Body::search;
    }

} // namespace

// The tab holds references to both notifiers, so they must outlive it. Language, overlay
// visibility and theme are read once here, so later signals can be compared against them.
KnowledgeBaseTab::KnowledgeBaseTab(zq::ProviderRegistry& registry, QWidget* parent)
    : QWidget(parent)
    , m_registry(registry)
    , m_kb(registry.get<KnowledgeBaseNotifier>())
    , m_base(registry.get<BaseOverlayNotifier>())
{
    setObjectName(QStringLiteral("knowledgeBaseTab"));
    auto& language = registry.get<AppLanguageNotifier>();
    m_lang = language.state();
    // Seeded from the current overlay state, so a first signal that leaves visibility unchanged
    // causes no refresh.
    m_overlayVisible = m_base.state().isVisible;
    m_dark = ZelqorinTheme::currentIsDark();

    // The column starts as field then button; refresh inserts the body at index 1, which puts it
    // between the two.
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(16, 12, 16, 12);
    m_column->setSpacing(10);

    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("kbSearchField"));
    // The leading action carries the search icon; its icon is set in applyStyle and its text in
    // applyLanguage.
    m_searchIcon = m_field->addAction(QIcon(), QLineEdit::LeadingPosition);
    m_clear = m_field->addAction(QIcon(), QLineEdit::TrailingPosition);
    m_clear->setObjectName(QStringLiteral("kbSearchClear"));
    // Hidden until the field holds text; the textChanged handler keeps it in step from then on.
    m_clear->setVisible(false);
    connect(m_field, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_clear->setVisible(!text.isEmpty());
        // Every text change, including clearing the field, searches with the whole current text
        // through zq::spawn, under the knowledge-base log tag and the name "search".
        zq::spawn(m_kb.search(text), LogTag::knowledgeBase, QStringLiteral("search"));
    });
    connect(m_clear, &QAction::triggered, this, [this] {
        // Emptying the field searches "" through textChanged; an empty field still asks once.
        if (m_field->text().isEmpty())
            zq::spawn(m_kb.search(QString()), LogTag::knowledgeBase, QStringLiteral("search"));
        // Clearing a non-empty field fires textChanged, which starts the empty search and hides
        // this action.
        m_field->clear();
        m_field->setFocus();
    });
    m_column->addWidget(m_field);

    m_add = new QPushButton(this);
    m_add->setObjectName(QStringLiteral("kbAddPlayerButton"));
    m_add->setCursor(Qt::PointingHandCursor);
    m_add->setFocusPolicy(Qt::StrongFocus);
    m_add->setIconSize(QSize(18, 18));
    // The button opens the player dialog with no prefilled name.
    connect(m_add, &QPushButton::clicked, this, [this] { addPlayer(QString()); });
    m_column->addWidget(m_add);

    // Any knowledge-base state change recomputes the body kind and pushes the new data.
    connect(&m_kb, &KnowledgeBaseNotifier::stateChanged, this, [this] { refresh(); });
    connect(&m_base, &BaseOverlayNotifier::stateChanged, this, [this](const BaseOverlayState& state) {
        // Only the overlay's visibility is shown by the cards, so any other overlay change is
        // ignored.
        if (state.isVisible == m_overlayVisible)
            return;
        m_overlayVisible = state.isVisible;
        refresh();
    });
    connect(&language, &AppLanguageNotifier::stateChanged, this, [this](const QString& code) {
        // An unchanged code is skipped so the texts are not reset and the spinner is not rebuilt
        // for nothing.
        if (code == m_lang)
            return;
        m_lang = code;
        applyLanguage();
    });
    // applyLanguage ends in refresh, and m_hasBody is still false, so this call creates the first
    // body.
    applyStyle();
    applyLanguage();
}

void KnowledgeBaseTab::applyStyle()
{
    // Colours come from the theme chosen by m_dark, which the constructor and changeEvent keep
    // current.
    const ThemeColors c = ZelqorinTheme::colors(m_dark);
    m_searchIcon->setIcon(fieldIcon(MaterialIcons::search, c.muted));
    m_clear->setIcon(fieldIcon(MaterialIcons::close, c.muted));
    m_add->setIcon(fieldIcon(kAddPlayerGlyph, c.accent));
    // Surface and border keep their alpha through HexArgb, while text and accent use plain #RRGGBB
    // names; the accent also marks hover and focus.
    m_add->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3; border-radius: 10px;"
                       " padding: 10px; } QPushButton:hover, QPushButton:focus { border-color: %4; }")
            .arg(c.surface.name(QColor::HexArgb), c.onSurface.name(), c.border.name(QColor::HexArgb), c.accent.name()));
}

// Only when ZelqorinTheme::themeChanged reports a switch are the icons and button restyled and the
// body given its data again.
void KnowledgeBaseTab::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (ZelqorinTheme::themeChanged(event, m_dark)) {
        applyStyle();
        refresh();
    }
}

KbSearchView* KnowledgeBaseTab::searchView() const
{
    // Returns null whenever the body is a spinner or a card, and also when the guarded body
    // pointer is already null.
    return m_kind == Body::search ? static_cast<KbSearchView*>(m_body.data()) : nullptr;
}

void KnowledgeBaseTab::showEvent(QShowEvent* event)
{
    // Spontaneous show events come from the window system, for example when the window is
    // restored, and those leave the focus where it was.
    QWidget::showEvent(event);
    // The tab's page exists from the start: it takes the focus each time it is brought up.
    if (!event->spontaneous())
        m_field->setFocus(Qt::OtherFocusReason);
}

void KnowledgeBaseTab::applyLanguage()
{
    // The same hint serves as placeholder, accessible name and the search icon's text.
    const QString hint = zq::tr(QStringLiteral("search_hint"), m_lang);
    m_field->setPlaceholderText(hint);
    m_field->setAccessibleName(hint);
    m_searchIcon->setText(hint);
    const QString clear = zq::tr(QStringLiteral("clear"), m_lang);
    m_clear->setText(clear);
    m_clear->setToolTip(clear);
    const QString add = zq::tr(QStringLiteral("add_player"), m_lang);
    m_add->setText(add);
    m_add->setAccessibleName(add);
    // The cards and the search view take the language with their data; only the spinner is built with it.
    refresh(m_kind == Body::spinner);
}

// Only a non-empty prefill is passed on as prefillName; an empty one leaves the options as
// default-built.
void KnowledgeBaseTab::addPlayer(const QString& prefill)
{
    KbPlayerDialogOptions options;
    if (!prefill.isEmpty())
        options.prefillName = prefill;
    // The dialog is opened over this tab, with the knowledge-base notifier and the current
    // language.
    showKbPlayerDialog(this, m_kb, m_lang, std::move(options));
}

// After the first phase m_kind always equals the kind computed from the state, so the second phase
// can dereference the selection that the kind implies.
void KnowledgeBaseTab::refresh(bool rebuild)
{
    const KbState& state = m_kb.state();
    const Body kind = kindOf(state);
    // For example, going from search to a selected player changes the kind and replaces the body,
    // while moving from one player to another keeps the same card and only calls setCard again.
    if (rebuild || !m_hasBody || kind != m_kind) {
        // Taken before the old body is deleted, so focus that sat inside it can go back to the
        // field instead of being lost.
        const bool hadFocus = m_body && m_body->isAncestorOf(QApplication::focusWidget());
        // Later, not now: a card's own button (back, previous, a name) may be the one whose click got here.
        if (QWidget* old = m_body.data()) {
            // Removing and hiding the old body right away lets the new one take its slot now, even
            // though deletion is deferred.
            m_column->removeWidget(old);
            old->hide();
            old->deleteLater();
        }
        QWidget* next = nullptr;
        // The action lambdas capture the notifier pointer; only addPlayer captures the tab itself.
        KnowledgeBaseNotifier* kb = &m_kb;
        switch (kind) {
        case Body::spinner:
            // The spinner's text is fixed when it is built, which is why applyLanguage asks for a
            // rebuild only while the spinner shows.
            next = makeLibraryBusyPage(QStringLiteral("kbLoading"), zq::tr(QStringLiteral("loading"), m_lang));
            break;
        case Body::player:
            next = new KbPlayerDetail(m_registry);
            break;
        case Body::tournament:
            next = new KbTournamentDetail(m_registry);
            break;
        case Body::search: {
            KbSearchView::Actions actions;
            actions.selectPlayer = [kb](QString id) {
                zq::spawn(kb->selectPlayer(std::move(id)), LogTag::knowledgeBase, QStringLiteral("selectPlayer"));
            };
            actions.selectTournament = [kb](QString id) {
                zq::spawn(
                    kb->selectTournament(std::move(id)), LogTag::knowledgeBase, QStringLiteral("selectTournament"));
            };
            actions.addPlayer = [this](QString prefill) { addPlayer(prefill); };
            next = new KbSearchView(std::move(actions));
            break;
        }
        }
        m_body = next;
        m_kind = kind;
        m_hasBody = true;
        // Index 1 puts the body between the field and the add button; stretch 1 gives it the spare
        // height.
        m_column->insertWidget(1, next, 1);
        if (hadFocus)
            m_field->setFocus(Qt::OtherFocusReason);
    }

    // The second phase runs on every refresh, whether the body was just built or kept.
    KnowledgeBaseNotifier* kb = &m_kb;
    BaseOverlayNotifier* base = &m_base;
    // One overlay toggle is shared by both card kinds.
    auto toggleOverlay
        = [base] { zq::spawn(base->toggleOverlay(), LogTag::knowledgeBase, QStringLiteral("toggleOverlay")); };
    switch (m_kind) {
    case Body::spinner:
        break;
    case Body::player: {
        KbPlayerCardData data;
        // This dereference holds because the player kind is only chosen when selectedPlayer is
        // set.
        data.player = *state.selectedPlayer;
        data.translation = state.selectedTranslation;
        data.titles = state.selectedPlayerTitles();
        data.lang = m_lang;
        data.wikipediaUrl = state.wikipediaUrl;
        data.overlayVisible = m_overlayVisible;
        KbPlayerCardActions actions;
        actions.back = [kb] { kb->clearSelection(); };
        // The edit action reads the state when it is clicked, not when the card was filled, and
        // returns if the player has been deselected since.
        actions.edit = [this] {
            const KbState& now = m_kb.state();
            if (!now.selectedPlayer)
                return;
            KbPlayerDialogOptions options;
            options.editPlayer = now.selectedPlayer;
            options.editTranslation = now.selectedTranslation;
            showKbPlayerDialog(this, m_kb, m_lang, std::move(options));
        };
        actions.toggleOverlay = toggleOverlay;
        // The back-to-tournament action is offered only when the state holds a return tournament
        // id; that id is copied into the lambda.
        if (state.returnTournamentId) {
            actions.backToTournament = [kb, id = *state.returnTournamentId] {
                zq::spawn(kb->selectTournament(id), LogTag::knowledgeBase, QStringLiteral("selectTournament"));
            };
        }
        static_cast<KbPlayerDetail*>(m_body.data())->setCard(data, std::move(actions));
        break;
    }
    case Body::tournament: {
        const db::Tournament& tournament = *state.selectedTournament;
        KbTournamentCardData data;
        data.tournament = tournament;
        data.translation = state.selectedTournamentTranslation;
        data.lang = m_lang;
        data.wikipediaUrl = state.wikipediaUrl;
        data.canNavigatePrev = state.canNavigatePrev;
        data.canNavigateNext = state.canNavigateNext;
        data.overlayVisible = m_overlayVisible;
        KbTournamentCardActions actions;
        actions.back = [kb] { kb->clearSelection(); };
        actions.previous = [kb] {
            zq::spawn(kb->navigateToPreviousTournament(), LogTag::knowledgeBase,
                QStringLiteral("navigateToPreviousTournament"));
        };
        actions.next = [kb] {
            zq::spawn(
                kb->navigateToNextTournament(), LogTag::knowledgeBase, QStringLiteral("navigateToNextTournament"));
        };
        actions.toggleOverlay = toggleOverlay;
        // Builds one closure per player; each one selects that player and passes this tournament's
        // id as the second argument.
        const auto openFrom = [kb, from = tournament.tournamentId](const QString& playerId) {
            return [kb, from, playerId] {
                zq::spawn(kb->selectPlayer(playerId, from), LogTag::knowledgeBase, QStringLiteral("selectPlayer"));
            };
        };
        // The winner and runner-up actions are only set when their ids exist; otherwise they stay
        // empty.
        if (tournament.winnerId)
            actions.openWinner = openFrom(*tournament.winnerId);
        if (state.runnerUpPlayerId)
            actions.openRunnerUp = openFrom(*state.runnerUpPlayerId);
        static_cast<KbTournamentDetail*>(m_body.data())->setCard(data, std::move(actions));
        break;
    }
    case Body::search:
        // The view receives results, query, totals and language, while its own filter is left as
        // it was.
        static_cast<KbSearchView*>(m_body.data())
            ->setData({ state.searchResults, state.searchQuery, state.totalPlayers, state.totalTournaments, m_lang });
        break;
    }
    // Shown only when nothing is selected; a selection hides it even while the spinner shows.
    m_add->setVisible(!state.selectedPlayer && !state.selectedTournament);
}

} // namespace zq::ui
