/*
 * Holds the knowledge base's state and changes it through coroutines that read from or write to
 * the repository. Each coroutine keeps a QPointer to the notifier, turns any exception into text,
 * and after every await checks that the notifier still exists before touching members. Results go
 * through setState, which emits only on a real change. A change of interface language re-imports
 * data and re-reads the selected entity's text. Selections and language updates end by asking
 * BaseOverlayNotifier to resend, and the static helpers turn an entity's JSON titles into an
 * article address.
 */
#include "features/knowledge_base/presentation/knowledge_base_notifier.h"

#include "core/constants/log_tags.h"
#include "core/providers/app_language_notifier.h"
#include "core/providers/provider_registry.h"
#include "core/utils/log.h"
#include "core/utils/spawn.h"
#include "features/common/guarded_call.h"
#include "features/knowledge_base/domain/knowledge_base_repository.h"
#include "features/knowledge_base/presentation/base_overlay_notifier.h"

#include <QPointer>
#include <QUrl>

#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

#include <stdexcept>

namespace zq {

namespace {

    /// The title under `key`: "" when absent or null; a value that is not a text is an error.
    QString titleAt(const nlohmann::ordered_json& titles, const std::string& key)
    {
        const auto it = titles.find(key);
        if (it == titles.end() || it->is_null())
            return {};
        // The throw is caught in decodeWikipediaUrl. A non-text value met while looking for a
        // title ends the search with no address, even when a later key holds a usable title.
        if (!it->is_string())
            throw std::runtime_error("the title for \"" + key + "\" is not a text");
        return QString::fromStdString(it->get<std::string>());
    }
}

KnowledgeBaseNotifier::KnowledgeBaseNotifier(ProviderRegistry& registry, QObject* parent)
    : QObject(parent)
    , m_registry(registry)
{
    auto& language = m_registry.get<AppLanguageNotifier>();
    m_lang = language.state();
    // m_lang filters out repeated emissions of the same code, so a reload starts only on an actual
    // change. It is updated before the reload, so the next change is compared against the newest
    // code.
    connect(&language, &AppLanguageNotifier::stateChanged, this, [this](const QString& code) {
        if (code == m_lang)
            return;
        m_lang = code;
        // Started without waiting; spawn logs any failure under the given operation name.
        spawn(onLanguageChanged(code), LogTag::knowledgeBaseNotifier, QStringLiteral("_onLanguageChanged"));
    });
    spawn(loadInitial(), LogTag::knowledgeBaseNotifier, QStringLiteral("_loadInitial"));
}

KnowledgeBaseNotifier::~KnowledgeBaseNotifier() = default;

std::unique_ptr<KnowledgeBaseNotifier> KnowledgeBaseNotifier::create(ProviderRegistry& registry)
{
    return std::make_unique<KnowledgeBaseNotifier>(registry);
}

KnowledgeBaseRepository& KnowledgeBaseNotifier::repository() { return m_registry.get<KnowledgeBaseRepository>(); }

// Read live from the language notifier, so each operation uses the language as it is when the
// operation starts.
QString KnowledgeBaseNotifier::currentLang() const { return m_registry.get<AppLanguageNotifier>().state(); }

void KnowledgeBaseNotifier::setState(KbState next)
{
    // Skipping equal states keeps listeners, such as the quick panel, from rebuilding when an
    // operation ends with nothing new.
    if (next == m_state)
        return;
    m_state = std::move(next);
    Q_EMIT stateChanged(m_state);
}

void KnowledgeBaseNotifier::syncOverlay() { m_registry.get<BaseOverlayNotifier>().syncOverlay(); }

QCoro::Task<> KnowledgeBaseNotifier::loadInitial()
{
    // Becomes null if the notifier is destroyed while a read is suspended; every member access
    // after an await is gated on it.
    QPointer<KnowledgeBaseNotifier> self(this);
    qint64 players = 0;
    qint64 tournaments = 0;
    QString failure;
    try {
        auto& repo = repository();
        // Both reads are created before either is awaited, so the second is requested without
        // waiting for the first to finish.
        auto countingPlayers = repo.countPlayers();
        auto countingTournaments = repo.countTournaments();
        players = co_await std::move(countingPlayers);
        tournaments = co_await std::move(countingTournaments);
    } catch (...) {
        failure = currentExceptionText();
    }
    if (!self)
        co_return;
    // A default QString is null, so a null failure means no exception was caught.
    if (!failure.isNull()) {
        logOperationError(LogTag::knowledgeBaseNotifier, QStringLiteral("_loadInitial"), failure);
        // The totals keep their previous values and only the loading flag ends, so the view is not
        // left loading forever.
        setState(m_state.copyWith({ .isLoading = false }));
        co_return;
    }
    setState(m_state.copyWith({ .isLoading = false, .totalPlayers = players, .totalTournaments = tournaments }));
}

QCoro::Task<> KnowledgeBaseNotifier::search(QString text)
{
    QPointer<KnowledgeBaseNotifier> self(this);
    const QString q = text.trimmed();
    // The selection and the article link are cleared before the length check, so even a too-short
    // query drops the current selection.
    setState(m_state.copyWith({ .searchQuery = q,
        .clearPlayerSelection = true,
        .clearTournamentSelection = true,
        .clearWikipediaUrl = true }));
    // Example: "  a " trims to "a" of size 1, so the results are emptied without any repository
    // call.
    if (q.size() < 2) {
        setState(m_state.copyWith({ .searchResults = std::vector<KbSearchResult> {} }));
        co_return;
    }
    std::vector<db::Player> players;
    std::vector<db::Tournament> tournaments;
    QString failure;
    try {
        auto& repo = repository();
        auto searchingPlayers = repo.searchPlayers(q);
        auto searchingTournaments = repo.searchTournaments(q);
        players = co_await std::move(searchingPlayers);
        tournaments = co_await std::move(searchingTournaments);
    } catch (...) {
        failure = currentExceptionText();
    }
    if (!self)
        co_return;
    if (!failure.isNull()) {
        logOperationError(LogTag::knowledgeBaseNotifier, QStringLiteral("search"), failure);
        co_return;
    }
    // A later search owns the results now.
    if (m_state.searchQuery != q)
        co_return;
    std::vector<KbSearchResult> results;
    results.reserve(players.size() + tournaments.size());
    for (auto& player : players)
        results.emplace_back(PlayerResult { std::move(player) });
    for (auto& tournament : tournaments)
        results.emplace_back(TournamentResult { std::move(tournament) });
    setState(m_state.copyWith({ .searchResults = std::move(results) }));
}

QCoro::Task<> KnowledgeBaseNotifier::selectPlayer(QString playerId, std::optional<QString> fromTournamentId)
{
    QPointer<KnowledgeBaseNotifier> self(this);
    const QString lang = currentLang();
    std::optional<db::Player> player;
    std::optional<db::PlayerTranslation> translation;
    QString failure;
    try {
        auto& repo = repository();
        auto reading = repo.getPlayer(playerId);
        player = co_await std::move(reading);
        // The translation is read only for a player that exists, and only while the notifier still
        // exists.
        if (player && self) {
            auto readingText = repository().getPlayerTranslation(playerId, lang);
            translation = co_await std::move(readingText);
        }
    } catch (...) {
        failure = currentExceptionText();
    }
    if (!self)
        co_return;
    if (!failure.isNull()) {
        logOperationError(LogTag::knowledgeBaseNotifier, QStringLiteral("selectPlayer"), failure);
        co_return;
    }
    // An unknown id leaves both the state and the overlay untouched.
    if (!player)
        co_return;
    // Starting from a copy keeps the search and the totals. The tournament fields are cleared so
    // that only one entity is selected at a time.
    KbState next = m_state;
    next.wikipediaUrl = buildEntityWikipediaUrl(player->wikipediaUrls, player->fullName, lang);
    next.selectedPlayer = std::move(player);
    next.selectedTranslation = std::move(translation);
    next.selectedTournament.reset();
    next.selectedTournamentTranslation.reset();
    next.runnerUpPlayerId.reset();
    // Replaced on every selection, so a player opened straight from a search has no way back.
    next.returnTournamentId = std::move(fromTournamentId);
    setState(std::move(next));
    // Runs after setState, so the overlay is resent only once the new selection is stored.
    syncOverlay();
}

QCoro::Task<> KnowledgeBaseNotifier::selectTournament(QString tournamentId)
{
    QPointer<KnowledgeBaseNotifier> self(this);
    const QString lang = currentLang();
    std::optional<db::Tournament> tournament;
    std::optional<db::TournamentTranslation> translation;
    std::optional<db::Tournament> previous;
    std::optional<db::Tournament> following;
    std::optional<db::Player> runnerUp;
    QString failure;
    try {
        auto reading = repository().getTournament(tournamentId);
        tournament = co_await std::move(reading);
        if (tournament && self) {
            auto& repo = repository();
            auto readingText = repo.getTournamentTranslation(tournamentId, lang);
            // Neighbours are looked up by the tournament's year and type, and the runner-up by the
            // exact name text. All four reads are created before the first one is awaited.
            auto readingPrevious = repo.getPreviousTournament(tournament->year, tournament->type);
            auto readingNext = repo.getNextTournament(tournament->year, tournament->type);
            auto readingRunnerUp = repo.getPlayerByName(tournament->runnerUpName);
            translation = co_await std::move(readingText);
            previous = co_await std::move(readingPrevious);
            following = co_await std::move(readingNext);
            runnerUp = co_await std::move(readingRunnerUp);
        }
    } catch (...) {
        failure = currentExceptionText();
    }
    if (!self)
        co_return;
    if (!failure.isNull()) {
        logOperationError(LogTag::knowledgeBaseNotifier, QStringLiteral("selectTournament"), failure);
        co_return;
    }
    if (!tournament)
        co_return;
    KbState next = m_state;
    next.wikipediaUrl = buildEntityWikipediaUrl(tournament->wikipediaUrls, tournament->name, lang);
    next.selectedTournament = std::move(tournament);
    next.selectedTournamentTranslation = std::move(translation);
    next.selectedPlayer.reset();
    next.selectedTranslation.reset();
    next.canNavigatePrev = previous.has_value();
    next.canNavigateNext = following.has_value();
    // Set only when the runner-up name matches a stored player.
    next.runnerUpPlayerId = runnerUp ? std::optional<QString>(runnerUp->playerId) : std::nullopt;
    // A shown tournament needs no way back, so any earlier one is dropped.
    next.returnTournamentId.reset();
    setState(std::move(next));
    syncOverlay();
}

QCoro::Task<> KnowledgeBaseNotifier::navigateToNextTournament() { return navigate(true); }

QCoro::Task<> KnowledgeBaseNotifier::navigateToPreviousTournament() { return navigate(false); }

QCoro::Task<> KnowledgeBaseNotifier::navigate(bool later)
{
    if (!m_state.selectedTournament)
        co_return;
    QPointer<KnowledgeBaseNotifier> self(this);
    // Copied because m_state can change while the read is suspended.
    const db::Tournament current = *m_state.selectedTournament;
    std::optional<db::Tournament> neighbour;
    QString failure;
    try {
        auto& repo = repository();
        auto reading = later ? repo.getNextTournament(current.year, current.type)
                             : repo.getPreviousTournament(current.year, current.type);
        neighbour = co_await std::move(reading);
    } catch (...) {
        failure = currentExceptionText();
    }
    if (!self)
        co_return;
    if (!failure.isNull()) {
        logOperationError(LogTag::knowledgeBaseNotifier,
            later ? QStringLiteral("navigateToNext") : QStringLiteral("navigateToPrevious"), failure);
        co_return;
    }
    if (!neighbour)
        co_return;
    // Delegating re-reads the neighbour in full and recomputes its navigation flags; when there is
    // no neighbour, nothing changes.
    auto selecting = selectTournament(neighbour->tournamentId);
    co_await std::move(selecting);
}

void KnowledgeBaseNotifier::clearSelection()
{
    // Synchronous: the search query and results stay as they are, and the overlay is not resent.
    setState(m_state.copyWith({ .canNavigatePrev = false,
        .canNavigateNext = false,
        .clearPlayerSelection = true,
        .clearTournamentSelection = true,
        .clearWikipediaUrl = true,
        .clearReturnTournament = true }));
}

QCoro::Task<bool> KnowledgeBaseNotifier::addPlayer(PlayerFields fields)
{
    QPointer<KnowledgeBaseNotifier> self(this);
    QString id;
    QString failure;
    try {
        auto writing = repository().addPlayer(std::move(fields), currentLang());
        id = co_await std::move(writing);
    } catch (...) {
        failure = currentExceptionText();
    }
    // A failed write is the only case that returns false; the totals and the selection are left as
    // they were.
    if (!failure.isNull()) {
        logOperationError(LogTag::knowledgeBaseNotifier, QStringLiteral("addPlayer"), failure);
        co_return false;
    }
    // Once the write has succeeded, the result is true even if the notifier is gone and nothing
    // more can be updated.
    if (!self)
        co_return true;
    std::optional<qint64> total;
    try {
        auto counting = repository().countPlayers();
        total = co_await std::move(counting);
    } catch (...) {
        failure = currentExceptionText();
    }
    if (!self)
        co_return true;
    // A failed count is logged but does not stop the new player from being selected; the old total
    // stays.
    if (!failure.isNull())
        logOperationError(LogTag::knowledgeBaseNotifier, QStringLiteral("addPlayer"), failure);
    if (total)
        setState(m_state.copyWith({ .totalPlayers = *total }));
    // The new player is selected with no way back to a tournament.
    auto selecting = selectPlayer(id);
    co_await std::move(selecting);
    co_return true;
}

QCoro::Task<bool> KnowledgeBaseNotifier::updatePlayer(QString playerId, PlayerFields fields)
{
    QPointer<KnowledgeBaseNotifier> self(this);
    QString failure;
    try {
        auto writing = repository().updatePlayer(playerId, std::move(fields), currentLang());
        co_await std::move(writing);
    } catch (...) {
        failure = currentExceptionText();
    }
    if (!failure.isNull()) {
        logOperationError(LogTag::knowledgeBaseNotifier, QStringLiteral("updatePlayer"), failure);
        co_return false;
    }
    if (!self)
        co_return true;
    // Passing the stored returnTournamentId keeps the way back, which selectPlayer would otherwise
    // replace with none.
    auto selecting = selectPlayer(playerId, m_state.returnTournamentId);
    co_await std::move(selecting);
    co_return true;
}

QCoro::Task<> KnowledgeBaseNotifier::onLanguageChanged(QString lang)
{
    QPointer<KnowledgeBaseNotifier> self(this);
    // Emitted first so the view shows loading while the import runs.
    setState(m_state.copyWith({ .isLoading = true }));
    // The selection is captured before the await because the user may select something else while
    // the import runs.
    const std::optional<db::Player> player = m_state.selectedPlayer;
    const std::optional<db::Tournament> tournament = m_state.selectedTournament;
    std::optional<db::PlayerTranslation> playerText;
    std::optional<db::TournamentTranslation> tournamentText;
    QString failure;
    try {
        // The language's data is imported before its translations are read.
        auto importing = repository().ensureLanguageImported(lang);
        co_await std::move(importing);
        // A player selection takes precedence. selectPlayer and selectTournament each reset the
        // other, so normally only one of them is set.
        if (self && player) {
            auto reading = repository().getPlayerTranslation(player->playerId, lang);
            playerText = co_await std::move(reading);
        } else if (self && tournament) {
            auto reading = repository().getTournamentTranslation(tournament->tournamentId, lang);
            tournamentText = co_await std::move(reading);
        }
    } catch (...) {
        failure = currentExceptionText();
    }
    if (!self)
        co_return;
    if (!failure.isNull()) {
        logOperationError(LogTag::knowledgeBaseNotifier, QStringLiteral("_onLanguageChanged"), failure);
        setState(m_state.copyWith({ .isLoading = false }));
        co_return;
    }
    KbState next = m_state;
    next.isLoading = false;
    // A selection made meanwhile has read its own text; the one read here belongs to the old entity.
    const bool samePlayer = player && next.selectedPlayer && next.selectedPlayer->playerId == player->playerId;
    const bool sameTournament
        = tournament && next.selectedTournament && next.selectedTournament->tournamentId == tournament->tournamentId;
    if (samePlayer) {
        next.selectedTranslation = std::move(playerText);
        next.wikipediaUrl
            = buildEntityWikipediaUrl(next.selectedPlayer->wikipediaUrls, next.selectedPlayer->fullName, lang);
    } else if (sameTournament) {
        next.selectedTournamentTranslation = std::move(tournamentText);
        next.wikipediaUrl
            = buildEntityWikipediaUrl(next.selectedTournament->wikipediaUrls, next.selectedTournament->name, lang);
    }
    setState(std::move(next));
    // The overlay is resent only when the shown entity's text was replaced.
    if (samePlayer || sameTournament)
        syncOverlay();
}

std::optional<QString> KnowledgeBaseNotifier::buildEntityWikipediaUrl(
    const std::optional<QString>& titles, const QString& name, const QString& lang)
{
    if (auto decoded = decodeWikipediaUrl(titles, lang))
        return decoded;
    if (!name.isEmpty())
        return articleAddress(name, lang);
    return std::nullopt;
}

std::optional<QString> KnowledgeBaseNotifier::decodeWikipediaUrl(
    const std::optional<QString>& titles, const QString& lang)
{
    // A missing or empty titles text gives no address and writes no log line.
    if (!titles || titles->isEmpty())
        return std::nullopt;
    try {
        const QByteArray utf8 = titles->toUtf8();
        // A malformed text makes parse throw nlohmann's parse_error, a std::exception, which lands
        // in the catch below.
        const auto object = nlohmann::ordered_json::parse(utf8.begin(), utf8.end());
        if (!object.is_object())
            throw std::runtime_error("the titles are not a JSON object");
        // "{}" yields no address and writes no log line.
        if (object.empty())
            return std::nullopt;
        QString linkLang = lang;
        QString title = titleAt(object, lang.toStdString());
        if (title.isEmpty()) {
            linkLang = QStringLiteral("en");
            title = titleAt(object, "en");
        }
        if (title.isEmpty()) {
            // ordered_json keeps keys in the order they were written, so the first usable title in
            // the text wins, and its key becomes the link language.
            for (auto it = object.begin(); it != object.end(); ++it) {
                const QString candidate = titleAt(object, it.key());
                if (!candidate.isEmpty()) {
                    linkLang = QString::fromStdString(it.key());
                    title = candidate;
                    break;
                }
            }
        }
        if (title.isEmpty())
            return std::nullopt;
        return articleAddress(title, linkLang);
    } catch (const std::exception& e) {
        logLine(LogTag::knowledgeBase + QStringLiteral(" Wikipedia URL parse error: ") + errorText(e));
        return std::nullopt;
    }
}

QString KnowledgeBaseNotifier::articleAddress(const QString& title, const QString& lang)
{
    QString underscored = title;
    // Blanks become underscores before encoding, so they never turn into %20.
    underscored.replace(QLatin1Char(' '), QLatin1Char('_'));
    // A URI component keeps the unreserved marks of RFC 2396 beside the letters and digits.
    const QByteArray encoded = QUrl::toPercentEncoding(underscored, QByteArrayLiteral("!*'()"));
    // The encoded bytes are ASCII only, so reading them as Latin-1 loses nothing.
    return QStringLiteral("https://") + lang + QLatin1Char('.') + QStringLiteral(ZQ_ENCYCLOPEDIA_HOST)
        + QStringLiteral("/wiki/") + QString::fromLatin1(encoded);
}

} // namespace zq

#include "moc_knowledge_base_notifier.cpp"
