/*
 * Provides a fixture that builds the knowledge-base and base-overlay notifiers through the
 * provider registry, over a temporary database seeded in `SetUp`. The repository is swapped for
 * `GatedKbRepository`, which forwards to the real implementation but can hold a search, the first
 * player count or a language import until the test releases it. Tests reach the notifiers through
 * `kb()` and `base()`. `repo` is set only once the registry builds the repository, so it stays
 * null until then.
 */
#pragma once

// The knowledge-base notifiers over a real repository on a temporary database, with searches and the
// language import that a test can hold open, and an interface language that a test can change.
#include "core/providers/app_language_notifier.h"
#include "features/knowledge_base/data/knowledge_base_repository_impl.h"
#include "features/knowledge_base/presentation/base_overlay_notifier.h"
#include "features/knowledge_base/presentation/knowledge_base_notifier.h"

#include "../../core/database/kb_test_rows.h"
#include "../feature_test_support.h"

#include <QMap>

namespace zq::test {

/// Passes every call to the real repository; a search or a language import whose text has a gate waits
/// for it first.
class GatedKbRepository final : public KnowledgeBaseRepository {
public:
    explicit GatedKbRepository(db::AppDatabase& database)
        : m_real(database)
    {
    }

    // Keys are a search text, "count", or "lang:" followed by a language code.
    QMap<QString, std::shared_ptr<QPromise<void>>> gates;

    void hold(const QString& text)
    {
        // The promise is started but not finished, so awaiting its future blocks. Holding the same
        // text again replaces the earlier gate.
        auto gate = std::make_shared<QPromise<void>>();
        gate->start();
        gates.insert(text, gate);
    }
    void release(const QString& text)
    {
        // `take` removes the gate, so later calls with that text pass straight through. Releasing
        // text that was never held does nothing.
        if (auto gate = gates.take(text))
            gate->finish();
    }

    QCoro::Task<std::optional<db::Player>> getPlayer(QString id) override { return m_real.getPlayer(id); }
    QCoro::Task<std::optional<db::PlayerTranslation>> getPlayerTranslation(QString id, QString lang) override
    {
        return m_real.getPlayerTranslation(id, lang);
    }
    QCoro::Task<std::optional<db::Player>> getPlayerByName(QString name) override
    {
        return m_real.getPlayerByName(name);
    }
    QCoro::Task<std::optional<db::Tournament>> getTournament(QString id) override { return m_real.getTournament(id); }
    QCoro::Task<std::optional<db::TournamentTranslation>> getTournamentTranslation(QString id, QString lang) override
    {
        return m_real.getTournamentTranslation(id, lang);
    }
    QCoro::Task<std::optional<db::Tournament>> getNextTournament(qint64 year, QString type) override
    {
        return m_real.getNextTournament(year, type);
    }
    QCoro::Task<std::optional<db::Tournament>> getPreviousTournament(qint64 year, QString type) override
    {
        return m_real.getPreviousTournament(year, type);
    }
    QCoro::Task<std::vector<db::Player>> searchPlayers(QString query) override
    {
        // The gate is looked up when the search is called, so holding this text afterwards does
        // not affect a search already running.
        return gated(gates.value(query), m_real.searchPlayers(query));
    }
    QCoro::Task<std::vector<db::Tournament>> searchTournaments(QString query) override
    {
        return m_real.searchTournaments(query);
    }
    // "count" holds the first load, which counts the players first.
    QCoro::Task<qint64> countPlayers() override
    {
        return gated(gates.value(QStringLiteral("count")), m_real.countPlayers());
    }
    QCoro::Task<qint64> countTournaments() override { return m_real.countTournaments(); }
    QCoro::Task<QString> addPlayer(PlayerFields fields, QString lang) override
    {
        return m_real.addPlayer(fields, lang);
    }
    QCoro::Task<> updatePlayer(QString id, PlayerFields fields, QString lang) override
    {
        return m_real.updatePlayer(id, fields, lang);
    }
    QCoro::Task<> ensureLanguageImported(QString lang) override
    {
        return gated(gates.value(QStringLiteral("lang:") + lang), m_real.ensureLanguageImported(lang));
    }

private:
    // If a gate is given, its future is awaited first and the forwarded task's result is awaited
    // afterwards. Without a gate the result is returned directly.
    template <typename T> static QCoro::Task<T> gated(std::shared_ptr<QPromise<void>> gate, QCoro::Task<T> work)
    {
        if (gate) {
            QFuture<void> open = gate->future();
            co_await open;
        }
        co_return co_await std::move(work);
    }
    // The overload for tasks with no result, which cannot `co_return` a value.
    static QCoro::Task<> gated(std::shared_ptr<QPromise<void>> gate, QCoro::Task<> work)
    {
        if (gate) {
            QFuture<void> open = gate->future();
            co_await open;
        }
        co_await std::move(work);
    }

    KnowledgeBaseRepositoryImpl m_real;
};

class KbNotifierTest : public FeatureFixture {
protected:
    // Runs the function on the database worker and returns its result once it is done.
    template <typename F> auto onDb(F fn) { return result(database().run(std::move(fn))); }

    void SetUp() override
    {
        FeatureFixture::SetUp();
        // A build language outside the seven codes lets the test change the interface language.
        registry.override<AppLanguageNotifier>(
            [](ProviderRegistry&) { return std::make_unique<AppLanguageNotifier>(QStringLiteral("xx")); });
        // French becomes the starting interface language.
        registry.get<AppLanguageNotifier>().hydrate(QStringLiteral("fr"));
        // The override must be registered before anything asks for the repository, because `repo`
        // is captured only when this factory runs.
        registry.override<KnowledgeBaseRepository>([this](ProviderRegistry& r) {
            auto made = std::make_unique<GatedKbRepository>(r.get<db::AppDatabase>());
            repo = made.get();
            return made;
        });
        // Six tournaments, five of type "wcc", two of them in the same year. One runner-up name is
        // stored in a letter case different from the matching player's full name.
        onDb([](db::AppDatabase& d) {
            addPlayer(d, QStringLiteral("steinitz_wilhelm"), QStringLiteral("Wilhelm Steinitz"),
                { QStringLiteral("Wilhelm Steinitz"), QStringLiteral("Steinitz") });
            addPlayer(d, QStringLiteral("zukertort_johannes"), QStringLiteral("J. H. Zukertort"),
                { QStringLiteral("Johannes Zukertort") });
            d.playerDao.upsertTranslation({ .playerId = QStringLiteral("steinitz_wilhelm"),
                .lang = QStringLiteral("fr"),
                .bio = QStringLiteral("Premier champion du monde."),
                .style = QStringLiteral("Positionnel") });
            d.playerDao.upsertTranslation({ .playerId = QStringLiteral("steinitz_wilhelm"),
                .lang = QStringLiteral("en"),
                .bio = QStringLiteral("First world champion.") });
            addTournament(d, QStringLiteral("wcc_1886"), QStringLiteral("wcc"), 1886);
            addTournament(d, QStringLiteral("wcc_1889"), QStringLiteral("wcc"), 1889);
            addTournament(d, QStringLiteral("wcc_1894_a"), QStringLiteral("wcc"), 1894);
            addTournament(d, QStringLiteral("wcc_1894_b"), QStringLiteral("wcc"), 1894);
            addTournament(
                d, QStringLiteral("wcc_1907"), QStringLiteral("wcc"), 1907, { QStringLiteral("Lasker–Janowski") });
            addTournament(d, QStringLiteral("cand_1950"), QStringLiteral("candidates"), 1950);
            d.connection().execute(QStringLiteral(
                "UPDATE tournaments SET runner_up_name = 'johannes ZUKERTORT' WHERE tournament_id = 'wcc_1886'"));
            d.tournamentDao.upsertTranslation({ .tournamentId = QStringLiteral("wcc_1886"),
                .lang = QStringLiteral("fr"),
                .summary = QStringLiteral("Le premier match.") });
            // Both languages count as imported, so a language change reads only.
            for (const char* lang : { "fr", "en" })
                d.tournamentDao.upsertTranslation(
                    { .tournamentId = QStringLiteral("wcc_1889"), .lang = QString::fromLatin1(lang) });
        });
    }

    // Waits for the notifier's loading flag to clear before handing it out, so the first load has
    // finished before a test acts on it.
    KnowledgeBaseNotifier& kb()
    {
        auto& notifier = registry.get<KnowledgeBaseNotifier>();
        waitUntil([&] { return !notifier.state().isLoading; });
        return notifier;
    }
    BaseOverlayNotifier& base() { return registry.get<BaseOverlayNotifier>(); }

    GatedKbRepository* repo = nullptr;
};

} // namespace zq::test
