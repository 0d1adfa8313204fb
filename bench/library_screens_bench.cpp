// The library screens' heavy paths: importing an exchange file of 10,000 phrases and 1,000 diagrams, the
// diagram quick search over 10,000 diagrams (the query that runs once the field's pause has passed), and
// painting the diagram tab's grid of 200 thumbnails frame by frame while it scrolls top to bottom.
#include "core/database/app_database.h"
#include "core/providers/provider_registry.h"
#include "features/diagrams/presentation/diagram_notifier.h"
#include "features/diagrams/presentation/widgets/diagram_tab.h"
#include "features/library/data/library_transfer_service.h"
#include "shared/widgets/chess_board_widget.h"

#include "bench_figures.h"
#include "bench_tasks.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <cstdio>
#include <optional>

namespace {

using nlohmann::ordered_json;
using zq::bench::Clock;
using zq::bench::finish;
using zq::bench::msSince;

// Times three library paths in a QApplication. The first is LibraryTransferService importing an
// in-memory exchange document into a new database on each run. The second is DiagramNotifier
// search over 10,000 stored diagrams. The third is the diagram tab's viewport rendered into an
// image at each scroll step over 200 diagrams. fill redirects a registry's database to a temporary
// path, seeds it in one transaction and waits until the notifier lists every diagram. Each
// measurement collects samples for zq::bench::summarize.
ordered_json bigFile()
{
    ordered_json phraseCategories = ordered_json::array();
    // 100 categories of 100 phrases give 10,000 phrases; the 10 categories of 100 diagrams below
    // give 1,000 diagrams.
    for (int c = 0; c < 100; ++c) {
        ordered_json phrases = ordered_json::array();
        for (int i = 0; i < 100; ++i)
            phrases.push_back(QStringLiteral("Фраза %1-%2 : déjà vu").arg(c).arg(i).toStdString());
        phraseCategories.push_back(
            { { "category", QStringLiteral("Catégorie %1").arg(c).toStdString() }, { "phrases", phrases } });
    }
    ordered_json diagramCategories = ordered_json::array();
    for (int c = 0; c < 10; ++c) {
        ordered_json diagrams = ordered_json::array();
        for (int i = 0; i < 100; ++i)
            diagrams.push_back({ { "title", QStringLiteral("Étude %1-%2").arg(c).arg(i).toStdString() },
                { "fen", "8/8/8/4k3/8/8/4K3/8" }, { "description", "" }, { "highlights", "[]" }, { "arrows", "[]" },
                { "orientation", true } });
        diagramCategories.push_back(
            { { "category", QStringLiteral("Finales %1").arg(c).toStdString() }, { "diagrams", diagrams } });
    }
    return { { "format", "zelqorin-library" }, { "version", 1 }, { "phraseCategories", phraseCategories },
        { "diagramCategories", diagramCategories } };
}

zq::bench::Figures importBigFile(int runs)
{
    // The document is built once, outside the loop, so only importData is timed.
    const ordered_json map = bigFile();
    std::vector<double> samples;
    for (int i = 0; i < runs; ++i) {
        QTemporaryDir dir;
        zq::db::AppDatabase db { dir.path() };
        // A trivial job runs first so the database is open before the clock starts. close is
        // waited on before the temporary directory goes out of scope.
        db.run([] { return 0; }).waitForFinished();
        zq::LibraryTransferService service(db);
        const auto start = Clock::now();
        finish(service.importData(map));
        samples.push_back(msSince(start));
        db.close().waitForFinished();
    }
    return zq::bench::summarize(samples);
}

/// A registry over a library of `count` diagrams in one category, loaded.
void fill(zq::ProviderRegistry& registry, const QString& path, int count)
{
    // Overrides the factory before any get of AppDatabase, so the instance the notifier later uses
    // is created at path.
    registry.override<zq::db::AppDatabase>(
        [path](zq::ProviderRegistry&) { return std::make_unique<zq::db::AppDatabase>(path); });
    registry.get<zq::db::AppDatabase>()
        .transaction([count](zq::db::AppDatabase& d) {
            const qint64 category = d.diagramDao.insertCategory(
                zq::db::DiagramCategoriesCompanion::insert(QStringLiteral("Finales"), 0, std::optional<QString> {}));
            for (int i = 0; i < count; ++i)
                d.diagramDao.insertDiagram(
                    zq::db::DiagramsCompanion::insert(category, QStringLiteral("Étude n° %1").arg(i),
                        QStringLiteral("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R"), QString(),
                        QStringLiteral("[{\"square\":\"e4\",\"color\":\"green\"}]"), QStringLiteral("[]"), true,
                        std::optional<QString> {}, i));
        })
        .waitForFinished();
    // Waits until the notifier has stopped loading and holds exactly count diagrams, so callers
    // never time against a partial list.
    auto& notifier = registry.get<zq::DiagramNotifier>();
    while (notifier.state().isLoading || notifier.state().diagrams.size() != static_cast<size_t>(count))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

zq::bench::Figures quickSearch(int runs)
{
    QTemporaryDir dir;
    zq::ProviderRegistry registry;
    fill(registry, dir.path(), 10000);
    auto& notifier = registry.get<zq::DiagramNotifier>();
    std::vector<double> samples;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        // Each run searches a different text, from "n° 1000" to "n° 1029" for 30 runs, in the form
        // of the seeded titles "Étude n° i".
        finish(notifier.searchDiagrams(QStringLiteral("n° %1").arg(1000 + i)));
        samples.push_back(msSince(start));
    }
    registry.dispose();
    return zq::bench::summarize(samples);
}

zq::bench::Figures scrollFrames(int* frames)
{
    QTemporaryDir dir;
    zq::ProviderRegistry registry;
    fill(registry, dir.path(), 200);
    // Piece images are preloaded before the tab exists, keeping their loading out of the measured
    // frames.
    zq::ui::ChessBoardWidget::preloadPieces();
    auto* tab = new zq::ui::DiagramTab(registry, QStringLiteral("fr"));
    tab->resize(720, 700);
    tab->show();
    // Processes events until all 200 cards exist, so the grid is complete before the untimed first
    // paint.
    while (tab->cards().size() != 200)
        QCoreApplication::processEvents();
    QScrollArea* scroll = tab->scrollArea();
    QWidget* viewport = scroll->viewport();
    QImage frame(viewport->size(), QImage::Format_ARGB32_Premultiplied);
    { // the first paint, not counted
        QPainter painter(&frame);
        viewport->render(&painter);
    }
    std::vector<double> samples;
    QScrollBar* bar = scroll->verticalScrollBar();
    // Scrolls in 24-pixel steps from 0 through the maximum; a maximum of 4,800 would give 201
    // frames.
    for (int y = 0; y <= bar->maximum(); y += 24) {
        bar->setValue(y);
        // The clock starts after setValue, so each sample covers only rendering the viewport into
        // the image.
        const auto start = Clock::now();
        QPainter painter(&frame);
        viewport->render(&painter);
        painter.end();
        samples.push_back(msSince(start));
    }
    *frames = static_cast<int>(samples.size());
    delete tab;
    registry.dispose();
    return zq::bench::summarize(samples);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    int frames = 0;
    // Three import runs, thirty searches and one full scroll pass; frames receives the number of
    // scroll samples.
    const auto importing = importBigFile(3);
    const auto searching = quickSearch(30);
    const auto scrolling = scrollFrames(&frames);
    std::printf("\n%-52s %10s %10s %12s\n", "", "median", "max", "goal");
    std::printf("%-52s %7.1f ms %7.1f ms %12s\n", "import, 10,000 phrases + 1,000 diagrams", importing.median,
        importing.max, "< 1000 ms");
    std::printf("%-52s %7.2f ms %7.2f ms %12s\n", "diagram quick search over 10,000 diagrams", searching.median,
        searching.max, "< 5 ms");
    std::printf("%-52s %7.2f ms %7.2f ms %12s   %d frames\n", "diagram grid frame, 200 thumbnails scrolled",
        scrolling.median, scrolling.max, "<= 16.7 ms", frames);
    return 0;
}
