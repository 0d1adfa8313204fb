// The diagram library's bulk paths: seeding the shipped reference cards into an empty library, reading
// 10,000 lines of pasted FEN text (done at every keystroke of the import dialog), and storing 1,000 imported
// positions through the notifier, each as the user would wait for it.
#include "core/database/app_database.h"
#include "core/providers/provider_registry.h"
#include "features/diagrams/data/diagram_seed_service.h"
#include "features/diagrams/domain/fen_import_result.h"
#include "features/diagrams/presentation/diagram_notifier.h"

#include "bench_figures.h"
#include "bench_tasks.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <cstdio>
#include <optional>

namespace {

using zq::bench::Clock;
using zq::bench::finish;
using zq::bench::msSince;

// Each run uses a new temporary folder and database, so seedIfEmpty always starts from an empty
// library; only the seedIfEmpty call falls inside the timed span.
zq::bench::Figures seedShippedCards(int runs)
{
    std::vector<double> samples;
    for (int i = 0; i < runs; ++i) {
        QTemporaryDir dir;
        zq::db::AppDatabase db { dir.path() };
        db.run([] { return 0; }).waitForFinished(); // the file opened and created before the clock starts
        zq::DiagramSeedService service(db);
        const auto start = Clock::now();
        finish(service.seedIfEmpty(QStringLiteral("fr")));
        samples.push_back(msSince(start));
        // The database is closed and waited for while the temporary folder still exists; the
        // folder goes when dir leaves scope at the end of the iteration.
        db.close().waitForFinished();
    }
    return zq::bench::summarize(samples);
}

// The 10,000-line text is built once, outside the timing: lines with i % 10 == 9 read "not a
// position", so 1,000 lines are not positions, and each line ends in CRLF. Only parseFenImport is
// timed.
zq::bench::Figures parseTenThousandLines(int runs, size_t* accepted)
{
    QString text;
    for (int i = 0; i < 10000; ++i)
        text += (i % 10 == 9 ? QStringLiteral("not a position")
                             : QStringLiteral(
                                 "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3 | Partie n° %1")
                                   .arg(i))
            + QStringLiteral("\r\n");
    std::vector<double> samples;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        const zq::FenImportResult result = zq::parseFenImport(text);
        samples.push_back(msSince(start));
        *accepted = result.entries.size();
    }
    return zq::bench::summarize(samples);
}

// All 1,000 entries share one FEN and are titled Position 1 to Position 1000. Each run gets its
// own registry and temporary database. Loading, and adding the "Import" category, both finish
// before the clock starts.
zq::bench::Figures importThousandEntries(int runs, int* stored)
{
    std::vector<zq::FenImportEntry> entries;
    for (int i = 0; i < 1000; ++i)
        entries.push_back(
            { QStringLiteral("8/8/8/4k3/8/8/8/4K3 w - - 0 1"), QStringLiteral("Position %1").arg(i + 1) });
    std::vector<double> samples;
    for (int i = 0; i < runs; ++i) {
        QTemporaryDir dir;
        zq::ProviderRegistry registry;
        const QString path = dir.path();
        registry.override<zq::db::AppDatabase>(
            [path](zq::ProviderRegistry&) { return std::make_unique<zq::db::AppDatabase>(path); });
        auto& notifier = registry.get<zq::DiagramNotifier>();
        // Blocks on the event loop until the notifier reports it has loaded, so the timed import
        // never overlaps the initial load.
        while (notifier.state().isLoading)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        finish(notifier.addCategory(QStringLiteral("Import")));
        const auto start = Clock::now();
        *stored = finish(notifier.importFenBatch(entries));
        samples.push_back(msSince(start));
        // The registry is disposed while dir still exists, so the database lets go of its folder
        // before the folder is removed.
        registry.dispose();
    }
    return zq::bench::summarize(samples);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    size_t accepted = 0;
    int stored = 0;
    const auto seeding = seedShippedCards(20);
    const auto parsing = parseTenThousandLines(30, &accepted);
    const auto importing = importThousandEntries(5, &stored);

    // An empty first column over the 44-character labels, then median, max and the goal each row
    // is compared with.
    std::printf("\n%-44s %10s %10s %12s\n", "", "median", "max", "goal");
    std::printf("%-44s %7.2f ms %7.2f ms %12s\n", "seeding the shipped cards (5 categories, 42)", seeding.median,
        seeding.max, "< 50 ms");
    std::printf("%-44s %7.2f ms %7.2f ms %12s   %zu accepted\n", "parseFenImport, 10,000 lines", parsing.median,
        parsing.max, "< 10 ms", accepted);
    std::printf("%-44s %7.1f ms %7.1f ms %12s   %d stored\n", "importFenBatch, 1,000 entries", importing.median,
        importing.max, "< 1000 ms", stored);
    return 0;
}
