// What the program costs while it sits there: CPU time (utime + stime from /proc/<pid>/stat) and VmRSS of the
// main window's process and of every process under it, over a quiet window of 60 s (ZQ_REST_SECONDS sets
// another length). The first scenario runs the built program itself on a fresh profile, untouched. The others
// run a child of this benchmark that starts the main window as the program's entry does, with the built
// program as its overlays and editor; the child brings up its scenario through the same notifiers the
// Display and Library tabs drive, prints READY and from then on only runs its event loop. The bare Qt
// references (bare_qt_window) run in the same run, each as its own scenario, and the table at the end sets
// each figure beside its reference. Each scenario runs twice; the figures are the medians. ZQ_REST_ONLY=<n>
// runs scenario n alone (scenarios need no shared state, so separate X servers can run them side by side).
// Run under an X server with a window manager (scripts/bench does).
#include "app/app_startup_provider.h"
#include "app/main_window_program.h"
#include "app/window_entry.h"
#include "core/database/app_database.h"
#include "core/database/connection.h"
#include "core/database/tables/diagrams_table.h"
#include "core/providers/provider_registry.h"
#include "core/utils/spawn.h"
#include "features/chrono/presentation/chrono_notifier.h"
#include "features/diagrams/presentation/diagram_editor_launcher.h"
#include "features/diagrams/presentation/diagram_notifier.h"
#include "features/knowledge_base/presentation/base_overlay_notifier.h"
#include "features/knowledge_base/presentation/knowledge_base_notifier.h"
#include "features/message/presentation/message_notifier.h"
#include "features/timer/presentation/time_mode_notifier.h"
#include "features/timer/presentation/timer_notifier.h"

#include "bench_figures.h"
#include "main_window_child.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

using zq::bench::summarize;

// main() takes the child path only when this flag is argv[1] and exactly three arguments follow
// the program name: the flag, the data folder and the scenario index.
const char* const kChildFlag = "--resting-cost-child";
// Runs per scenario. A run that fails stops its scenario, so fewer runs may feed the medians.
constexpr int kRuns = 2;
// Limit for the child's start-up record. The parent waits 10 s more for READY, because the child
// also needs time to reach that point.
constexpr int kReadyWithinMs = 120000;

// ZQ_REST_EXECUTABLE, when set, picks the program measured. This covers both the directly launched
// program and the overlays and editor the driven child starts.
QString programPath() { return zq::bench::benchedProgram("ZQ_REST_EXECUTABLE"); }

// ---- what one scenario brings up ---------------------------------------------------------------------

struct Scenario {
    // name and goal are only printed in the report. No goal is checked against the figures.
    const char* name;
    const char* goal;
    bool builtProgram = false; // the program itself, nothing driven
    const char* bare = nullptr; // the arguments of a bare Qt reference instead of the program
    bool countdown = false;
    bool hideCountdown = false; // its overlay hidden again by switching the time panel to the stopwatch
    bool message = false;
    bool chrono = false;
    bool diagramAndBase = false;
    bool editor = false;
};

// Indices into kScenarios. They must follow the table's order, because printTable looks medians up
// by these values and ZQ_REST_ONLY and the child's argument use the same numbers.
enum ScenarioIndex {
    atRestBuilt,
    atRestDriven,
    countdownShown,
    threeOverlays,
    everything,
    countdownHidden,
    barePoll,
    bareNoPoll,
    barePair,
};

// Each entry sets only the flags it needs; the others keep their defaults. A bare entry replaces
// the program, and its string is split on spaces into the reference program's arguments.
const Scenario kScenarios[] = {
    { .name = "at rest, the built program's main window only",
        .goal = "< 0.05 % on a quiet machine",
        .builtProgram = true },
    { .name = "at rest, main window only (driven child)", .goal = "< 0.05 %" },
    { .name = "countdown running + its overlay", .goal = "<= 1.1 x the bare pair", .countdown = true },
    { .name = "countdown + stopwatch and message overlays",
        .goal = "-",
        .countdown = true,
        .message = true,
        .chrono = true },
    { .name = "all five overlays + editor, countdown running",
        .goal = "< 0.5 %",
        .countdown = true,
        .message = true,
        .chrono = true,
        .diagramAndBase = true,
        .editor = true },
    { .name = "countdown running, its overlay hidden by switching to the stopwatch",
        .goal = "timer overlay 0.00 %",
        .countdown = true,
        .hideCountdown = true },
    { .name = "bare Qt: a window with a 50 ms key-state poll", .goal = "-", .bare = "--main --poll" },
    { .name = "bare Qt: a window, no poll", .goal = "-", .bare = "--main" },
    { .name = "bare Qt pair: a window with a 1 Hz clock and an overlay it repaints, no poll",
        .goal = "-",
        .bare = "--main --clock --pair" },
};

// ---- child: the main window, brought to the scenario ---------------------------------------------------

using zq::bench::spinUntil;

// Keeps trying for up to 60 s, waiting 3 s after each attempt. It toggles only while the overlay
// is hidden, so a show from an earlier toggle that lands late is not toggled off again.
template <typename Notifier> bool showOverlay(Notifier& notifier)
{
    return spinUntil(
        [&] {
            if (!notifier.isOverlayVisible())
                zq::spawn(notifier.toggleOverlay(), QStringLiteral("[Bench] "), QStringLiteral("toggle"));
            return spinUntil([&] { return notifier.isOverlayVisible(); }, 3000);
        },
        60000);
}

// The message reaches the parent's stderr because the parent forwards that channel. The parent
// then sees the child end without READY.
int fail(const char* what)
{
    std::fprintf(stderr, "resting-cost child: %s\n", what);
    return 2;
}

// Brings the main window to the given scenario, then idles. The program lives in an inner scope so
// that it is destroyed before registry.dispose() runs.
int runChild(int argc, char** argv, const QString& appSupport, int scenarioIndex)
{
    const Scenario& scenario = kScenarios[scenarioIndex];
    // Called before QApplication is constructed, since an event dispatcher is chosen when the
    // application object is created.
    zq::preferQtEventDispatcher();
    QApplication app(argc, argv);
    zq::bench::prepareMainWindowProcess(appSupport);

    zq::ProviderRegistry registry;
    zq::bench::useDataFolder(registry, appSupport);
    int code = 0;
    {
        zq::MainWindowProgram program(registry);
        if (!zq::bench::startMainWindow(registry, program, programPath(), kReadyWithinMs))
            return fail("the start-up record never loaded");
        if (scenario.message) {
            auto& message = registry.get<zq::MessageNotifier>();
            // The text is set before the overlay is shown, so the overlay comes up with it.
            message.updateText(QStringLiteral("Тур 5 — Start 19:00"));
            if (!showOverlay(message))
                return fail("the message overlay did not show");
        }
        if (scenario.countdown) {
            auto& mode = registry.get<zq::TimeModeNotifier>();
            // The countdown overlay belongs to timer mode, so the mode is switched before the
            // timer is set to 30 * 60 = 1800 and started.
            mode.setMode(zq::TimeMode::timer);
            auto& timer = registry.get<zq::TimerNotifier>();
            timer.setDuration(30 * 60);
            timer.start();
            if (!showOverlay(timer))
                return fail("the countdown overlay did not show");
            if (scenario.hideCountdown) {
                // Switching to the stopwatch mode is expected to hide the countdown overlay while
                // the countdown keeps running. That hidden overlay is what the scenario measures.
                mode.setMode(zq::TimeMode::chrono);
                if (!spinUntil([&] { return !timer.isOverlayVisible(); }, 20000))
                    return fail("the countdown overlay did not hide");
            }
        }
        if (scenario.chrono && !showOverlay(registry.get<zq::ChronoNotifier>()))
            return fail("the stopwatch overlay did not show");
        if (scenario.diagramAndBase) {
            auto& diagrams = registry.get<zq::DiagramNotifier>();
            zq::db::Diagram diagram;
            diagram.id = 1;
            diagram.categoryId = 1;
            diagram.title = QStringLiteral("Diagram");
            diagram.fen = QStringLiteral("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR");
            diagrams.selectDiagram(diagram);
            if (!showOverlay(diagrams))
                return fail("the diagram overlay did not show");
            // The base overlay shows a selected card: the first player a search finds, once the shipped
            // knowledge base is imported.
            auto& kb = registry.get<zq::KnowledgeBaseNotifier>();
            // Returns the id of the first player among the current search results, skipping
            // results of other kinds; nullopt when there is none.
            const auto firstPlayer = [&kb]() -> std::optional<QString> {
                for (const auto& result : kb.state().searchResults)
                    if (const auto* player = std::get_if<zq::PlayerResult>(&result))
                        return player->player.playerId;
                return std::nullopt;
            };
            // The search is repeated every 2 s for up to 60 s, because it finds nothing until the
            // knowledge base import has finished. Each round starts a new search.
            if (!spinUntil(
                    [&] {
                        zq::spawn(
                            kb.search(QStringLiteral("an")), QStringLiteral("[Bench] "), QStringLiteral("search"));
                        return spinUntil([&] { return firstPlayer().has_value(); }, 2000);
                    },
                    60000))
                return fail("no player was found for the base overlay");
            // firstPlayer() is evaluated again here, just after the wait above saw it return a
            // player.
            zq::spawn(kb.selectPlayer(*firstPlayer()), QStringLiteral("[Bench] "), QStringLiteral("selectPlayer"));
            if (!spinUntil([&] { return kb.state().selectedPlayer.has_value(); }, 20000))
                return fail("the player was not selected");
            if (!showOverlay(registry.get<zq::BaseOverlayNotifier>()))
                return fail("the base overlay did not show");
        }
        if (scenario.editor) {
            // The editor is started without waiting for it, and its result callback does nothing.
            // The 3 s pause below is all the time it gets before READY.
            zq::spawn(registry.get<zq::DiagramEditorLauncher>().openEditor(
                          std::nullopt, QStringLiteral("en"), [](nlohmann::ordered_json) {}),
                QStringLiteral("[Bench] "), QStringLiteral("openEditor"));
        }
        // Let the windows finish mapping and painting before the quiet window starts.
        spinUntil([] { return false; }, 3000);
        // stdout is a pipe here, so it is block-buffered. Without the flush, the parent would not
        // see READY until the child exits.
        std::printf("READY\n");
        std::fflush(stdout);
        // Runs until the parent terminates the process after the measurement.
        code = QApplication::exec();
        program.disposeView();
    }
    registry.dispose();
    return code;
}

// ---- parent: /proc of the process tree -------------------------------------------------------------------

struct ProcSample {
    // Clock ticks from /proc/<pid>/stat; runOnce converts them to seconds with
    // sysconf(_SC_CLK_TCK).
    qint64 ticks = 0; // utime + stime
    double rssMb = 0;
    double pssMb = 0; // shared pages split among the processes sharing them
    QString role;
};

// Returns an empty array when the file cannot be opened, for example after the process has exited.
// Callers treat that as having no data.
QByteArray readProc(qint64 pid, const char* file)
{
    QFile f(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(file)));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Returns the parent pid and utime + stime. The split starts after the last ')', because comm may
// itself contain spaces or parentheses. close + 2 skips the ") " that follows it.
std::optional<std::pair<qint64, qint64>> parentAndTicks(qint64 pid)
{
    const QByteArray stat = readProc(pid, "stat");
    const int close = stat.lastIndexOf(')');
    if (close < 0)
        return std::nullopt;
    // After "pid (comm)": state(3) ppid(4) ... utime(14) stime(15).
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    // fields[0] is field 3, so field 15 (stime) sits at index 12, which needs at least 13 entries.
    if (fields.size() < 13)
        return std::nullopt;
    // fields[1] is ppid (field 4); fields[11] and fields[12] are utime and stime.
    return std::make_pair(fields[1].toLongLong(), fields[11].toLongLong() + fields[12].toLongLong());
}

// Values are read in kB and returned in MB. It returns 0 when the file or the field is missing, so
// a process without smaps_rollup adds nothing to Pss.
double megabytesOf(qint64 pid, const char* file, const char* field)
{
    for (const QByteArray& line : readProc(pid, file).split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

// A sub-window is recognised by multi_window as its second argument. Its role is the type in the
// start text (argument 3), for example {"type":"timer",...} gives timer; the 8 skips the
// characters "type":" that precede the value. Any other process is named by its argv[0].
QString roleOf(qint64 pid, qint64 root)
{
    if (pid == root)
        return QStringLiteral("main");
    // cmdline separates arguments with NUL bytes, so splitting on '\0' recovers them.
    const QList<QByteArray> args = readProc(pid, "cmdline").split('\0');
    if (args.size() > 3 && args[1] == "multi_window") {
        const QByteArray start = args[3];
        const int at = start.indexOf("\"type\":\"");
        if (at >= 0) {
            const int from = at + 8;
            return QString::fromUtf8(start.mid(from, start.indexOf('"', from) - from));
        }
        return QStringLiteral("window");
    }
    return QString::fromUtf8(args.value(0));
}

/// `root` and every process below it.
std::map<qint64, ProcSample> sampleTree(qint64 root)
{
    std::map<qint64, qint64> parents;
    std::map<qint64, qint64> ticks;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool ok = false;
        const qint64 pid = entry.toLongLong(&ok);
        if (!ok)
            continue;
        if (const auto pt = parentAndTicks(pid)) {
            parents[pid] = pt->first;
            ticks[pid] = pt->second;
        }
    }
    std::map<qint64, ProcSample> tree;
    for (const auto& [pid, parent] : parents) {
        qint64 up = pid;
        while (up > 1 && up != root)
            up = parents.count(up) ? parents[up] : 0;
        // root itself passes, because its own walk stops at once.
        if (up == root)
            tree[pid] = ProcSample { ticks[pid], megabytesOf(pid, "status", "VmRSS:"),
                megabytesOf(pid, "smaps_rollup", "Pss:"), roleOf(pid, root) };
    }
    return tree;
}

struct RunFigures {
    // Percent of one core, summed over processes, so the total can exceed 100 with several busy
    // processes.
    double cpuAll = 0; // percent of one core
    double cpuMain = 0;
    double rssAll = 0;
    double rssMain = 0;
    double pssAll = 0;
    std::map<QString, double> cpuByRole;
    std::map<QString, double> rssByRole;
};

// Two ways to start. The built program or a bare reference is launched directly on a fresh profile
// and given 8 s to start up. A driven child is this executable rerun with kChildFlag, and it is
// awaited until it prints READY. Then the process tree is sampled before and after seconds of
// quiet.
std::optional<RunFigures> runOnce(int scenarioIndex, int seconds, std::string* why)
{
    const Scenario& scenario = kScenarios[scenarioIndex];
    QTemporaryDir home;
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (scenario.builtProgram || scenario.bare) {
        // A fresh profile: its own data folder, nothing else of the user's.
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        child.setProcessEnvironment(env);
        if (scenario.bare)
            child.start(QStringLiteral(ZQ_BARE_WINDOW), QString::fromLatin1(scenario.bare).split(QLatin1Char(' ')));
        else
            child.start(programPath(), {});
        // The built program says nothing when it is up: give it the start-up a user would wait for.
        if (!child.waitForStarted(10000)) {
            *why = "the program did not start";
            return std::nullopt;
        }
        // waitForFinished(200) works as a pause that ends early if the program exits. The check
        // after this block catches that exit.
        QDeadlineTimer settle(8000);
        while (!settle.hasExpired() && child.state() == QProcess::Running)
            child.waitForFinished(200);
    } else {
        child.start(QCoreApplication::applicationFilePath(),
            { QString::fromLatin1(kChildFlag), home.path(), QString::number(scenarioIndex) });
        QDeadlineTimer ready(kReadyWithinMs + 10000);
        child.waitForStarted(10000);
        QByteArray said;
        // Output is accumulated, because READY may arrive split across reads.
        while (!(said += child.readAllStandardOutput()).contains("READY")) {
            if (ready.hasExpired() || child.state() != QProcess::Running) {
                *why = "the child never reported READY";
                child.kill();
                child.waitForFinished(5000);
                return std::nullopt;
            }
            child.waitForReadyRead(200);
        }
    }
    if (child.state() != QProcess::Running) {
        *why = "the program exited";
        return std::nullopt;
    }
    const qint64 root = child.processId();
    const auto before = sampleTree(root);
    // The measured window; the child stays quiet. One that ends within it has no figures.
    if (child.waitForFinished(seconds * 1000)) {
        *why = "the program exited during the measured window";
        return std::nullopt;
    }
    const auto after = sampleTree(root);
    // terminate first, then kill if the program is still running after 10 s.
    child.terminate();
    if (!child.waitForFinished(10000)) {
        child.kill();
        child.waitForFinished(5000);
    }

    const double tick = double(sysconf(_SC_CLK_TCK));
    RunFigures figures;
    // Only processes present in both samples count. One that started or exited during the window
    // has no tick delta and is skipped.
    for (const auto& [pid, end] : after) {
        const auto start = before.find(pid);
        if (start == before.end())
            continue;
        // Percent of one core over the window. For example, 3 ticks at 100 ticks per second over
        // 60 s give 3 / 100 / 60 * 100 = 0.05 %. Memory is taken from the end sample only.
        const double cpu = (end.ticks - start->second.ticks) / tick / seconds * 100.0;
        figures.cpuAll += cpu;
        figures.rssAll += end.rssMb;
        figures.pssAll += end.pssMb;
        figures.cpuByRole[end.role] += cpu;
        figures.rssByRole[end.role] += end.rssMb;
        if (pid == root) {
            figures.cpuMain = cpu;
            figures.rssMain = end.rssMb;
        }
    }
    return figures;
}

/// The figures side by side with their bare references, where both ran.
void printTable(const std::map<int, RunFigures>& medians)
{
    // Looks up the median total CPU of scenario i; nullopt when that scenario did not run or
    // failed, for example under ZQ_REST_ONLY.
    const auto cpu = [&](int i) -> std::optional<double> {
        const auto it = medians.find(i);
        return it == medians.end() ? std::nullopt : std::optional<double>(it->second.cpuAll);
    };
    // Shows a dash when either figure is missing or the divisor is 0. Otherwise it gives two
    // decimals, so 0.040 against 0.020 prints 2.00.
    const auto ratio = [](std::optional<double> a, std::optional<double> b) {
        return a && b && *b > 0 ? QString::number(*a / *b, 'f', 2) : QStringLiteral("-");
    };
    const auto text = [](std::optional<double> v) {
        return v ? QString::number(*v, 'f', 3) + QStringLiteral(" %") : QStringLiteral("-");
    };
    std::printf("\n| figure | Zelqorin | bare Qt program, same run | ratio | goal |\n|---|---|---|---|---|\n");
    std::printf("| CPU at rest, main window only | %s | 50 ms key-state poll: %s; no poll: %s | %s (%s to no poll) "
                "| under 0.05 %% on a quiet machine |\n",
        qPrintable(text(cpu(atRestBuilt))), qPrintable(text(cpu(barePoll))), qPrintable(text(cpu(bareNoPoll))),
        qPrintable(ratio(cpu(atRestBuilt), cpu(barePoll))), qPrintable(ratio(cpu(atRestBuilt), cpu(bareNoPoll))));
    std::optional<double> overlay;
    // timer is the role roleOf takes from the start text of the countdown's overlay process.
    if (const auto it = medians.find(countdownShown); it != medians.end() && it->second.cpuByRole.count("timer"))
        overlay = it->second.cpuByRole.at("timer");
    std::printf("| CPU, countdown running + its overlay | %s (overlay %s) | pair with a 1 Hz clock, no poll: %s | %s "
                "| <= 1.1 x |\n",
        qPrintable(text(cpu(countdownShown))), qPrintable(text(overlay)), qPrintable(text(cpu(barePair))),
        qPrintable(ratio(cpu(countdownShown), cpu(barePair))));
    std::optional<double> hidden;
    if (const auto it = medians.find(countdownHidden); it != medians.end() && it->second.cpuByRole.count("timer"))
        hidden = it->second.cpuByRole.at("timer");
    std::printf("| CPU of the countdown's overlay, hidden by switching to the stopwatch | %s (all %s) | - | - "
                "| 0.00 %% |\n",
        qPrintable(text(hidden)), qPrintable(text(cpu(countdownHidden))));
    std::printf("First show and editor open: bench/first_show_bench (bench/resting_table runs both).\n");
}

// Runs every scenario, or only the one in ZQ_REST_ONLY, kRuns times each. It prints medians per
// scenario and per role, then the comparison table. The exit code is 1 if any scenario had a
// failed run.
int runParent()
{
    const int seconds
        = qEnvironmentVariableIsSet("ZQ_REST_SECONDS") ? qEnvironmentVariableIntValue("ZQ_REST_SECONDS") : 60;
    const QByteArray only = qgetenv("ZQ_REST_ONLY"); // a scenario number, to run one alone
    std::printf(
        "Resting cost over %d s per run, %d runs per scenario, medians (CPU in %% of one core)\n", seconds, kRuns);
    int failures = 0;
    std::map<int, RunFigures> medians;
    for (int i = 0; i < int(std::size(kScenarios)); ++i) {
        // QByteArray::toInt reads a value that is not a number as 0, which selects scenario 0.
        if (!only.isEmpty() && only.toInt() != i)
            continue;
        std::vector<double> all, main, rssAll, rssMain, pssAll;
        std::map<QString, std::vector<double>> roleCpu, roleRss;
        for (int run = 0; run < kRuns; ++run) {
            std::string why;
            const auto figures = runOnce(i, seconds, &why);
            if (!figures) {
                std::printf("  [%d] %s: no figures: %s\n", i, kScenarios[i].name, why.c_str());
                ++failures;
                // The remaining runs of this scenario are skipped. If an earlier run succeeded,
                // the scenario is still reported from that run alone.
                break;
            }
            all.push_back(figures->cpuAll);
            main.push_back(figures->cpuMain);
            rssAll.push_back(figures->rssAll);
            rssMain.push_back(figures->rssMain);
            pssAll.push_back(figures->pssAll);
            for (const auto& [role, cpu] : figures->cpuByRole)
                roleCpu[role].push_back(cpu);
            for (const auto& [role, rss] : figures->rssByRole)
                roleRss[role].push_back(rss);
        }
        if (all.empty())
            continue;
        // Only the fields printTable reads are filled in here. The memory medians are printed
        // below instead.
        RunFigures& m = medians[i];
        m.cpuAll = summarize(all).median;
        m.cpuMain = summarize(main).median;
        for (const auto& [role, cpus] : roleCpu)
            m.cpuByRole[role] = summarize(cpus).median;
        std::printf("  [%d] %s: CPU all %.3f %% (goal %s; runs", i, kScenarios[i].name, summarize(all).median,
            kScenarios[i].goal);
        for (double v : all)
            std::printf(" %.3f", v);
        std::printf("), main %.3f %%; VmRSS all %.1f MB, main %.1f MB; Pss all %.1f MB\n", summarize(main).median,
            summarize(rssAll).median, summarize(rssMain).median, summarize(pssAll).median);
        for (const auto& [role, cpus] : roleCpu)
            std::printf("      %-8s CPU %.3f %%  VmRSS %.1f MB\n", qPrintable(role), summarize(cpus).median,
                summarize(roleRss[role]).median);
    }
    std::printf("Goals: idle overlay process VmRSS < 28 MB; main + five overlays + editor < 200 MB in all\n");
    printTable(medians);
    return failures ? 1 : 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Both the parent and the driven child default to the X11 platform, since the child creates
    // real windows.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    // This check comes before any application object is created, because runChild builds its own
    // QApplication and a process can hold only one.
    if (argc == 4 && qstrcmp(argv[1], kChildFlag) == 0)
        return runChild(argc, argv, QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt());
    // The parent only starts processes and reads /proc, so it needs no GUI application.
    QCoreApplication app(argc, argv);
    return runParent();
}
