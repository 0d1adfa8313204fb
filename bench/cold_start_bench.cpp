// Cold start of the main window: a fresh process of this program starts the main window as the program's
// entry does (backup, platform services, frame, host, root view) and reports when its first page was painted
// and when the start-up record was loaded, both from the moment the process was launched. Ten runs on a
// fresh database (created during start-up) and ten on a populated one; each populated run is the first start
// of its day (the backup copies the file).
#include "app/app_startup_provider.h"
#include "app/main_window_program.h"
#include "app/window_entry.h"
#include "core/database/app_database.h"
#include "core/database/connection.h"
#include "core/providers/provider_registry.h"
#include "core/services/db_backup_service.h"
#include "core/utils/log.h"
#include "shared/services/platform/common/platform_log.h"
#include "shared/services/platform/platform_hotkey_service.h"
#include "shared/services/platform/platform_overlay_service.h"
#include "shared/services/platform/x11/x11_hotkey_service.h"
#include "shared/services/platform/x11/x11_overlay_service.h"

#include "bench_figures.h"
#include "main_window_child.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

// This is the number of child processes launched per scenario, set through Iterations.
constexpr int kRuns = 10;
// A start measured in hundreds of milliseconds can take many seconds on a loaded machine (the populated
// database's start also copies the file for the day's backup); the deadlines only catch a start that hangs.
constexpr int kChildGiveUpMs = 120000;
// The parent waits 30 s longer than the child's own deadline, so a child that times out can still
// exit with code 1 and get its own message before the parent kills it.
constexpr int kParentWaitMs = kChildGiveUpMs + 30000;
// main treats exactly this flag followed by one folder argument as a child start.
const char* const kChildFlag = "--cold-start-child";

// The child's timestamps are subtracted from the parent's launchedAt, which only works because
// both read the same clock.
qint64 nowNs()
{
    // CLOCK_MONOTONIC on Linux: one clock for the parent and the child.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// ---- child: one start of the main window ------------------------------------------------------------

class FirstPaintWatch : public QObject {
public:
    // This is set on the first matching paint only, so later repaints do not move it.
    std::optional<qint64> firstPaint;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The first page is whichever of the loading view, the error view or the empty main page
        // paints first; inherits goes by the meta-object class names.
        if (!firstPaint && event->type() == QEvent::Paint
            && (watched->inherits("zq::ui::AppLoading") || watched->inherits("zq::ui::AppError")
                || watched->objectName() == QLatin1String("emptyMainPage")))
            firstPaint = nowNs();
        // Returning false lets the paint event still reach the widget.
        return false;
    }
};

// enteredAt is taken at the top of main, before QApplication is built, so it marks when the
// process entered main.
int runChild(int argc, char** argv, const QString& appSupport, qint64 enteredAt)
{
    zq::preferQtEventDispatcher();
    QApplication app(argc, argv);
    zq::bench::prepareMainWindowProcess(appSupport);

    FirstPaintWatch paints;
    // An application-wide filter sees the paint events of every widget, including ones created
    // later by the program.
    app.installEventFilter(&paints);
    zq::ProviderRegistry registry;
    // The database provider is replaced so the database opens in the folder the parent chose.
    registry.override<zq::db::AppDatabase>(
        [appSupport](zq::ProviderRegistry&) { return std::make_unique<zq::db::AppDatabase>(appSupport); });
    std::optional<qint64> recordAt;
    int code = 1;
    {
        zq::MainWindowProgram program(registry);
        program.start(zq::subWindowProgram(QStringLiteral(ZQ_EXECUTABLE)));
        auto& provider = registry.get<zq::AppStartupProvider>();
        QTimer poll;
        // Only the first change to Ready is recorded.
        QObject::connect(&provider, &zq::AppStartupProvider::stateChanged, [&] {
            if (provider.status() == zq::AppStartupProvider::Status::Ready && !recordAt)
                recordAt = nowNs();
        });
        // Polling every millisecond catches both marks whichever comes first, at the cost of up to
        // 1 ms of delay; the line has the form "COLD entered paint record", which launchOnce
        // splits into exactly four parts.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (paints.firstPaint && recordAt) {
                std::printf("COLD %lld %lld %lld\n", static_cast<long long>(enteredAt),
                    static_cast<long long>(*paints.firstPaint), static_cast<long long>(*recordAt));
                // The line is flushed so it is written out before the process quits and the parent
                // reads its output.
                std::fflush(stdout);
                // The code stays 1 unless this report is made, and launchOnce turns 1 into the
                // timeout message.
                code = 0;
                QApplication::quit();
            }
        });
        poll.start(1);
        QTimer::singleShot(kChildGiveUpMs, [] { QApplication::quit(); });
        QApplication::exec();
        // The view is disposed after the event loop ends and before program goes out of scope; the
        // registry is disposed only after that.
        program.disposeView();
    }
    registry.dispose();
    return code;
}

// ---- parent ---------------------------------------------------------------------------------------

using zq::bench::Figures;
using zq::bench::summarize;

struct Sample {
    // This is the time from launch to main, which is part of firstPageMs.
    double entryMs = 0;
    double firstPageMs = 0;
    // This is record time minus paint time; it is negative if the record was ready before the
    // first paint.
    double recordAfterPageMs = 0;
    double recordMs = 0;
};

/// One start's figures, or why there are none.
std::optional<Sample> launchOnce(const QString& appSupport, std::string* why)
{
    QProcess child;
    // The child's stderr goes to the console, while its stdout is captured for the COLD line.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The timestamp is taken before start, so process creation and loading count toward every
    // figure.
    const qint64 launchedAt = nowNs();
    child.start(QCoreApplication::applicationFilePath(), { QString::fromLatin1(kChildFlag), appSupport });
    if (!child.waitForFinished(kParentWaitMs)) {
        *why = "it was still running after " + std::to_string(kParentWaitMs / 1000) + " s";
        child.kill();
        child.waitForFinished(5000);
        return std::nullopt;
    }
    // trimmed removes the trailing newline before the split on spaces.
    const QList<QByteArray> parts = child.readAllStandardOutput().trimmed().split(' ');
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0 || parts.size() != 4
        || parts[0] != "COLD") {
        if (child.exitStatus() != QProcess::NormalExit)
            *why = "it crashed";
        else if (child.exitCode() == 1)
            *why = "no painted page and start-up record within " + std::to_string(kChildGiveUpMs / 1000) + " s";
        else
            *why = "it exited with code " + std::to_string(child.exitCode());
        return std::nullopt;
    }
    // With launchedAt at 1,000,000,000 ns and a paint at 1,250,000,000 ns, the first page figure
    // is 250 ms.
    const double entry = (parts[1].toLongLong() - launchedAt) / 1e6;
    const double paint = (parts[2].toLongLong() - launchedAt) / 1e6;
    const double record = (parts[3].toLongLong() - launchedAt) / 1e6;
    return Sample { entry, paint, record - paint, record };
}

// This writes the settings, 20 categories of 250 phrases (5,000 in all) and 10 diagram categories
// of 50 diagrams (500) in one transaction, then closes the database so the children open the file
// on their own.
void populate(const QString& appSupport)
{
    zq::db::AppDatabase database(appSupport);
    database
        .transaction([](zq::db::AppDatabase& d) {
            auto& c = d.connection();
            const QStringList kinds { "message", "timer", "chrono", "base", "diagram" };
            for (int i = 0; i < kinds.size(); ++i)
                d.settingsDao.setValue(QStringLiteral("overlayFrame_") + kinds[i],
                    QStringLiteral("%1.0,%2.0,500.0,220.0").arg(100 + 40 * i).arg(100 + 30 * i));
            d.settingsDao.setValue(QStringLiteral("timeMode"), QStringLiteral("chrono"));
            d.settingsDao.setValue(QStringLiteral("libraryMode"), QStringLiteral("diagrams"));
            d.settingsDao.setValue(
                QStringLiteral("sectionCollapsed"), QStringLiteral(R"({"message":true,"time":false})"));
            d.settingsDao.setValue(QStringLiteral("hotkey_hideAll"), QStringLiteral("ctrl+shift+h"));
            for (int cat = 0; cat < 20; ++cat) {
                c.execute(QStringLiteral("INSERT INTO categories (name, sort_order) VALUES (?, ?)"),
                    { QStringLiteral("Category %1").arg(cat), qint64(cat) });
                // The new category's row id becomes the category_id of its phrases; std::get
                // throws if scalar returns some other type.
                const qint64 id = std::get<qint64>(c.scalar(QStringLiteral("SELECT last_insert_rowid()")));
                for (int p = 0; p < 250; ++p)
                    c.execute(QStringLiteral("INSERT INTO phrases (content, category_id, sort_order) VALUES (?, ?, ?)"),
                        { QStringLiteral("Phrase %1 of category %2, long enough to look like a real one")
                                .arg(p)
                                .arg(cat),
                            id, qint64(p) });
            }
            for (int cat = 0; cat < 10; ++cat) {
                c.execute(QStringLiteral("INSERT INTO diagram_categories (name, sort_order) VALUES (?, ?)"),
                    { QStringLiteral("Diagrams %1").arg(cat), qint64(cat) });
                const qint64 id = std::get<qint64>(c.scalar(QStringLiteral("SELECT last_insert_rowid()")));
                for (int g = 0; g < 50; ++g)
                    c.execute(QStringLiteral(
                                  "INSERT INTO diagrams (category_id, title, fen, sort_order) VALUES (?, ?, ?, ?)"),
                        { id, QStringLiteral("Diagram %1").arg(g),
                            QStringLiteral("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR"), qint64(g) });
            }
        })
        .waitForFinished();
    database.close().waitForFinished();
}

void runScenario(benchmark::State& state, const char* name, bool populated)
{
    std::vector<double> pages;
    std::vector<double> records;
    std::vector<double> totals;
    std::vector<double> entries;
    // The populated folder is filled once and shared by all ten runs, while a fresh run gets a new
    // empty folder each time.
    QTemporaryDir shared;
    if (populated)
        populate(shared.path());
    for (auto _ : state) {
        std::optional<QTemporaryDir> fresh;
        QString folder = shared.path();
        if (!populated) {
            fresh.emplace();
            folder = fresh->path();
        } else {
            // Deleting the backups folder makes each populated start the first of its day, so the
            // backup copies the file each time.
            QDir(QDir(folder).filePath(QStringLiteral("backups"))).removeRecursively();
        }
        std::string why;
        const auto sample = launchOnce(folder, &why);
        if (!sample) {
            // The first failed start skips the whole scenario, so no figures are printed for it.
            state.SkipWithError(("the child did not report: " + why).c_str());
            return;
        }
        // With UseManualTime, the benchmark's reported time per iteration is the first-page time,
        // shown in milliseconds.
        state.SetIterationTime(sample->firstPageMs / 1000.0);
        pages.push_back(sample->firstPageMs);
        records.push_back(sample->recordAfterPageMs);
        totals.push_back(sample->recordMs);
        entries.push_back(sample->entryMs);
    }
    const Figures page = summarize(pages);
    const Figures record = summarize(records);
    const Figures total = summarize(totals);
    const Figures entry = summarize(entries);
    // The median and max also go into the benchmark's counters, so they appear in its report.
    state.counters["first_page_median_ms"] = page.median;
    state.counters["first_page_max_ms"] = page.max;
    state.counters["record_after_page_median_ms"] = record.median;
    state.counters["record_after_page_max_ms"] = record.max;
    std::printf("%s database, %zu runs: first painted page median %.1f ms, max %.1f ms (target < 300 ms); "
                "start-up record loaded after it: median %.1f ms, max %.1f ms (target < 150 ms more); "
                "record from launch median %.1f ms, max %.1f ms; process launch to main() (inside the first-page "
                "figure) median %.1f ms, max %.1f ms\n",
        name, pages.size(), page.median, page.max, record.median, record.max, total.median, total.max, entry.median,
        entry.max);
}

void BM_ColdStartFreshDatabase(benchmark::State& state) { runScenario(state, "fresh", false); }
void BM_ColdStartPopulatedDatabase(benchmark::State& state) { runScenario(state, "populated", true); }

} // namespace

// Each scenario runs exactly kRuns iterations, and the time recorded for each is the manual one
// from SetIterationTime.
BENCHMARK(BM_ColdStartFreshDatabase)->Iterations(kRuns)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColdStartPopulatedDatabase)->Iterations(kRuns)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // The timestamp is taken before anything else in main so the entry figure covers only the
    // process launch.
    const qint64 enteredAt = nowNs();
    // The platform is set before any QApplication exists, and the child inherits it through the
    // environment; without a display the offscreen platform is used.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("DISPLAY") ? "offscreen" : "xcb");
    if (argc == 3 && qstrcmp(argv[1], kChildFlag) == 0)
        return runChild(argc, argv, QString::fromLocal8Bit(argv[2]), enteredAt);
    // The parent only needs a QCoreApplication, for applicationFilePath; the widgets run in the
    // children.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
