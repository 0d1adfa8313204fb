/*
 * Implements the base overlay notifier: OverlayControl is handed callbacks that read and write the
 * visibility in m_state and build the payload, and StyleControl gets callbacks that read and
 * replace the style in m_state and resync the overlay after a style change. Every state change
 * passes through setState, which emits stateChanged only on a real difference. The payload is
 * rebuilt on each request from the knowledge base's selection, the app language and this overlay's
 * style.
 */
#include "features/knowledge_base/presentation/base_overlay_notifier.h"

#include "core/constants/app_constants.h"
#include "core/constants/overlay_payload_keys.h"
#include "core/providers/app_language_notifier.h"
#include "core/providers/provider_registry.h"
#include "features/common/tick_clock.h"
#include "features/knowledge_base/presentation/knowledge_base_notifier.h"

namespace zq {

namespace {
    std::string utf8(const QString& text) { return text.toStdString(); }

    std::string textOrEmpty(const std::optional<QString>& text) { return text ? utf8(*text) : std::string(); }
}

// m_state is declared before m_overlay and m_style, so it is already built when their callbacks
// are stored; the payload callback falls back to an empty object, while the fourth one reports
// whether a payload exists at all.
BaseOverlayNotifier::BaseOverlayNotifier(ProviderRegistry& registry, QObject* parent)
    : QObject(parent)
    , m_registry(registry)
    , m_overlay(registry, this, AppConstants::baseKind, tag(),
          { [this] { return m_state.isVisible; },
              [this](bool visible) { setState(m_state.copyWith({ .isVisible = visible })); },
              [this] { return currentPayload().value_or(nlohmann::ordered_json::object()); },
              [this] { return currentPayload().has_value(); } })
    , m_style(registry, registry.get<TickClock>(), this, AppConstants::baseKind, BaseOverlayState::defaultStyle(),
          tag(),
          { [this] { return m_state.style(); },
              [this](const OverlayStyle& s) {
                  // Copy, then setStyle, so setState can compare the whole state and skip an
                  // unchanged style.
                  BaseOverlayState next = m_state;
                  next.setStyle(s);
                  setState(next);
              },
              [this] { syncOverlay(); }, QStringLiteral("_persistStyle") })
{
    // The load starts only after both controls exist, since its callbacks reach m_state and,
    // through syncOverlay, the overlay.
    m_style.startLoad();
}

BaseOverlayNotifier::~BaseOverlayNotifier() = default;

std::unique_ptr<BaseOverlayNotifier> BaseOverlayNotifier::create(ProviderRegistry& registry)
{
    return std::make_unique<BaseOverlayNotifier>(registry);
}

void BaseOverlayNotifier::setState(const BaseOverlayState& next)
{
    // Equal states emit nothing, so repeated equal writes do not signal listeners again.
    if (next == m_state)
        return;
    m_state = next;
    Q_EMIT stateChanged(m_state);
}

QCoro::Task<> BaseOverlayNotifier::toggleOverlay() { return m_overlay.toggle(); }

void BaseOverlayNotifier::syncOverlay() { m_overlay.resync(); }

void BaseOverlayNotifier::markOverlayHidden() { m_overlay.markHidden(); }

void BaseOverlayNotifier::updateOpacity(double opacity) { m_style.updateOpacity(opacity); }

void BaseOverlayNotifier::updateColor(QString color) { m_style.updateColor(std::move(color)); }

void BaseOverlayNotifier::updateFontSize(double size) { m_style.updateFontSize(size); }

void BaseOverlayNotifier::resetStyle() { m_style.resetStyle(); }

std::optional<nlohmann::ordered_json> BaseOverlayNotifier::currentPayload() const
{
    // Reads the other notifiers at call time, so a resync after a selection or language change
    // picks up the new values.
    return buildPayload(
        m_registry.get<KnowledgeBaseNotifier>().state(), m_registry.get<AppLanguageNotifier>().state(), m_state);
}

std::optional<nlohmann::ordered_json> BaseOverlayNotifier::buildPayload(
    const KbState& kb, const QString& lang, const BaseOverlayState& state)
{
    nlohmann::ordered_json payload = nlohmann::ordered_json::object();
    // A player wins when both are selected; with neither, no payload is returned.
    if (const auto& player = kb.selectedPlayer) {
        const auto& text = kb.selectedTranslation;
        payload[PayloadKey::Base::entityType] = PayloadKey::Base::player;
        payload[PayloadKey::Base::lang] = utf8(lang);
        payload[PayloadKey::Base::fullName] = utf8(player->fullName);
        payload[PayloadKey::Base::country] = utf8(player->country);
        payload[PayloadKey::Base::birthYear] = player->birthYear;
        // A missing death year is sent as JSON null rather than 0.
        payload[PayloadKey::Base::deathYear] = player->deathYear ? nlohmann::ordered_json(*player->deathYear) : nullptr;
        payload[PayloadKey::Base::titles] = utf8(player->titles);
        payload[PayloadKey::Base::peakRating] = player->peakRating;
        // With no translation row, or a missing text in it, the field is an empty string.
        payload[PayloadKey::Base::bio] = text ? textOrEmpty(text->bio) : std::string();
        payload[PayloadKey::Base::style] = text ? textOrEmpty(text->style) : std::string();
        payload[PayloadKey::Base::contributions] = text ? textOrEmpty(text->contributions) : std::string();
        // The titles text decides, not the stored world-champion flag.
        payload[PayloadKey::Base::isWorldChampion]
            = player->titles.contains(QLatin1String("World Champion"), Qt::CaseSensitive);
    } else if (const auto& tournament = kb.selectedTournament) {
        const auto& text = kb.selectedTournamentTranslation;
        payload[PayloadKey::Base::entityType] = PayloadKey::Base::tournament;
        payload[PayloadKey::Base::lang] = utf8(lang);
        payload[PayloadKey::Base::name] = utf8(tournament->name);
        payload[PayloadKey::Base::year] = tournament->year;
        payload[PayloadKey::Base::location] = utf8(tournament->location);
        payload[PayloadKey::Base::type] = utf8(tournament->type);
        payload[PayloadKey::Base::winnerName] = utf8(tournament->winnerName);
        payload[PayloadKey::Base::runnerUpName] = utf8(tournament->runnerUpName);
        payload[PayloadKey::Base::summary] = text ? textOrEmpty(text->summary) : std::string();
        payload[PayloadKey::Base::notableFacts] = text ? textOrEmpty(text->notableFacts) : std::string();
    } else {
        return std::nullopt;
    }
    // Both entity types get the same style fields, appended last.
    state.appendStylePayload(payload);
    return payload;
}

} // namespace zq

#include "moc_base_overlay_notifier.cpp"
