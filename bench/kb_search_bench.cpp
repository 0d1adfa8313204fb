// The knowledge-base search as the screens run it: the "Base" panel's query once its 200 ms pause has
// passed (the notifier's search, to the new state), over the shipped base and over 10,000 players with
// 3 aliases each; and a keystroke in the Database tab's field up to the repainted result list.
#include "core/database/app_database.h"
#include "core/providers/app_language_notifier.h"
#include "core/providers/provider_registry.h"
#include "features/knowledge_base/data/knowledge_base_import_service.h"
#include "features/knowledge_base/presentation/knowledge_base_notifier.h"
#include "features/knowledge_base/presentation/widgets/kb_search_view.h"
#include "features/knowledge_base/presentation/widgets/knowledge_base_tab.h"

#include "bench_figures.h"
#include "bench_tasks.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QTemporaryDir>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <cstdio>

namespace {

using zq::bench::Clock;
using zq::bench::finish;
using zq::bench::msSince;

// Measures knowledge-base search in a QApplication in three runs: the notifier's search over the
// shipped base, the same over 10,000 generated players, and a word sent key by key into the tab's
// search field until the result list is rendered. Each run builds its own ProviderRegistry with
// AppDatabase redirected into a temporary directory, fills it, loads the notifier and disposes the
// registry at the end. Each task goes through finish before the clock is read, and summarize turns
// the samples into a median and a max.
void useDatabase(zq::ProviderRegistry& registry, const QString& path)
{
    registry.override<zq::db::AppDatabase>(
        [path](zq::ProviderRegistry&) { return std::make_unique<zq::db::AppDatabase>(path); });
}

// Gets the notifier from the registry and runs its initial load through finish before returning
// it, so the timed searches start after that load.
zq::KnowledgeBaseNotifier& loaded(zq::ProviderRegistry& registry)
{
    auto& kb = registry.get<zq::KnowledgeBaseNotifier>();
    finish(kb.loadInitial());
    return kb;
}

/// The shipped base, imported as at a first start.
void shipped(zq::ProviderRegistry& registry)
{
    // The import language comes from the language notifier's current state rather than a fixed
    // code.
    zq::KnowledgeBaseImportService service(registry.get<zq::db::AppDatabase>());
    finish(service.importIfEmpty(registry.get<zq::AppLanguageNotifier>().state()));
}

/// 10,000 players named from syllables (Latin, accented and Cyrillic), 3 aliases each.
void generated(zq::ProviderRegistry& registry)
{
    // All 10,000 players and their 30,000 aliases go in through one database transaction, which is
    // waited on before returning.
    registry.get<zq::db::AppDatabase>()
        .transaction([](zq::db::AppDatabase& d) {
            static const char* const first[] = { "Mira", "Анна", "José", "Élif", "Oskar", "Жанна", "Lena", "Pavel" };
            static const char* const parts[] = { "ka", "vin", "tel", "ро", "нов", "ró", "mar", "sch", "ли", "den" };
            for (int i = 0; i < 10000; ++i) {
                // Given names cycle through the eight entries by i % 8.
                const QString given = QString::fromUtf8(first[i % 8]);
                QString last;
                // The surname takes one syllable from each of the last three decimal digits of i,
                // units first. So i = 201 gives parts[1], parts[0], parts[2], which is "vinkatel",
                // then "Vinkatel". Every i ending in 201 (201, 1201, … 9201) gets the same
                // surname.
                for (int k = i, n = 0; n < 3; ++n, k /= 10)
                    last += QString::fromUtf8(parts[k % 10]);
                // Only the first character is upper-cased; the aliases below are all lower-case.
                last[0] = last[0].toUpper();
                const QString id = QStringLiteral("p%1").arg(i);
                const QString full = given + QLatin1Char(' ') + last;
                d.playerDao.upsertPlayer(zq::db::PlayersCompanion { .playerId = id,
                    .lastName = last,
                    .firstName = given,
                    .fullName = full,
                    .country = QStringLiteral("RU") });
                // The three aliases are the full name, the surname followed by the given name, and
                // the surname alone.
                for (const QString& alias :
                    { full.toLower(), (last + QLatin1Char(' ') + given).toLower(), last.toLower() })
                    d.playerDao.insertAlias(zq::db::PlayerAliasesCompanion { .playerId = id, .alias = alias });
            }
        })
        .waitForFinished();
}

// Twelve fixed queries mixing Latin, Cyrillic, accented letters, a year and short fragments. The
// static list is built once, on the first call.
const QStringList& queries()
{
    static const QStringList q { QStringLiteral("Steinitz"), QStringLiteral("Капабланка"), QStringLiteral("tal"),
        QStringLiteral("Candidates"), QStringLiteral("1972"), QStringLiteral("Kasparvo"), QStringLiteral("Ушенина"),
        QStringLiteral("Jose Raul"), QStringLiteral("vinkatel"), QStringLiteral("Анна Ронов"), QStringLiteral("ÉLIF"),
        QStringLiteral("zzq") };
    return q;
}

/// The notifier's search, from the call to the new state, every query `rounds` times (one warm-up round).
zq::bench::Figures quickSearch(void (*fill)(zq::ProviderRegistry&), int rounds)
{
    QTemporaryDir dir;
    zq::ProviderRegistry registry;
    useDatabase(registry, dir.path());
    fill(registry);
    auto& kb = loaded(registry);
    std::vector<double> samples;
    // Round 0 runs every query untimed as a warm-up, so rounds = 10 yields 10 × 12 = 120 samples.
    for (int round = 0; round <= rounds; ++round) {
        for (const QString& query : queries()) {
            const auto start = Clock::now();
            finish(kb.search(query));
            if (round > 0)
                samples.push_back(msSince(start));
        }
    }
    registry.dispose();
    return zq::bench::summarize(samples);
}

/// A key typed into the Database tab's field until its result list has painted the new results.
zq::bench::Figures keystroke(int rounds)
{
    QTemporaryDir dir;
    zq::ProviderRegistry registry;
    useDatabase(registry, dir.path());
    shipped(registry);
    generated(registry);
    auto& kb = loaded(registry);
    auto* tab = new zq::ui::KnowledgeBaseTab(registry);
    tab->resize(520, 760);
    tab->show();
    QImage frame;
    std::vector<double> samples;
    const QString word = QStringLiteral("vinkatel");
    for (int round = 0; round <= rounds; ++round) {
        // Each round starts from an empty field and an empty search, so the first key again
        // produces a one-letter query.
        tab->searchField()->clear();
        finish(kb.search(QString()));
        for (int i = 0; i < word.size(); ++i) {
            const QString expected = word.left(i + 1);
            const auto start = Clock::now();
            // The key as the window system delivers it.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, word.mid(i, 1));
            QCoreApplication::sendEvent(tab->searchField(), &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, word.mid(i, 1));
            QCoreApplication::sendEvent(tab->searchField(), &release);
            // Waits until the notifier's query equals the typed prefix. From two letters on, it
            // also waits for non-empty results.
            while (kb.state().searchQuery != expected || (expected.size() >= 2 && kb.state().searchResults.empty()))
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            // One more non-blocking pass runs events still pending, such as update requests,
            // before the viewport is rendered.
            QCoreApplication::processEvents();
            zq::ui::KbSearchView* view = tab->searchView();
            QWidget* viewport = view->resultList()->viewport();
            // The frame buffer is reallocated only when the viewport size changes.
            if (frame.size() != viewport->size())
                frame = QImage(viewport->size(), QImage::Format_ARGB32_Premultiplied);
            QPainter painter(&frame);
            viewport->render(&painter);
            painter.end();
            // Only prefixes of two or more letters after the warm-up round are recorded: 7 of the
            // 8 prefixes of "vinkatel" over 5 rounds gives 35 samples.
            if (round > 0 && expected.size() >= 2)
                samples.push_back(msSince(start));
        }
    }
    delete tab;
    registry.dispose();
    return zq::bench::summarize(samples);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Each run creates and disposes its own registry and temporary database, so the figures don't
    // share a database.
    const auto base = quickSearch(&shipped, 10);
    const auto big = quickSearch(&generated, 10);
    const auto typing = keystroke(5);
    std::printf("\n%-58s %10s %10s %10s\n", "", "median", "max", "goal");
    std::printf("%-58s %7.2f ms %7.2f ms %10s\n", "\"Base\" quick search after its pause, shipped base", base.median,
        base.max, "< 5 ms");
    std::printf("%-58s %7.2f ms %7.2f ms %10s\n", "\"Base\" quick search, 10,000 players x 3 aliases", big.median,
        big.max, "< 5 ms");
    std::printf("%-58s %7.2f ms %7.2f ms %10s\n", "Database tab keystroke to repainted result list", typing.median,
        typing.max, "< 16 ms");
    return 0;
}
