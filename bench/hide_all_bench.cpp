// Hide-all seen from outside: the built program runs as a new user on this X display, its message and countdown
// overlays are shown from its Display tab, and each press of Ctrl+Shift+Q sent through XTest is timed from the
// Q key going down to both overlay windows unmapped (their UnmapNotify events on a connection of our own).
// Between two timed presses an untimed one brings the overlays back. Presses go at most every 500 ms and 150 ms
// after the keys of the last were let go, as a user taps; a press that hides nothing within 5 s counts as
// dropped (the program's log is printed then), an untimed one that brings nothing back within 3 s as lost.
// The Wine variant runs the Windows build's folder (build/windows/package/zelqorin, or ZQ_WINDOWS_FOLDER) on a
// fresh Wine profile; it is skipped when that folder is missing. ZQ_HIDE_ALL_PRESSES sets the timed presses (20).
//
// The reconnection cases time a press while the message overlay is away: before each press its process is
// stopped (SIGSTOP) and its connection to the host cut from outside, as a broken connection would be (on Linux
// by shutting the socket down through a copy of its descriptor, under Wine by closing its pipe handle with
// the Windows build's zq_connection_cut.exe), so the host keeps its window for the grace period and holds
// its calls. The press is timed from the Q key going down to the connected countdown overlay unmapped; the
// message overlay is let go on once that happened or 3 s after the press, whichever comes first, and must
// then be hidden too (its held call, delivered once it is back). A press whose countdown overlay went only
// after the message overlay was let go on counts as one that waited for the absent overlay.
// The churn case times the presses while a stranger of our user holds 1,000 connections to the host that never say
// hello, each sending 1 to 3 bytes of a frame's length and opened again as soon as the host closes it; it gives the
// 95th percentile too, and the share of a core the main process used meanwhile.
// Run under an X server with a window manager (scripts/bench does).
#include "core/constants/app_constants.h"

#include "bench_figures.h"
#include "fake_input.h"
#include "new_user_environment.h"
#include "stopped_process.h"
#include "stranger_churn.h"
#include "window_pixels.h"
#include "wine_profile.h"
#include "x11_test_display.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <sys/select.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

// After Qt: Xlib defines macros such as None and Bool.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kDefaultPresses = 20;
constexpr auto kPressSpacing = 500ms;
// A press is held until its overlays changed, at most this long: longer, the X server repeats the key, and under
// Wine a held key that repeats reads as pressed again. Then it is let go of this long before the next, as a user's
// fingers are: the Windows build reads the keys every 50 ms, and a release and press between two readings are
// never seen.
constexpr auto kLongestHold = 400ms;
constexpr auto kReleaseGap = 150ms;
constexpr auto kHideDeadline = 5s;
// The reconnection cases: how long the message overlay stays away after the press at most (under the host's
// 5 s grace period), and how long the countdown overlay may take after it came back.
constexpr auto kAbsence = 3s;
constexpr auto kAfterReturn = 8s;
constexpr auto kReturnDeadline = 15s;
const QString kGraceLine = QStringLiteral(" may connect again within ");
const QString kBackLine = QStringLiteral(" connected again");

const QString kMainTitle = QStringLiteral("Zelqorin");
const QString kMessageText = QStringLiteral("Hide all");
// Places in the 440 x 720 main window: the message field and the message card's eye button. The time card's
// eye sits at the right of its own header, in the same column, lower down; it is found by its pixels.
const QPoint kMessageField(220, 240);
const QPoint kMessageEye(413, 134);
const QRect kMessageFieldText(16, 176, 400, 40);
constexpr int kIconHalf = 10;

double msBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

/// Mean grey difference of two images of one size.
double meanDifference(const QImage& a, const QImage& b)
{
    long long sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            sum += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y)));
    return double(sum) / std::max(1, a.width() * a.height());
}

/// The first place below `eye` in its column that shows the same icon as `eye`, none when there is none.
std::optional<QPoint> sameIconBelow(const QImage& window, const QPoint& eye)
{
    const QSize size(2 * kIconHalf + 1, 2 * kIconHalf + 1);
    const QImage icon = window.copy(QRect(eye - QPoint(kIconHalf, kIconHalf), size));
    for (int y = eye.y() + 2 * kIconHalf + 4; y + kIconHalf < window.height(); ++y) {
        const QPoint at(eye.x(), y);
        if (meanDifference(icon, window.copy(QRect(at - QPoint(kIconHalf, kIconHalf), size))) < 4)
            return at;
    }
    return std::nullopt;
}

bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds deadline)
{
    const auto end = Clock::now() + deadline;
    while (!done()) {
        if (Clock::now() >= end)
            return done();
        QThread::msleep(2);
    }
    return true;
}

/// As waitFor, handling this process's events meanwhile (a program's output is read through them).
bool waitHandlingEvents(const std::function<bool()>& done, std::chrono::milliseconds deadline)
{
    return waitFor(
        [&] {
            QCoreApplication::processEvents();
            return done();
        },
        deadline);
}

/// Shuts down, through a copy of its descriptor, every socket of process `pid` whose peer is process `peer`:
/// the connection ends at both sides as when the system cuts it. False when there was none.
bool shutDownSocketsTo(qint64 pid, qint64 peer)
{
    const int process = int(syscall(SYS_pidfd_open, pid_t(pid), 0));
    if (process < 0)
        return false;
    bool cut = false;
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QString& entry : fds.entryList(QDir::Files | QDir::System)) {
        if (!QFile::symLinkTarget(fds.filePath(entry)).contains(QLatin1String("socket:")))
            continue;
        const int copy = int(syscall(SYS_pidfd_getfd, process, entry.toInt(), 0));
        if (copy < 0)
            continue;
        ucred credentials {};
        socklen_t length = sizeof(credentials);
        if (getsockopt(copy, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 && credentials.pid == peer) {
            shutdown(copy, SHUT_RDWR);
            cut = true;
        }
        close(copy);
    }
    close(process);
    return cut;
}

/// The program measured, started in its own session and ended with it.
class Session {
public:
    virtual ~Session() = default;
    /// False with the reason in `error`.
    virtual bool start(QString& error) = 0;
    /// Wine takes the keys its own windows receive into its key state: the keyboard focus must be on one.
    virtual bool needsFocus() const = 0;
    virtual QString log() const { return {}; }
    /// Cuts the connection of the stopped sub-window process `pid` (the window titled `title`) to the host;
    /// false with the reason in `error`.
    virtual bool cutConnection(qint64 pid, const QString& title, QString& error) = 0;
};

class LinuxSession final : public Session {
public:
    ~LinuxSession() override
    {
        m_program.terminate();
        if (!m_program.waitForFinished(10000)) {
            m_program.kill();
            m_program.waitForFinished(5000);
        }
    }
    bool start(QString& error) override
    {
        if (!m_root.isValid()) {
            error = QStringLiteral("no temporary folder");
            return false;
        }
        m_program.setProcessEnvironment(zq::test::newUserEnvironment(m_root.path()));
        m_program.setStandardErrorFile(logPath());
        m_program.start(QStringLiteral(ZQ_EXECUTABLE), {});
        return true;
    }
    bool needsFocus() const override { return false; }
    QString log() const override
    {
        QFile file(logPath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    bool cutConnection(qint64 pid, const QString&, QString& error) override
    {
        if (shutDownSocketsTo(pid, m_program.processId()))
            return true;
        error = QStringLiteral("no connection of process %1 to the host was found").arg(pid);
        return false;
    }

    qint64 processId() const { return m_program.processId(); }
    /// The host's socket, somewhere below the program's runtime folder; empty while there is none.
    QString hostSocket() const
    {
        QDirIterator it(m_root.path(), QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
            QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            struct stat info { };
            if (::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISSOCK(info.st_mode))
                return path;
        }
        return {};
    }

private:
    QString logPath() const { return m_root.filePath(QStringLiteral("program.log")); }

    QTemporaryDir m_root;
    QProcess m_program;
};

QString wineProgram(const char* variable, const QStringList& names)
{
    const QString chosen = qEnvironmentVariable(variable);
    if (!chosen.isEmpty())
        return chosen;
    for (const QString& name : names) {
        QString found = QStandardPaths::findExecutable(name, { QStringLiteral("/usr/lib/wine") });
        if (found.isEmpty())
            found = QStandardPaths::findExecutable(name);
        if (!found.isEmpty())
            return found;
    }
    return {};
}

class WineSession final : public Session {
public:
    explicit WineSession(QString folder)
        : m_folder(std::move(folder))
        , m_profile(wineProgram("ZQ_WINE64", { QStringLiteral("wine64") }),
              wineProgram("ZQ_WINESERVER", { QStringLiteral("wineserver64"), QStringLiteral("wineserver") }))
    {
    }
    bool start(QString& error) override
    {
        if (m_profile.wine().isEmpty() || m_profile.server().isEmpty()) {
            error = QStringLiteral("no wine64 or wineserver");
            return false;
        }
        if (!m_profile.boot(error))
            return false;
        m_profile.startProgram(m_folder);
        return true;
    }
    bool needsFocus() const override { return true; }
    QString log() const override { return m_profile.log(); }
    bool cutConnection(qint64, const QString& title, QString& error) override
    {
        QProcess cut;
        QProcessEnvironment environment = m_profile.environment();
        // Wine reads the command line in the locale's encoding; the title is not ASCII.
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        cut.setProcessEnvironment(environment);
        cut.setProcessChannelMode(QProcess::MergedChannels);
        cut.start(m_profile.wine(), { QStringLiteral(ZQ_CONNECTION_CUT), title });
        if (cut.waitForFinished(60000) && cut.exitStatus() == QProcess::NormalExit && cut.exitCode() == 0)
            return true;
        error = QStringLiteral("zq_connection_cut: ") + QString::fromLocal8Bit(cut.readAll());
        return false;
    }

private:
    QString m_folder;
    zq::test::WineProfile m_profile;
};

/// Watches the program's windows on a connection of its own: finds them by title, follows their map state.
class WindowWatch {
public:
    WindowWatch()
        : m_display(XOpenDisplay(nullptr))
    {
    }
    ~WindowWatch()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    WindowWatch(const WindowWatch&) = delete;
    WindowWatch& operator=(const WindowWatch&) = delete;

    bool isOpen() const { return m_display != nullptr; }

    /// The viewable window with exactly this title, 0 when none.
    unsigned long viewable(const QString& title) { return zq::test::X11TestDisplay::findViewable(m_display, title); }

    QPoint origin(unsigned long window)
    {
        int x = 0;
        int y = 0;
        Window child = 0;
        XTranslateCoordinates(m_display, window, DefaultRootWindow(m_display), 0, 0, &x, &y, &child);
        return { x, y };
    }

    /// Starts following the windows' structure events; events from before are dropped.
    void follow(const std::vector<unsigned long>& windows)
    {
        for (const unsigned long window : windows)
            XSelectInput(m_display, window, StructureNotifyMask);
        XSync(m_display, False);
        while (XPending(m_display) > 0) {
            XEvent event;
            XNextEvent(m_display, &event);
        }
    }

    /// Reads events until every window was unmapped (or destroyed); the moment each went, none at the deadline.
    std::optional<std::vector<Clock::time_point>> waitUnmapped(
        const std::vector<unsigned long>& windows, std::chrono::milliseconds deadline)
    {
        std::set<unsigned long> left(windows.begin(), windows.end());
        std::vector<Clock::time_point> gone;
        const auto end = Clock::now() + deadline;
        while (!left.empty()) {
            while (XPending(m_display) > 0 && !left.empty()) {
                XEvent event;
                XNextEvent(m_display, &event);
                const auto now = Clock::now();
                unsigned long window = 0;
                if (event.type == UnmapNotify)
                    window = event.xunmap.window;
                else if (event.type == DestroyNotify)
                    window = event.xdestroywindow.window;
                if (window && left.erase(window))
                    gone.push_back(now);
            }
            if (left.empty())
                break;
            const auto now = Clock::now();
            if (now >= end)
                return std::nullopt;
            const auto rest = std::chrono::duration_cast<std::chrono::microseconds>(end - now);
            fd_set readable;
            FD_ZERO(&readable);
            FD_SET(ConnectionNumber(m_display), &readable);
            timeval timeout { static_cast<time_t>(rest.count() / 1000000),
                static_cast<suseconds_t>(rest.count() % 1000000) };
            select(ConnectionNumber(m_display) + 1, &readable, nullptr, nullptr, &timeout);
        }
        return gone;
    }

    /// The _NET_WM_PID of a window, 0 when it has none.
    qint64 processOf(unsigned long window)
    {
        const std::vector<long> pid
            = zq::test::X11TestDisplay::property32(m_display, window, "_NET_WM_PID", XA_CARDINAL);
        return pid.size() == 1 ? qint64(pid.front()) : 0;
    }

    /// Reads events until `enough` holds or the deadline passes, noting in `gone` when each of `windows` was
    /// unmapped (or destroyed); true when `enough` held.
    bool noteUnmaps(const std::vector<unsigned long>& windows, std::map<unsigned long, Clock::time_point>& gone,
        const std::function<bool()>& enough, std::chrono::milliseconds deadline)
    {
        const std::set<unsigned long> watched(windows.begin(), windows.end());
        const auto end = Clock::now() + deadline;
        while (!enough()) {
            while (XPending(m_display) > 0) {
                XEvent event;
                XNextEvent(m_display, &event);
                const auto now = Clock::now();
                unsigned long window = 0;
                if (event.type == UnmapNotify)
                    window = event.xunmap.window;
                else if (event.type == DestroyNotify)
                    window = event.xdestroywindow.window;
                if (watched.count(window) && !gone.count(window))
                    gone[window] = now;
            }
            if (enough())
                return true;
            const auto now = Clock::now();
            if (now >= end)
                return false;
            const auto rest
                = std::chrono::duration_cast<std::chrono::microseconds>(std::min<Clock::duration>(end - now, 20ms));
            fd_set readable;
            FD_ZERO(&readable);
            FD_SET(ConnectionNumber(m_display), &readable);
            timeval timeout { static_cast<time_t>(rest.count() / 1000000),
                static_cast<suseconds_t>(rest.count() % 1000000) };
            select(ConnectionNumber(m_display) + 1, &readable, nullptr, nullptr, &timeout);
        }
        return true;
    }

    unsigned long inputFocus()
    {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(m_display, &focus, &revert);
        return focus;
    }

private:
    Display* m_display;
};

/// One press of the reconnection cases.
struct AwayPress {
    std::optional<double> ms;
    /// The countdown overlay went only after the message overlay was let go on.
    bool waited = false;
    QString error;
};

struct Overlays {
    QString message = zq::AppConstants::overlayTitle(QStringLiteral("message"));
    QString timer = zq::AppConstants::overlayTitle(QStringLiteral("timer"));
};

class HideAllRun {
public:
    explicit HideAllRun(Session& session)
        : m_session(session)
    {
    }

    /// Starts the program and shows both overlays; false with the reason in `error`.
    bool prepare(QString& error)
    {
        if (!m_watch.isOpen() || !m_input.isOpen() || !m_pixels.isOpen()) {
            error = QStringLiteral("needs an X display with XTest (run under xvfb-run with scripts/with-wm)");
            return false;
        }
        if (!m_session.start(error))
            return false;
        if (!waitFor([&] { return m_watch.viewable(kMainTitle) != 0; }, 120s)) {
            error = QStringLiteral("the main window never mapped");
            return false;
        }
        const unsigned long main = m_watch.viewable(kMainTitle);
        // The start-up page gives way to the main screen once the database is ready; typed into before that,
        // the text would go nowhere, so it is typed again until the field shows it.
        if (m_pixels.waitForStill(main, 1500ms, 60s).isNull()) {
            error = QStringLiteral("the main window never settled");
            return false;
        }
        const bool typed = waitFor(
            [&] {
                clickMain(kMessageField);
                m_input.type(kMessageText);
                return waitFor(
                    [&] {
                        return zq::test::WindowPixels::brightPixels(m_pixels.grab(main).copy(kMessageFieldText)) > 20;
                    },
                    3s);
            },
            60s);
        if (!typed) {
            error = QStringLiteral("the message field shows no text");
            return false;
        }
        // Looked for before the message card's eye changes with its overlay shown.
        const std::optional<QPoint> timerEye = sameIconBelow(m_pixels.grab(main), kMessageEye);
        if (!timerEye) {
            error = QStringLiteral("the time card's eye button was not found");
            return false;
        }
        if (!showOverlay(kMessageEye, m_titles.message) || !showOverlay(*timerEye, m_titles.timer)) {
            error = QStringLiteral("an overlay did not show");
            return false;
        }
        return true;
    }

    /// Untimed presses that were to bring the overlays back and did not within 3 s.
    int lostRestores() const { return m_lostRestores; }

    /// One timed press (after bringing the overlays back when a press left them hidden): the milliseconds
    /// to both overlays unmapped, none when the press hid nothing.
    std::optional<double> timedPress()
    {
        if (!restore())
            return std::nullopt;
        const std::vector<unsigned long> windows { m_watch.viewable(m_titles.message),
            m_watch.viewable(m_titles.timer) };
        m_watch.follow(windows);
        ensureFocus();
        paceAfterLastPress();
        m_input.press({ XK_Control_L, XK_Shift_L });
        m_lastPress = Clock::now();
        m_input.press({ XK_q });
        std::map<unsigned long, Clock::time_point> gone;
        const auto allGone = [&] { return gone.size() == windows.size(); };
        m_watch.noteUnmaps(windows, gone, allGone, kLongestHold);
        releaseKeys();
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(kHideDeadline - (Clock::now() - *m_lastPress));
        if (!m_watch.noteUnmaps(windows, gone, allGone, std::max(left, std::chrono::milliseconds(0))))
            return std::nullopt;
        Clock::time_point last = *m_lastPress;
        for (const auto& [window, at] : gone)
            last = std::max(last, at);
        return msBetween(*m_lastPress, last);
    }

    /// One timed press with the message overlay away (the file's comment tells how).
    AwayPress timedPressWhileAway()
    {
        AwayPress press;
        if (!restore()) {
            press.error = QStringLiteral("the overlays did not come back");
            return press;
        }
        const qint64 pid = m_watch.processOf(m_watch.viewable(m_titles.message));
        if (pid <= 0) {
            press.error = QStringLiteral("the message overlay's window names no process");
            return press;
        }
        QCoreApplication::processEvents();
        const qsizetype gracesBefore = m_session.log().count(kGraceLine);
        const qsizetype returnsBefore = m_session.log().count(kBackLine);
        zq::test::StoppedProcess away(pid);
        if (!m_session.cutConnection(pid, m_titles.message, press.error))
            return press;
        if (!waitHandlingEvents([&] { return m_session.log().count(kGraceLine) > gracesBefore; }, 20s)) {
            press.error = QStringLiteral("the host did not see the connection end");
            return press;
        }
        // Read again: Wine may have replaced a window of the countdown overlay by a new one meanwhile.
        const unsigned long message = m_watch.viewable(m_titles.message);
        const unsigned long timer = m_watch.viewable(m_titles.timer);
        m_watch.follow({ message, timer });
        ensureFocus();
        paceAfterLastPress();
        std::map<unsigned long, Clock::time_point> gone;
        const auto timerGone = [&] { return gone.count(timer) > 0; };
        m_input.press({ XK_Control_L, XK_Shift_L });
        m_lastPress = Clock::now();
        m_input.press({ XK_q });
        // Held like the timed press, but not for seconds: a held key repeats.
        m_watch.noteUnmaps({ message, timer }, gone, timerGone, 300ms);
        releaseKeys();
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(kAbsence - (Clock::now() - *m_lastPress));
        const bool goneAtOnce = m_watch.noteUnmaps({ message, timer }, gone, timerGone, left);
        press.waited = !goneAtOnce;
        away.resume();
        if (!goneAtOnce && !m_watch.noteUnmaps({ message, timer }, gone, timerGone, kAfterReturn)) {
            press.error = QStringLiteral("the countdown overlay did not hide");
            return press;
        }
        press.ms = msBetween(*m_lastPress, gone.at(timer));
        // Back, the message overlay gets its held call.
        if (!m_watch.noteUnmaps(
                { message, timer }, gone, [&] { return gone.count(message) > 0; }, kReturnDeadline)
            || !waitHandlingEvents([&] { return m_session.log().count(kBackLine) > returnsBefore; }, kReturnDeadline))
            press.error = QStringLiteral("the message overlay did not hide once it was back");
        return press;
    }

private:
    bool bothShown() { return m_watch.viewable(m_titles.message) && m_watch.viewable(m_titles.timer); }

    /// Presses until both overlays are back, each press at least the spacing after the one before.
    bool restore()
    {
        for (int attempt = 0; attempt < 5 && !bothShown(); ++attempt) {
            ensureFocus();
            paceAfterLastPress();
            // Held like the timed press: the Windows build reads the keys every 50 ms, and an instant tap
            // falls between two readings.
            m_input.press({ XK_Control_L, XK_Shift_L });
            m_lastPress = Clock::now();
            m_input.press({ XK_q });
            const bool atOnce = waitFor([&] { return bothShown(); }, kLongestHold);
            releaseKeys();
            if (!atOnce && !waitFor([&] { return bothShown(); }, 3s - kLongestHold))
                ++m_lostRestores;
        }
        return bothShown();
    }

    void paceAfterLastPress()
    {
        if (m_lastPress)
            waitFor([&] { return Clock::now() - *m_lastPress >= kPressSpacing; }, kPressSpacing);
        if (m_lastRelease)
            waitFor([&] { return Clock::now() - *m_lastRelease >= kReleaseGap; }, kReleaseGap);
    }

    void releaseKeys()
    {
        m_input.releaseAll();
        m_lastRelease = Clock::now();
    }

    void ensureFocus()
    {
        if (!m_session.needsFocus())
            return;
        const unsigned long main = m_watch.viewable(kMainTitle);
        waitFor(
            [&] {
                if (m_watch.inputFocus() == main)
                    return true;
                clickMain(kMessageField);
                return waitFor([&] { return m_watch.inputFocus() == main; }, 1s);
            },
            20s);
    }

    bool clickMain(const QPoint& at)
    {
        const unsigned long main = m_watch.viewable(kMainTitle);
        if (!main)
            return false;
        m_input.clickAt(m_watch.origin(main) + at);
        return true;
    }

    /// Clicks the eye button once; again only when the overlay has not come after a long wait, since a
    /// second click would hide it.
    bool showOverlay(const QPoint& eye, const QString& title)
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            clickMain(eye);
            if (waitFor([&] { return m_watch.viewable(title) != 0; }, 30s))
                return true;
        }
        return false;
    }

    Session& m_session;
    WindowWatch m_watch;
    zq::test::FakeInput m_input;
    zq::test::WindowPixels m_pixels;
    Overlays m_titles;
    std::optional<Clock::time_point> m_lastPress;
    std::optional<Clock::time_point> m_lastRelease;
    int m_lostRestores = 0;
};

int pressCount()
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("ZQ_HIDE_ALL_PRESSES", &ok);
    return ok && n > 0 ? n : kDefaultPresses;
}

/// Starts the run's programs; false, with the benchmark skipped and the session's log printed, when that fails.
bool prepared(HideAllRun& run, benchmark::State& state, Session& session)
{
    QString error;
    if (run.prepare(error))
        return true;
    std::fprintf(stderr, "%s\n", session.log().toStdString().c_str());
    state.SkipWithError(error.toStdString().c_str());
    return false;
}

void measure(benchmark::State& state, Session& session, const char* name)
{
    HideAllRun run(session);
    if (!prepared(run, state, session))
        return;
    std::vector<double> samples;
    int dropped = 0;
    for (auto _ : state) {
        // The program's output is read through this process's events: read, it never fills its pipe.
        QCoreApplication::processEvents();
        const qsizetype logBefore = session.log().size();
        const std::optional<double> ms = run.timedPress();
        if (!ms) {
            ++dropped;
            QCoreApplication::processEvents();
            // What the program said meanwhile tells a press it never saw from one it lost on the way.
            std::fprintf(stderr, "%s: press %zu hid nothing; the program's log since:\n%s\n", name,
                samples.size() + dropped, session.log().mid(logBefore).toStdString().c_str());
            state.SetIterationTime(0);
            continue;
        }
        state.SetIterationTime(*ms / 1000.0);
        samples.push_back(*ms);
    }
    if (dropped > 0 || run.lostRestores() > 0) {
        QCoreApplication::processEvents();
        std::fprintf(stderr, "%s: the program's whole log:\n%s\n", name, session.log().toStdString().c_str());
    }
    const zq::bench::Figures f = zq::bench::summarize(samples);
    state.counters["p50_ms"] = f.median;
    state.counters["p95_ms"] = f.p95;
    state.counters["max_ms"] = f.max;
    state.counters["dropped"] = dropped;
    state.counters["lost_restores"] = run.lostRestores();
    std::printf("%s: Ctrl+Shift+Q's Q down to the message and countdown overlays both unmapped: p50 %.1f ms, "
                "p95 %.1f ms, max %.1f ms over %zu presses, %d of %zu presses hid nothing within %lld s, "
                "%d presses between them brought nothing back within 3 s\n",
        name, f.median, f.p95, f.max, samples.size(), dropped, samples.size() + dropped,
        static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(kHideDeadline).count()),
        run.lostRestores());
}

void measureWhileAway(benchmark::State& state, Session& session, const char* name)
{
    HideAllRun run(session);
    if (!prepared(run, state, session))
        return;
    std::vector<double> samples;
    int waited = 0;
    int failed = 0;
    for (auto _ : state) {
        const AwayPress press = run.timedPressWhileAway();
        if (!press.error.isEmpty()) {
            ++failed;
            std::fprintf(stderr, "%s: %s\n", name, press.error.toStdString().c_str());
        }
        if (!press.ms) {
            state.SetIterationTime(0);
            continue;
        }
        waited += press.waited ? 1 : 0;
        state.SetIterationTime(*press.ms / 1000.0);
        samples.push_back(*press.ms);
    }
    const zq::bench::Figures f = zq::bench::summarize(samples);
    state.counters["p50_ms"] = f.median;
    state.counters["max_ms"] = f.max;
    state.counters["waited"] = waited;
    state.counters["failed"] = failed;
    std::printf("%s, the message overlay connecting again: Ctrl+Shift+Q's Q down to the countdown overlay unmapped: "
                "p50 %.1f ms, max %.1f ms over %zu presses, %d of them only once the message overlay was back "
                "(after %lld s); %d presses failed\n",
        name, f.median, f.max, samples.size(), waited,
        static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(kAbsence).count()), failed);
}

/// User and system time process `pid` used so far, in milliseconds; none once it is gone.
std::optional<double> cpuMsOf(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray text = file.readAll();
    // The fields after the command's name, which may hold spaces, start after its closing parenthesis.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return std::nullopt;
    return (fields[11].toDouble() + fields[12].toDouble()) * 1000.0 / double(::sysconf(_SC_CLK_TCK));
}

void BM_HideAllUnderStrangerChurnLinux(benchmark::State& state)
{
    LinuxSession session;
    HideAllRun run(session);
    if (!prepared(run, state, session))
        return;
    const QString socket = session.hostSocket();
    if (socket.isEmpty()) {
        state.SkipWithError("the host's socket was not found");
        return;
    }
    QProcess stranger;
    stranger.start(QCoreApplication::applicationFilePath(), { QStringLiteral("--stranger"), socket });
    QByteArray said;
    if (!waitHandlingEvents(
            [&] {
                said += stranger.readAllStandardOutput();
                return said.contains("OPENED ");
            },
            60s)) {
        state.SkipWithError("the stranger did not open its connections");
        return;
    }
    std::vector<double> samples;
    int dropped = 0;
    const auto start = Clock::now();
    const std::optional<double> cpuBefore = cpuMsOf(session.processId());
    for (auto _ : state) {
        const std::optional<double> ms = run.timedPress();
        if (!ms) {
            ++dropped;
            state.SetIterationTime(0);
            continue;
        }
        state.SetIterationTime(*ms / 1000.0);
        samples.push_back(*ms);
    }
    const std::optional<double> cpuAfter = cpuMsOf(session.processId());
    const double wall = msBetween(start, Clock::now());
    stranger.closeWriteChannel();
    if (!stranger.waitForFinished(30000))
        stranger.kill();
    said += stranger.readAllStandardOutput();
    const qsizetype at = said.indexOf("OPENS ");
    const long long opens = at < 0 ? 0 : said.mid(at + 6, said.indexOf('\n', at) - at - 6).toLongLong();
    const zq::bench::Figures f = zq::bench::summarize(samples);
    const double cpu = cpuBefore && cpuAfter ? 100.0 * (*cpuAfter - *cpuBefore) / wall : -1;
    state.counters["p50_ms"] = f.median;
    state.counters["p95_ms"] = f.p95;
    state.counters["max_ms"] = f.max;
    state.counters["dropped"] = dropped;
    state.counters["cpu_percent"] = cpu;
    std::printf("Linux, a stranger churning 1000 connections (%lld opened in %.1f s): Ctrl+Shift+Q's Q down to the "
                "message and countdown overlays both unmapped: p50 %.1f ms, p95 %.1f ms, max %.1f ms over %zu presses, "
                "%d of %zu presses hid nothing within %lld s; the main process used %.0f %% of a core\n",
        opens, wall / 1000.0, f.median, f.p95, f.max, samples.size(), dropped, samples.size() + dropped,
        static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(kHideDeadline).count()), cpu);
}

/// The packaged Windows program's folder: ZQ_WINDOWS_FOLDER, else the one scripts/package-windows makes.
QString windowsFolder()
{
    const QString folder = qEnvironmentVariable("ZQ_WINDOWS_FOLDER");
    return folder.isEmpty() ? QStringLiteral(ZQ_WINDOWS_FOLDER) : folder;
}

void BM_HideAllLinux(benchmark::State& state)
{
    LinuxSession session;
    measure(state, session, "Linux");
}

void BM_HideAllWine(benchmark::State& state)
{
    const QString folder = windowsFolder();
    if (!QFile::exists(QDir(folder).filePath(QStringLiteral("zelqorin.exe")))) {
        state.SkipWithError("no Windows folder (scripts/package-windows makes it)");
        return;
    }
    WineSession session(folder);
    measure(state, session, "Wine");
}

void BM_HideAllWhileReconnectingLinux(benchmark::State& state)
{
    LinuxSession session;
    measureWhileAway(state, session, "Linux");
}

void BM_HideAllWhileReconnectingWine(benchmark::State& state)
{
    const QString folder = windowsFolder();
    if (!QFile::exists(QDir(folder).filePath(QStringLiteral("zelqorin.exe")))
        || !QFile::exists(QStringLiteral(ZQ_CONNECTION_CUT))) {
        state.SkipWithError("no Windows folder or zq_connection_cut.exe (scripts/build Windows, "
                            "scripts/package-windows make them)");
        return;
    }
    WineSession session(folder);
    measureWhileAway(state, session, "Wine");
}

} // namespace

int main(int argc, char** argv)
{
    // The churn case's stranger: this program again.
    if (argc == 3 && std::string(argv[1]) == "--stranger") {
        zq::test::holdStrangerConnections(QByteArray(argv[2]), 1000, true, std::chrono::seconds(600));
        return 0;
    }
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    const int presses = pressCount();
    benchmark::RegisterBenchmark("BM_HideAllLinux", BM_HideAllLinux)
        ->Iterations(presses)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_HideAllWine", BM_HideAllWine)
        ->Iterations(presses)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_HideAllUnderStrangerChurnLinux", BM_HideAllUnderStrangerChurnLinux)
        ->Iterations(presses)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_HideAllWhileReconnectingLinux", BM_HideAllWhileReconnectingLinux)
        ->Iterations(presses)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_HideAllWhileReconnectingWine", BM_HideAllWhileReconnectingWine)
        ->Iterations(presses)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
