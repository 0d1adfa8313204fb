// First show as the X server sees it: a fresh main window in a child of this benchmark (the program's own
// start-up, real host, the built sub-window program) is asked for the countdown's overlay and then for the
// board editor, each the first of its kind, and the same child starts the bare Qt window (bare_qt_window)
// through a QProcess as the host starts a sub-window. Each is timed from the call to the MapNotify of its
// titled window and to the first damage after which the window shows more than one colour, read on an X
// connection of the child's own. ZQ_FIRST_SHOW_RUNS sets the number of fresh children (8);
// ZQ_FIRST_SHOW_EXECUTABLE a main program whose sub-window program is measured instead of the built one.
// Run under an X server with a window manager (scripts/bench does).
#include "app/app_startup_provider.h"
#include "app/main_window_program.h"
#include "app/window_entry.h"
#include "core/constants/app_constants.h"
#include "core/database/app_database.h"
#include "core/providers/provider_registry.h"
#include "core/utils/spawn.h"
#include "features/diagrams/presentation/diagram_editor_launcher.h"
#include "features/timer/presentation/timer_notifier.h"

#include "bench_figures.h"
#include "main_window_child.h"
#include "window_pixels.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <poll.h>

// After Qt: Xlib defines macros such as None and Bool.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
// Xlib's Status macro would rename AppStartupProvider::Status.
#undef Status

namespace {

using zq::bench::Clock;
using zq::bench::msSince;
using zq::bench::summarize;

const char* const kChildFlag = "--first-show-child";
const QString kBareTitle = QStringLiteral("Bare Qt window");
constexpr int kReadyWithinMs = 120000;
constexpr int kShowWithinMs = 20000;

QString programPath() { return zq::bench::benchedProgram("ZQ_FIRST_SHOW_EXECUTABLE"); }

using zq::bench::spinUntil;

struct Shown {
    double mappedMs = 0;
    double paintedMs = 0;
};

/// Watches the X server for the windows other clients map: every window made on the root is followed
/// from its creation, so its MapNotify and its damage reach this connection however it is reparented.
class ShowWatch {
public:
    ShowWatch()
        : m_display(XOpenDisplay(nullptr))
    {
        int error = 0;
        if (!m_display || !XDamageQueryExtension(m_display, &m_damageBase, &error))
            return;
        m_netWmName = XInternAtom(m_display, "_NET_WM_NAME", False);
        m_utf8 = XInternAtom(m_display, "UTF8_STRING", False);
        XSelectInput(m_display, DefaultRootWindow(m_display), SubstructureNotifyMask);
        XSync(m_display, False);
        m_ok = true;
    }
    ~ShowWatch()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    bool isOpen() const { return m_ok; }

    /// Spins the event loop until the window titled `title` is mapped and painted; from `from`.
    std::optional<Shown> waitFor(const QString& title, Clock::time_point from)
    {
        const QByteArray wanted = title.toUtf8();
        std::optional<Window> window;
        std::optional<double> mapped;
        Damage damage = 0;
        while (msSince(from) < kShowWithinMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            pollfd fd { ConnectionNumber(m_display), POLLIN, 0 };
            if (!XPending(m_display))
                poll(&fd, 1, 1);
            while (XPending(m_display)) {
                XEvent event;
                XNextEvent(m_display, &event);
                const double at = msSince(from);
                if (event.type == CreateNotify) {
                    XSelectInput(m_display, event.xcreatewindow.window, StructureNotifyMask | PropertyChangeMask);
                } else if (event.type == MapNotify) {
                    m_mapped[event.xmap.window] = at;
                } else if (event.type == UnmapNotify || event.type == DestroyNotify) {
                    m_mapped.erase(event.xany.window);
                } else if (event.type == m_damageBase + XDamageNotify) {
                    const auto* notify = reinterpret_cast<XDamageNotifyEvent*>(&event);
                    if (window && notify->drawable == *window) {
                        XDamageSubtract(m_display, damage, 0, 0);
                        if (!zq::test::WindowPixels::isUniform(m_pixels.grab(*window))) {
                            XDamageDestroy(m_display, damage);
                            return Shown { *mapped, at };
                        }
                    }
                }
                // The title may come before or after the map; the window counts from its map.
                if (!window && (event.type == MapNotify || event.type == PropertyNotify)) {
                    const Window candidate = event.type == MapNotify ? event.xmap.window : event.xproperty.window;
                    const auto map = m_mapped.find(candidate);
                    if (map != m_mapped.end() && titleOf(candidate) == wanted) {
                        window = candidate;
                        mapped = map->second;
                        damage = XDamageCreate(m_display, candidate, XDamageReportNonEmpty);
                        XFlush(m_display);
                    }
                }
            }
        }
        if (damage)
            XDamageDestroy(m_display, damage);
        return std::nullopt;
    }

private:
    QByteArray titleOf(Window window)
    {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        QByteArray title;
        if (XGetWindowProperty(
                m_display, window, m_netWmName, 0, 256, False, m_utf8, &type, &format, &items, &after, &data)
                == Success
            && data) {
            title = QByteArray(reinterpret_cast<const char*>(data), int(items));
            XFree(data);
        }
        return title;
    }

    Display* m_display;
    zq::test::WindowPixels m_pixels;
    int m_damageBase = 0;
    Atom m_netWmName = 0;
    Atom m_utf8 = 0;
    bool m_ok = false;
    std::map<Window, double> m_mapped;
};

int fail(const char* what)
{
    std::fprintf(stderr, "first-show child: %s\n", what);
    return 2;
}

// ---- child: one fresh main window, one first show of each ---------------------------------------------

int runChild(int argc, char** argv, const QString& appSupport)
{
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
        ShowWatch watch;
        if (!watch.isOpen())
            return fail("no X display with the DAMAGE extension");
        // The main window painted and idle before the first call.
        spinUntil([] { return false; }, 1500);

        auto from = Clock::now();
        QProcess bare;
        bare.setProcessChannelMode(QProcess::ForwardedChannels);
        bare.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
        bare.start(QStringLiteral(ZQ_BARE_WINDOW), { kBareTitle });
        const auto bareShown = watch.waitFor(kBareTitle, from);
        bare.kill();
        bare.waitForFinished(5000);
        spinUntil([] { return false; }, 500);

        from = Clock::now();
        zq::spawn(
            registry.get<zq::TimerNotifier>().toggleOverlay(), QStringLiteral("[Bench] "), QStringLiteral("toggle"));
        const auto overlayShown = watch.waitFor(zq::AppConstants::overlayTitle(QStringLiteral("timer")), from);
        spinUntil([] { return false; }, 500);

        from = Clock::now();
        zq::spawn(registry.get<zq::DiagramEditorLauncher>().openEditor(
                      std::nullopt, QStringLiteral("en"), [](nlohmann::ordered_json) {}),
            QStringLiteral("[Bench] "), QStringLiteral("openEditor"));
        const auto editorShown = watch.waitFor(zq::AppConstants::overlayTitle(QStringLiteral("editor")), from);

        if (!bareShown || !overlayShown || !editorShown) {
            code = fail(!bareShown  ? "the bare window never showed"
                    : !overlayShown ? "the overlay never showed"
                                    : "the editor never showed");
        } else {
            std::printf("FIRST_SHOW %.2f %.2f %.2f %.2f %.2f %.2f\n", bareShown->mappedMs, bareShown->paintedMs,
                overlayShown->mappedMs, overlayShown->paintedMs, editorShown->mappedMs, editorShown->paintedMs);
            std::fflush(stdout);
        }
        program.disposeView();
    }
    registry.dispose();
    return code;
}

// ---- parent ---------------------------------------------------------------------------------------------

int runParent()
{
    const int runs
        = qEnvironmentVariableIsSet("ZQ_FIRST_SHOW_RUNS") ? qEnvironmentVariableIntValue("ZQ_FIRST_SHOW_RUNS") : 8;
    std::vector<double> figures[6];
    for (int run = 0; run < runs; ++run) {
        QTemporaryDir home;
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), { QString::fromLatin1(kChildFlag), home.path() });
        if (!child.waitForFinished(kReadyWithinMs + 3 * kShowWithinMs + 30000)) {
            child.kill();
            child.waitForFinished(5000);
            std::printf("  run %d: no figures (the child hung)\n", run + 1);
            continue;
        }
        const QList<QByteArray> parts = child.readAllStandardOutput().trimmed().split(' ');
        if (parts.size() != 7 || parts[0] != "FIRST_SHOW") {
            std::printf("  run %d: no figures (exit code %d)\n", run + 1, child.exitCode());
            continue;
        }
        for (int i = 0; i < 6; ++i)
            figures[i].push_back(parts[i + 1].toDouble());
    }
    if (figures[0].empty())
        return 1;
    double m[6];
    for (int i = 0; i < 6; ++i)
        m[i] = summarize(figures[i]).median;
    std::printf("First show, call to mapped / painted, medians of %zu fresh main windows:\n", figures[0].size());
    std::printf("  bare Qt window process:  %6.1f / %6.1f ms\n", m[0], m[1]);
    std::printf("  countdown overlay:       %6.1f / %6.1f ms  (%.2f / %.2f x bare; goal <= 1.5 x, painted < 300 ms)\n",
        m[2], m[3], m[2] / m[0], m[3] / m[1]);
    std::printf("  board editor:            %6.1f / %6.1f ms  (%.2f / %.2f x bare; goal <= 1.2 x)\n", m[4], m[5],
        m[4] / m[0], m[5] / m[1]);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    if (argc == 3 && qstrcmp(argv[1], kChildFlag) == 0)
        return runChild(argc, argv, QString::fromLocal8Bit(argv[2]));
    QCoreApplication app(argc, argv);
    return runParent();
}
