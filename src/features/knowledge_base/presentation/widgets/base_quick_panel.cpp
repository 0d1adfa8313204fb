/*
 * Builds the Display tab's quick search card over the knowledge base and keeps its header buttons
 * and search box in step with three notifiers and the interface language. The private constructor
 * receives the action buttons and the search panel already made. Any change in knowledge-base,
 * overlay, favorites or language state reruns refresh, which rebuilds tooltips, tap handlers and
 * search fields from the current state. Searches and picks are forwarded to KnowledgeBaseNotifier,
 * and the overlay toggle to BaseOverlayNotifier.
 */
#include "features/knowledge_base/presentation/widgets/base_quick_panel.h"

#include "core/constants/log_tags.h"
#include "core/l10n/tr.h"
#include "core/providers/app_language_notifier.h"
#include "core/providers/provider_registry.h"
#include "core/utils/spawn.h"
#include "features/favorites/presentation/favorite_pins.h"
#include "features/favorites/presentation/favorites_notifier.h"
#include "features/knowledge_base/presentation/base_overlay_notifier.h"
#include "features/knowledge_base/presentation/knowledge_base_notifier.h"
#include "shared/widgets/action_button.h"
#include "shared/widgets/delete_guard.h"

#include <QFrame>
#include <QToolButton>

namespace zq::ui {

// Lets the public constructor make the buttons and the search panel once, then hand the same
// objects to both the base frame and this class's members.
struct BaseQuickPanel::Parts {
    QuickPanelActions actions;
    QuickSearchPanel<KbSearchResult>* search = nullptr;
};

BaseQuickPanel::BaseQuickPanel(
    zq::ProviderRegistry& registry, std::shared_ptr<DelayScheduler> scheduler, QWidget* parent)
    : BaseQuickPanel(registry,
        Parts { QuickPanelActions::make(QStringLiteral("base"), true),
            new QuickSearchPanel<KbSearchResult>({}, std::move(scheduler)) })
{
    // The delegated constructor takes no parent, so the parent is applied afterwards.
    setParent(parent);
}

BaseQuickPanel::BaseQuickPanel(zq::ProviderRegistry& registry, Parts parts)
    : QuickPanelFrame(registry, title(), sectionKey(), parts.actions.all, parts.search)
    , m_registry(registry)
    , m_kb(registry.get<KnowledgeBaseNotifier>())
    , m_base(registry.get<BaseOverlayNotifier>())
    , m_pin(parts.actions.pin)
    , m_clear(parts.actions.clear)
    , m_overlay(parts.actions.overlay)
    , m_search(parts.search)
{
    setObjectName(QStringLiteral("baseQuickPanel"));
    // The guard is attached to the pin button before any tap handler is set on it.
    m_pinGuard = makePinGuard(registry, this);
    m_pinGuard->guard(m_pin->button());
    auto& language = registry.get<AppLanguageNotifier>();
    m_lang = language.state();
    // Each of these sources reruns the whole refresh; there is no partial update.
    connect(&m_kb, &KnowledgeBaseNotifier::stateChanged, this, [this] { refresh(); });
    connect(&m_base, &BaseOverlayNotifier::stateChanged, this, [this] { refresh(); });
    connect(&registry.get<FavoritesNotifier>(), &FavoritesNotifier::stateChanged, this, [this] { refresh(); });
    connect(&language, &AppLanguageNotifier::stateChanged, this, [this](const QString& code) {
        m_lang = code;
        refresh();
    });
    refresh();
}

void BaseQuickPanel::refresh()
{
    const KbState& state = m_kb.state();
    const bool visible = m_base.state().isVisible;
    const bool selected = state.selectedPlayer || state.selectedTournament;
    KnowledgeBaseNotifier* kb = &m_kb;
    BaseOverlayNotifier* base = &m_base;

    // With nothing selected, kind is tournament, but refKey stays empty, so neither the pin check
    // nor a handler reads it.
    const FavoriteKind kind = state.selectedPlayer ? FavoriteKind::player : FavoriteKind::tournament;
    std::optional<QString> refKey;
    QString labelSource;
    QString selectedLabel;
    if (state.selectedPlayer) {
        refKey = state.selectedPlayer->playerId;
        // A player is pinned under its last name while the search box shows the full name; a
        // tournament uses its name for both.
        labelSource = state.selectedPlayer->lastName;
        selectedLabel = state.selectedPlayer->fullName;
    } else if (state.selectedTournament) {
        refKey = state.selectedTournament->tournamentId;
        labelSource = state.selectedTournament->name;
        selectedLabel = state.selectedTournament->name;
    }
    const bool pinned = refKey && m_registry.get<FavoritesNotifier>().isPinned(kind, *refKey);
    m_pin->setIcon(MaterialIcons::pushPin, !pinned);
    m_pin->setTooltip(zq::tr(pinned ? QStringLiteral("unpin_favorite") : QStringLiteral("pin_favorite"), m_lang));
    if (refKey)
        m_pin->setOnTap([this, kind, labelSource, key = *refKey] {
            startPinToggle(*m_pinGuard, [this, kind, labelSource, key] {
                return toggleFavoritePin(m_registry, kind, labelSource, key, this, m_lang);
            });
        });
    else
        m_pin->setOnTap({});

    m_clear->setTooltip(zq::tr(QStringLiteral("clear"), m_lang));
    // Without a selection, the clear action gets no handler.
    m_clear->setOnTap(selected ? std::function<void()>([kb] { kb->clearSelection(); }) : nullptr);
    m_overlay->setIcon(visible ? MaterialIcons::visibilityOff : MaterialIcons::visibility);
    m_overlay->setTooltip(zq::tr(visible ? QStringLiteral("hide_overlay") : QStringLiteral("show_overlay"), m_lang));
    // Show or hide also stays available while the overlay is visible with nothing selected, so the
    // overlay can still be hidden.
    m_overlay->setOnTap(selected || visible ? std::function<void()>([base] {
        zq::spawn(base->toggleOverlay(), LogTag::knowledgeBase, QStringLiteral("toggleOverlay"));
    })
                                            : nullptr);

    QuickSearchPanel<KbSearchResult>::Fields fields;
    fields.hintText = zq::tr(QStringLiteral("search_hint"), m_lang);
    fields.clearText = zq::tr(QStringLiteral("clear"), m_lang);
    // The results are copied into a QList on every refresh.
    fields.results = QList<KbSearchResult>(state.searchResults.begin(), state.searchResults.end());
    fields.hasSelection = selected;
    fields.selectedLabel = selectedLabel;
    fields.labelOf = [](const KbSearchResult& r) {
        if (const auto* p = std::get_if<PlayerResult>(&r))
            return p->player.fullName;
        return std::get<TournamentResult>(r).tournament.name;
    };
    fields.subtitleOf = [](const KbSearchResult& r) {
        if (const auto* p = std::get_if<PlayerResult>(&r))
            return p->player.country;
        return QString::number(std::get<TournamentResult>(r).tournament.year);
    };
    // The raw query is passed on; the notifier trims it and empties the results when fewer than
    // two characters remain.
    fields.onSearch
        = [kb](const QString& query) { zq::spawn(kb->search(query), LogTag::knowledgeBase, QStringLiteral("search")); };
    fields.onSelect = [kb](const KbSearchResult& r) {
        if (const auto* p = std::get_if<PlayerResult>(&r))
            zq::spawn(kb->selectPlayer(p->player.playerId), LogTag::knowledgeBase, QStringLiteral("selectPlayer"));
        else
            zq::spawn(kb->selectTournament(std::get<TournamentResult>(r).tournament.tournamentId),
                LogTag::knowledgeBase, QStringLiteral("selectTournament"));
    };
    fields.onClear = [kb] { kb->clearSelection(); };
    // Only a selection pushes its label into the search box; otherwise syncText is left unset.
    if (selected)
        fields.syncText = selectedLabel;
    m_search->setFields(std::move(fields));
}

} // namespace zq::ui
