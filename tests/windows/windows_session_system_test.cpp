// The program for Windows in a real session under Wine, as a Windows user runs it: zelqorin.exe from the
// folder `cmake --install` makes (nothing else on the path), on a fresh Wine profile of its own, on this
// test's X display. Its windows are found over X11 by title and driven with XTest, its database is read with
// SQLite, a program the host did not start tries to connect, and another crashes on purpose. The cases run in
// order on one session.
#include "fake_input.h"
#include "test_support.h"
#include "ui_driving.h"
#include "window_pixels.h"
#include "wine_profile.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <csignal>
#include <iostream>
#include <optional>

// After gtest and Qt: Xlib defines macros such as None and Bool.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {

using namespace std::chrono_literals;
using zq::test::waitUntil;

const QString kMainTitle = QStringLiteral("Zelqorin");
const QString kMessageTitle = QString::fromUtf8("Zelqorin \xE2\x80\x94 Message");
const QString kMessageText = QStringLiteral("Wine 2024");
const QString kBaseTitle = QString::fromUtf8("Zelqorin \xE2\x80\x94 Base");
const QString kDiagramTitle = QString::fromUtf8("Zelqorin \xE2\x80\x94 Diagramme");

QString setting(const char* name) { return qEnvironmentVariable(name); }

/// The Wine session: a fresh profile, its server, and the program's processes in it.
class WineSession : public zq::test::WineProfile {
public:
    WineSession()
        : WineProfile(setting("ZQ_WINE64"), setting("ZQ_WINESERVER"))
    {
    }

    /// Runs another Windows program in the session to its end and answers its output.
    QString run(const QString& exe, const QString& dllFolder, int* exitCode)
    {
        QProcess process;
        QProcessEnvironment environment = this->environment();
        environment.insert(QStringLiteral("WINEPATH"), QStringLiteral("Z:") + dllFolder);
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(wine(), { exe });
        process.waitForFinished(120000);
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        return QString::fromLocal8Bit(process.readAll());
    }

    /// Unix processes of this prefix running one of the program's executables.
    QList<qint64> programProcesses() const
    {
        QList<qint64> found;
        const QByteArray ours = "WINEPREFIX=" + prefix().toLocal8Bit();
        for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            bool number = false;
            const qint64 pid = entry.toLongLong(&number);
            if (!number)
                continue;
            QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
            QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
            if (!cmdline.open(QIODevice::ReadOnly) || !environ.open(QIODevice::ReadOnly))
                continue;
            const QByteArray command = cmdline.readAll().toLower();
            if (!command.contains("zelqorin.exe") && !command.contains("zelqorin-window.exe"))
                continue;
            if (environ.readAll().split('\0').contains(ours) && zq::test::processAlive(pid))
                found.append(pid);
        }
        return found;
    }

    /// The database file under the profile's application data (AppData\Roaming\zelqorin), once it exists.
    QString databaseFile() const
    {
        QDirIterator users(QDir(prefix()).filePath(QStringLiteral("drive_c/users")), QDir::Dirs | QDir::NoDotAndDotDot);
        while (users.hasNext()) {
            const QString file
                = QDir(users.next()).filePath(QStringLiteral("AppData/Roaming/zelqorin/data/zelqorin.db"));
            if (QFile::exists(file))
                return file;
        }
        return {};
    }
};

std::optional<int> userVersion(const QString& file)
{
    try {
        SQLite::Database db(file.toStdString(), SQLite::OPEN_READONLY);
        return db.execAndGet("PRAGMA user_version").getInt();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

/// One text setting as the database file holds it; empty when missing or unreadable.
QString storedSetting(const QString& file, const char* key)
{
    try {
        SQLite::Database db(file.toStdString(), SQLite::OPEN_READONLY);
        SQLite::Statement query(db, "SELECT value FROM app_settings WHERE key = ?");
        query.bind(1, key);
        return query.executeStep() ? QString::fromStdString(query.getColumn(0).getString()) : QString();
    } catch (const std::exception&) {
        return {};
    }
}

class WindowsSession : public ::testing::Test {
protected:
    static void SetUpTestSuite() { startSession({}); }
    /// A new session on a fresh profile, with these registry files imported after the tests' own settings.
    static void startSession(const QStringList& settings)
    {
        session = new WineSession;
        QString error;
        bool made = session->boot(error);
        for (const QString& file : settings)
            made = made && session->importSettings(file, error);
        if (!made) {
            bootError = new QString(error);
            return;
        }
        session->startProgram(setting("ZQ_WINDOWS_FOLDER"));
    }
    static void TearDownTestSuite()
    {
        delete session;
        session = nullptr;
        delete bootError;
        bootError = nullptr;
    }
    void SetUp() override
    {
        if (!pixels.isOpen() || !input.isOpen())
            GTEST_SKIP() << "needs an X display with XTest (it runs on one of its own: scripts/own-display)";
        ASSERT_EQ(bootError, nullptr) << bootError->toStdString();
    }
    void TearDown() override
    {
        if (HasFailure()) {
            const QImage screen = pixels.grab(DefaultRootWindow(pixels.display().display()));
            zq::test::WindowPixels::save(screen,
                QDir(zq::test::artifactDir())
                    .filePath(
                        QStringLiteral("windows_session_%1.png")
                            .arg(QString::fromLatin1(testing::UnitTest::GetInstance()->current_test_info()->name()))));
            std::cerr << "The program's log so far:\n" << session->log().toStdString() << std::endl;
        }
    }

    /// The viewable window with exactly this title. Wine makes a new X window when a window's style changes,
    /// so an unmapped one of the same name may lie beside it for a while.
    std::optional<zq::test::X11WindowInfo> viewable(const QString& title)
    {
        Display* display = pixels.display().display();
        const unsigned long window = zq::test::X11TestDisplay::findViewable(display, title);
        if (!window)
            return std::nullopt;
        // The window may go before it is read.
        const XErrorHandler previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        XWindowAttributes attributes {};
        const bool read = XGetWindowAttributes(display, window, &attributes);
        int x = 0;
        int y = 0;
        Window child = 0;
        XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
        XSync(display, False);
        XSetErrorHandler(previous);
        if (!read)
            return std::nullopt;
        return zq::test::X11WindowInfo { window, QRect(x, y, attributes.width, attributes.height), true };
    }

    QImage grabViewable(const QString& title)
    {
        const auto window = viewable(title);
        return window ? pixels.grab(window->id) : QImage();
    }

    /// The pid property Wine puts on its X windows: the Unix process that draws it.
    qint64 ownerOf(unsigned long window)
    {
        const std::vector<long> pid = pixels.display().property32(window, "_NET_WM_PID", XA_CARDINAL);
        return pid.empty() ? 0 : pid.front();
    }

    static QByteArray commandLineOf(qint64 pid)
    {
        QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
        return file.open(QIODevice::ReadOnly) ? file.readAll().replace('\0', ' ') : QByteArray();
    }

    unsigned long inputFocus()
    {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(pixels.display().display(), &focus, &revert);
        return focus;
    }

    /// Clicks a place of the main window, given in its own coordinates.
    bool clickMainWindow(const QPoint& at)
    {
        const auto main = viewable(kMainTitle);
        if (!main)
            return false;
        input.clickAt(main->rect.topLeft() + at);
        return true;
    }

    static WineSession* session;
    static QString* bootError;
    zq::test::WindowPixels pixels;
    zq::test::FakeInput input;
};

WineSession* WindowsSession::session = nullptr;
QString* WindowsSession::bootError = nullptr;

TEST_F(WindowsSession, TheMainWindowMapsAt440By720)
{
    ASSERT_TRUE(waitUntil([&] { return viewable(kMainTitle).has_value(); }, 120s))
        << "no window titled Zelqorin; the program "
        << (session->program().state() == QProcess::NotRunning ? "ended" : "runs");
    EXPECT_EQ(viewable(kMainTitle)->rect.size(), QSize(440, 720));
}

TEST_F(WindowsSession, TheDatabaseIsAtVersion11UnderTheProfilesApplicationData)
{
    EXPECT_TRUE(waitUntil([&] { return userVersion(session->databaseFile()) == 11; }, 60s))
        << "database file: " << session->databaseFile().toStdString();
}

TEST_F(WindowsSession, TheMessageOverlayIsASecondProcessThatShowsItsText)
{
    const auto main = viewable(kMainTitle);
    ASSERT_TRUE(main);
    // The start-up page gives way to the main screen once the database is ready; typed into before that, the
    // text would go nowhere, so it is typed again until the message field shows it.
    ASSERT_FALSE(pixels.waitForStill(main->id, 1500ms, 60s).isNull());
    const QRect fieldText(16, 176, 400, 40);
    ASSERT_TRUE(waitUntil(
        [&] {
            clickMainWindow(QPoint(220, 240));
            input.type(kMessageText);
            return waitUntil(
                [&] { return zq::test::WindowPixels::brightPixels(grabViewable(kMainTitle).copy(fieldText)) > 20; },
                3s);
        },
        60s))
        << "the message field shows no text";
    // The card's eye button, at the right of its header, shows the overlay.
    ASSERT_TRUE(clickMainWindow(QPoint(413, 134)));
    ASSERT_TRUE(waitUntil([&] { return viewable(kMessageTitle).has_value(); }, 60s));
    // Wine names the drawing process on the window (_NET_WM_PID), not always by the time it maps it.
    qint64 owner = 0;
    EXPECT_TRUE(waitUntil(
        [&] {
            owner = ownerOf(viewable(kMessageTitle).value_or(zq::test::X11WindowInfo {}).id);
            return commandLineOf(owner).toLower().contains("zelqorin-window.exe");
        },
        10s))
        << "the overlay's process: " << commandLineOf(owner).toStdString();
    EXPECT_NE(owner, ownerOf(main->id));
    EXPECT_TRUE(waitUntil([&] { return zq::test::WindowPixels::brightPixels(grabViewable(kMessageTitle)) > 100; }, 30s))
        << "no text drawn";
}

// Nothing owns the display's clipboard, so the program's is empty, as on Windows after a restart: Ctrl+V into
// the message field must leave the program running. A character typed after it reaching the overlay shows
// that the paste was handled.
TEST_F(WindowsSession, CtrlVIntoTheMessageFieldWithAnEmptyClipboardLeavesTheProgramRunning)
{
    const auto overlay = viewable(kMessageTitle);
    ASSERT_TRUE(overlay);
    const QImage shown = pixels.waitForStill(overlay->id, 1500ms, 60s);
    ASSERT_FALSE(shown.isNull());
    const unsigned long main = viewable(kMainTitle).value_or(zq::test::X11WindowInfo {}).id;
    ASSERT_TRUE(waitUntil(
        [&] {
            clickMainWindow(QPoint(220, 240));
            return waitUntil([&] { return inputFocus() == main; }, 1s);
        },
        20s));

    input.tap(XK_v, { XK_Control_L });
    input.type(QStringLiteral("!"));
    EXPECT_TRUE(waitUntil([&] { return grabViewable(kMessageTitle) != shown; }, 30s)) << "the overlay never changed";
    EXPECT_FALSE(grabViewable(kMessageTitle).isNull()) << "the overlay went";
    EXPECT_TRUE(viewable(kMainTitle)) << "the main window went";
    EXPECT_EQ(session->program().state(), QProcess::Running);
}

TEST_F(WindowsSession, TheHideAllShortcutPressedInTheMainWindowHidesTheOverlay)
{
    ASSERT_TRUE(viewable(kMessageTitle));
    // Wine feeds GetAsyncKeyState from the keys its own windows receive: the main window has the focus.
    const unsigned long main = viewable(kMainTitle).value_or(zq::test::X11WindowInfo {}).id;
    ASSERT_TRUE(waitUntil(
        [&] {
            clickMainWindow(QPoint(220, 240));
            return waitUntil([&] { return inputFocus() == main; }, 1s);
        },
        20s));
    EXPECT_TRUE(
        zq::test::pressUntil(input, { XK_Control_L, XK_Shift_L, XK_q }, [&] { return !viewable(kMessageTitle); }));
}

// Windows gives a shifted digit's character ("!" for Shift+1); the recorder names the key by its virtual key.
TEST_F(WindowsSession, TheShortcutRecorderRecordsShiftedDigitsAndShiftF5)
{
    QString database;
    ASSERT_TRUE(waitUntil(
        [&] {
            database = session->databaseFile();
            return !database.isEmpty();
        },
        60s));
    // The Settings tab's place in the tab strip and the hide-all chip's on its page, in the main window.
    const QPoint settingsTab(344, 52);
    const QPoint hideAllChip(289, 637);
    const QRect chipBox(hideAllChip - QPoint(70, 12), QSize(140, 24));
    const struct {
        const char* name;
        std::vector<unsigned long> keys;
        const char* stored;
    } rows[] = {
        { "shift+1", { XK_Shift_L, XK_1 }, "shift+1" },
        { "ctrl+shift+1", { XK_Control_L, XK_Shift_L, XK_1 }, "ctrl+shift+1" },
        { "shift+f5", { XK_Shift_L, XK_F5 }, "shift+f5" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString stored = QString::fromLatin1(row.stored);
        // Keys pressed before the chip has taken the click find it not recording yet: they wait until it shows
        // that it records. A try that records nothing ends with Escape, so the next starts from the idle chip.
        EXPECT_TRUE(waitUntil(
            [&] {
                const auto main = viewable(kMainTitle);
                if (!main || !clickMainWindow(settingsTab) || pixels.waitForStill(main->id, 300ms, 5s).isNull())
                    return false;
                const QImage idle = grabViewable(kMainTitle).copy(chipBox);
                const bool recorded = clickMainWindow(hideAllChip)
                    && waitUntil([&] { return grabViewable(kMainTitle).copy(chipBox) != idle; }, 3s)
                    && input.press(row.keys)
                    && waitUntil([&] { return storedSetting(database, "hotkey_hideAll") == stored; }, 3s);
                input.releaseAll();
                if (!recorded)
                    input.tap(XK_Escape);
                return recorded;
            },
            60s))
            << "stored: " << storedSetting(database, "hotkey_hideAll").toStdString();
    }
}

TEST_F(WindowsSession, AProcessThatIsNoChildIsRefusedAndLogged)
{
    ASSERT_FALSE(session->programProcesses().isEmpty());
    int exitCode = -1;
    const QString output = session->run(setting("ZQ_WINDOWS_STRANGER"), setting("ZQ_WINDOWS_DLLS"), &exitCode);
    EXPECT_EQ(exitCode, 0) << output.toStdString();
    const QString pid = output.section(QStringLiteral("stranger pid "), 1).section(QLatin1Char('\n'), 0, 0).trimmed();
    ASSERT_FALSE(pid.isEmpty()) << output.toStdString();
    const QString reason = QStringLiteral("unknown token from pid ") + pid;
    EXPECT_TRUE(output.contains(QStringLiteral("refused: connection refused: ") + reason)) << output.toStdString();
    EXPECT_TRUE(waitUntil(
        [&] { return session->log().contains(QStringLiteral("[MultiWindow] Refused connection: ") + reason); }, 10s));
}

// On a profile the tests made, a crash ends its program with Wine's line about it, rather than in a crash
// dialog that holds the program and the output its test reads.
TEST_F(WindowsSession, AProgramThatCrashesEndsAtOnceWithWinesMessage)
{
    QElapsedTimer took;
    took.start();
    int exitCode = -1;
    const QString output = session->run(setting("ZQ_WINDOWS_CRASH"), setting("ZQ_WINDOWS_DLLS"), &exitCode);
    EXPECT_LT(took.elapsed(), 20000) << output.toStdString();
    EXPECT_EQ(exitCode, 5) << "0xc0000005, as the shell sees it: " << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("wine: Unhandled page fault on read access"))) << output.toStdString();
}

TEST_F(WindowsSession, ClosingTheMainWindowEndsEveryProcessWithin5Seconds)
{
    const unsigned long main = viewable(kMainTitle).value_or(zq::test::X11WindowInfo {}).id;
    ASSERT_NE(main, 0u);
    ASSERT_GE(session->programProcesses().size(), 2) << "the main window and its overlay";
    // Wine cancels the pending I/O of a pool thread it ends after 5 s of idleness, which may break the overlay's
    // connection: the overlay must have connected again each time instead of ending.
    EXPECT_FALSE(session->log().contains(QStringLiteral("is gone: its connection closed")))
        << session->log().toStdString();
    Display* display = pixels.display().display();
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = main;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, main, False, NoEventMask, &event);
    XFlush(display);
    EXPECT_TRUE(waitUntil(
        [&] { return session->programProcesses().isEmpty() && session->program().state() == QProcess::NotRunning; },
        5s))
        << session->programProcesses().size() << " of the program's processes still run";
    // A crash while ending would show the user a crash report at every close.
    EXPECT_FALSE(session->log().contains(QStringLiteral("wine: Unhandled"))) << session->log().toStdString();
}

// Every overlay process's first show under Wine: the "base" overlay with Mikhail Tal's card (a world champion,
// whose trophy is an emoji that the system's emoji font draws, which Wine lacks) and the diagram overlay. Between
// shows the overlay's process is killed, so the next show starts a new one. On its own session: it is long.
// Its overlay processes run with the heap's checks on: a read of memory nobody wrote then crashes every time
// rather than only when the heap happens to hold a wild value there.
class OverlayFirstShows : public WindowsSession {
protected:
    static void SetUpTestSuite() { startSession({ QStringLiteral(ZQ_OVERLAY_HEAP_CHECKS) }); }

    /// Types `text` into the quick panel's search field at `field` and picks the result row at `row`, until the
    /// field shows the picked label (longer than what was typed). The results float over the window, after a pause.
    bool pick(const QPoint& field, const QString& text, const QPoint& row)
    {
        const QRect fieldText(field.x() - 170, field.y() - 12, 340, 24);
        const QPoint clear(field.x() + 191, field.y());
        Display* display = pixels.display().display();
        const auto underRow = [&] {
            const auto main = viewable(kMainTitle);
            return main ? pixels.grab(DefaultRootWindow(display)).copy(QRect(main->rect.topLeft() + row, QSize(200, 1)))
                        : QImage();
        };
        return waitUntil(
            [&] {
                if (!clickMainWindow(clear) || !clickMainWindow(field))
                    return false;
                const QImage before = underRow();
                int typed = 0;
                if (!input.type(text)
                    || !waitUntil(
                        [&] {
                            typed = zq::test::WindowPixels::brightPixels(grabViewable(kMainTitle).copy(fieldText));
                            return typed > 10;
                        },
                        5s)
                    || !waitUntil([&] { return underRow() != before; }, 10s))
                    return false;
                // The list is clicked once it has stayed the same for 300 ms.
                QImage last = underRow();
                QElapsedTimer unchanged;
                unchanged.start();
                const bool settled = waitUntil(
                    [&] {
                        const QImage now = underRow();
                        if (now != last) {
                            last = now;
                            unchanged.restart();
                        }
                        return unchanged.elapsed() >= 300;
                    },
                    10s);
                if (!settled || !clickMainWindow(row))
                    return false;
                return waitUntil(
                    [&] {
                        return zq::test::WindowPixels::brightPixels(grabViewable(kMainTitle).copy(fieldText))
                            > typed * 2;
                    },
                    5s);
            },
            120s);
    }

    int crashes() const { return int(session->log().count(QStringLiteral("wine: Unhandled"))); }

    /// Waits for the overlay titled `title` to be shown and to draw its card (laid out by then, emoji and all) or
    /// to crash, then kills its process and waits until the main window has let the window go (its eye button no
    /// longer the one it showed while the overlay was up).
    void showThenEnd(const QString& title, const QRect& eye, int* shown, int* crashed)
    {
        const int crashedBefore = crashes();
        const bool up = waitUntil([&] { return viewable(title).has_value(); }, 60s);
        if (up) {
            ++*shown;
            // Text drawn: many bright pixels on the dark card, which is one colour until its content is drawn.
            waitUntil(
                [&] {
                    return crashes() > crashedBefore
                        || zq::test::WindowPixels::brightPixels(grabViewable(title)) > 1000;
                },
                30s);
            pixels.waitForStill(viewable(title).value_or(zq::test::X11WindowInfo {}).id, 500ms, 15s);
        }
        *crashed = crashes();
        ASSERT_TRUE(up) << title.toStdString() << " did not show within 60 s";
        const auto main = viewable(kMainTitle);
        ASSERT_TRUE(main);
        pixels.waitForStill(main->id, 500ms, 10s);
        // A crashed overlay is gone already, and the eye shows so.
        const bool killed = crashes() == crashedBefore;
        const QImage whileShown = grabViewable(kMainTitle).copy(eye);
        if (killed)
            for (const qint64 pid : session->programProcesses())
                if (commandLineOf(pid).toLower().contains("zelqorin-window.exe"))
                    ::kill(pid_t(pid), SIGKILL);
        ASSERT_TRUE(waitUntil(
            [&] {
                return !viewable(title) && session->programProcesses().size() == 1
                    && (!killed || grabViewable(kMainTitle).copy(eye) != whileShown);
            },
            30s))
            << "the main window kept the " << (killed ? "killed" : "crashed") << " overlay";
        pixels.waitForStill(main->id, 500ms, 10s);
    }
};

TEST_F(OverlayFirstShows, EachFirstShowOfTheBaseAndDiagramOverlaysShowsAndNoneCrashes)
{
    ASSERT_TRUE(waitUntil([&] { return viewable(kMainTitle).has_value(); }, 120s));
    ASSERT_FALSE(pixels.waitForStill(viewable(kMainTitle)->id, 1500ms, 60s).isNull());
    bool counted = false;
    const int count = qEnvironmentVariableIntValue("ZQ_FIRST_SHOWS", &counted);
    const int shows = counted && count > 0 ? count : 8;
    // The places of the Display tab's "Base" and diagram panels in the main window: field, first result, eye.
    const QPoint baseField(220, 568), baseRow(100, 402), baseEye(413, 511);
    const QPoint diagramField(220, 686), diagramRow(150, 642), diagramEye(413, 629);
    const auto around = [](const QPoint& p) { return QRect(p - QPoint(14, 14), QSize(28, 28)); };

    // The diagram panel's pick shows its overlay at once; the base panel's waits for the eye.
    ASSERT_TRUE(pick(baseField, QStringLiteral("Tal"), baseRow)) << "Mikhail Tal was not picked";
    int baseShown = 0, diagramShown = 0, crashed = 0;
    for (int n = 0; n < shows && !HasFatalFailure(); ++n) {
        ASSERT_TRUE(clickMainWindow(baseEye));
        showThenEnd(kBaseTitle, around(baseEye), &baseShown, &crashed);
    }
    ASSERT_TRUE(pick(diagramField, QStringLiteral("h7"), diagramRow)) << "no diagram was picked";
    for (int n = 0; n < shows && !HasFatalFailure(); ++n) {
        if (n > 0) {
            ASSERT_TRUE(clickMainWindow(diagramEye));
        }
        showThenEnd(kDiagramTitle, around(diagramEye), &diagramShown, &crashed);
    }
    std::cerr << "first shows: base " << baseShown << " of " << shows << ", diagram " << diagramShown << " of " << shows
              << ", crashes " << crashed << std::endl;
    EXPECT_EQ(baseShown, shows);
    EXPECT_EQ(diagramShown, shows);
    EXPECT_EQ(crashed, 0) << session->log().toStdString();
}

} // namespace
