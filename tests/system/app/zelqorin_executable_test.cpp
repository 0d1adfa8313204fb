// The built program as a user starts it, under Xvfb + openbox, with a home folder of its own: the first start
// creates the database and shows the main window, a later start backs the file up and rotates the backups,
// a database that cannot be opened shows the error page whose Retry recovers, closing the main window
// ends the program, and the program installed into a prefix starts as the built one does.
#include "core/constants/log_tags.h"
#include "core/database/app_database.h"
#include "core/database/connection.h"
#include "core/services/db_backup_service.h"
#include "multi_window/multi_window_host.h"

#include <SQLiteCpp/Database.h>

#include "new_user_environment.h"
#include "test_support.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// After gtest and Qt: Xlib defines macros such as None and Bool.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <optional>

namespace {

using namespace std::chrono_literals;

/// The program's own folders inside a temporary directory.
struct AppHome {
    // A fresh temporary folder per fixture, so every test begins with no database, no backups and
    // no settings; it is removed with the fixture.
    QTemporaryDir root;
    // These accessors only build paths and create nothing; a test that writes into them must make
    // the folders first, as the random-bytes test does with mkpath.
    QString dataHome() const { return root.filePath(QStringLiteral("xdg-data")); }
    QString appSupport() const { return QDir(dataHome()).filePath(QStringLiteral("zelqorin")); }
    // The tests check this path for the database; the error-page test puts a folder here instead
    // of a file.
    QString databaseFile() const { return QDir(appSupport()).filePath(QStringLiteral("data/zelqorin.db")); }
    // Holds one subfolder per backed-up day, which the rotation test lists in name order.
    QString backups() const { return QDir(appSupport()).filePath(QStringLiteral("backups")); }

    // Built anew on each call from the same root, so every start within one test shares one home
    // and one database.
    QProcessEnvironment environment() const { return zq::test::newUserEnvironment(root.path()); }
};

/// An X connection that finds the program's main window by title and process id, reads its pixels and
/// drives the pointer.
class Desktop {
public:
    // XOpenDisplay(nullptr) follows DISPLAY and gives null when no server answers; usable()
    // reports that and SetUp asserts it.
    Desktop()
        : m_display(XOpenDisplay(nullptr))
    {
    }
    ~Desktop()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    // Not copyable: two copies would close the same connection twice.
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    bool usable() const { return m_display != nullptr; }

    /// The viewable client window titled `title` that belongs to `pid`.
    Window find(const QByteArray& title, qint64 pid)
    {
        // Windows may vanish between XQueryTree and the property reads of the walk; this handler
        // returns 0 and so drops those errors instead of letting Xlib's default handler end the
        // test process.
        const XErrorHandler previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        const Window found = search(DefaultRootWindow(m_display), title, pid);
        // The sync makes the errors of the walk arrive while the silent handler is still
        // installed, before the previous one is restored.
        XSync(m_display, False);
        XSetErrorHandler(previous);
        // Zero when nothing matched, which start() polls on until a window appears.
        return found;
    }

    /// The window's rectangle on the root window.
    std::optional<QRect> geometry(Window w)
    {
        XWindowAttributes a {};
        // Fails when the window is gone, giving none.
        if (!XGetWindowAttributes(m_display, w, &a))
            return std::nullopt;
        int x = 0;
        int y = 0;
        Window child = 0;
        // The x and y of XWindowAttributes are relative to the parent, which under a reparenting
        // manager is its frame, so the origin is translated into root coordinates; the size stays
        // the client window's, without the frame.
        XTranslateCoordinates(m_display, w, DefaultRootWindow(m_display), 0, 0, &x, &y, &child);
        return QRect(x, y, a.width, a.height);
    }

    std::optional<QSize> minimumSize(Window w)
    {
        XSizeHints hints {};
        long supplied = 0;
        // Reads WM_NORMAL_HINTS and answers only when the minimum-size flag is set.
        if (!XGetWMNormalHints(m_display, w, &hints, &supplied) || !(hints.flags & PMinSize))
            return std::nullopt;
        return QSize(hints.min_width, hints.min_height);
    }

    /// What the screen shows inside `rect`.
    QImage grab(const QRect& rect)
    {
        // Reads the rectangle off the root window, so it holds whatever is on screen there,
        // covering windows included.
        XImage* image = XGetImage(m_display, DefaultRootWindow(m_display), rect.x(), rect.y(), unsigned(rect.width()),
            unsigned(rect.height()), AllPlanes, ZPixmap);
        // A failed read gives an empty QImage, which every caller treats as "no picture yet".
        if (!image)
            return {};
        QImage result(rect.size(), QImage::Format_RGB32);
        for (int y = 0; y < rect.height(); ++y)
            for (int x = 0; x < rect.width(); ++x)
                result.setPixel(x, y, QRgb(XGetPixel(image, x, y)) | 0xFF000000u);
        XDestroyImage(image);
        return result;
    }

    // Moves the pointer, then presses and releases button 1 at once; the sync makes the server
    // have the events before the call returns.
    void click(const QPoint& rootPosition)
    {
        XTestFakeMotionEvent(m_display, -1, rootPosition.x(), rootPosition.y(), CurrentTime);
        XTestFakeButtonEvent(m_display, 1, True, CurrentTime);
        XTestFakeButtonEvent(m_display, 1, False, CurrentTime);
        XSync(m_display, False);
    }

    /// Asks the window to close, as a window manager's close button does.
    void requestClose(Window w)
    {
        // A WM_PROTOCOLS message carrying WM_DELETE_WINDOW; sent with an empty event mask, it goes
        // to the client that created the window, which then closes the way a click on the close
        // button makes it close.
        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.window = w;
        event.xclient.message_type = XInternAtom(m_display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = long(XInternAtom(m_display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(m_display, w, False, NoEventMask, &event);
        XSync(m_display, False);
    }

private:
    std::optional<QByteArray> textProperty(Window w, const char* name)
    {
        const Atom property = XInternAtom(m_display, name, False);
        const Atom utf8 = XInternAtom(m_display, "UTF8_STRING", False);
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        // Asks for up to 1024 32-bit units of type UTF8_STRING; a property that cannot be read
        // gives none, and none never equals a title.
        if (XGetWindowProperty(m_display, w, property, 0, 1024, False, utf8, &type, &format, &count, &after, &data)
                != Success
            || !data)
            return std::nullopt;
        // UTF8_STRING has format 8, so count is the number of bytes.
        QByteArray value(reinterpret_cast<const char*>(data), int(count));
        XFree(data);
        return value;
    }

    std::optional<qint64> pidOf(Window w)
    {
        const Atom property = XInternAtom(m_display, "_NET_WM_PID", False);
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        // Xlib hands back format-32 items as C longs, which is why the single item is read as an
        // unsigned long.
        if (XGetWindowProperty(m_display, w, property, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data)
                != Success
            || !data)
            return std::nullopt;
        std::optional<qint64> pid;
        // Anything other than exactly one 32-bit item leaves the pid unknown.
        if (count == 1 && format == 32)
            pid = qint64(*reinterpret_cast<unsigned long*>(data));
        XFree(data);
        return pid;
    }

    Window search(Window w, const QByteArray& title, qint64 pid)
    {
        // Both the title and the process must match, so a window with the same title from another
        // process is passed over; only a viewable one counts.
        if (textProperty(w, "_NET_WM_NAME") == title && pidOf(w) == pid) {
            XWindowAttributes a {};
            if (XGetWindowAttributes(m_display, w, &a) && a.map_state == IsViewable)
                return w;
        }
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int n = 0;
        // A window destroyed during the walk fails here and yields nothing.
        if (!XQueryTree(m_display, w, &root, &parent, &children, &n))
            return 0;
        Window found = 0;
        // Depth-first in XQueryTree's order, bottom of the stack first, and stops at the first
        // match; recursion is needed because under a reparenting manager the client sits inside
        // its frame, not directly under the root.
        for (unsigned int i = 0; i < n && !found; ++i)
            found = search(children[i], title, pid);
        if (children)
            XFree(children);
        return found;
    }

    Display* m_display;
};

/// Pixels of `image` within 10 per channel of `color`.
int countNear(const QImage& image, QRgb color, QRect* bounds = nullptr)
{
    // Compares red, green and blue only; alpha is ignored.
    int count = 0;
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (std::abs(qRed(p) - qRed(color)) <= 10 && std::abs(qGreen(p) - qGreen(color)) <= 10
                && std::abs(qBlue(p) - qBlue(color)) <= 10) {
                ++count;
                // Uniting with the empty box starts it at the first match, so box ends as the
                // bounding rectangle of all matches, and empty when there are none.
                box |= QRect(x, y, 1, 1);
            }
        }
    }
    if (bounds)
        *bounds = box;
    return count;
}

// Saves only when ZQ_SCREENSHOT_DIR is set; the format follows the name's extension.
void saveShot(const QImage& image, const char* name)
{
    const QString folder = qEnvironmentVariable("ZQ_SCREENSHOT_DIR");
    if (!folder.isEmpty())
        image.save(QDir(folder).filePath(QString::fromLatin1(name)));
}

// The error page's background, checked exactly at its corner.
constexpr QRgb kPageBackground = 0xFF06070A;
// Red that marks an error: the main screen must show none of it, the error page more than 50
// pixels.
constexpr QRgb kErrorRed = 0xFFEF4444;
// Gold counted on the main screen (more than 30 pixels) and on the error page (more than 200),
// where its bounding box is taken as the Retry button.
constexpr QRgb kGold = 0xFFB8965A;
// The dark theme's page background under the title bar and the tab pages, and the tab strip's surface.
constexpr QRgb kMainPage = 0xFF0C0E14;
constexpr QRgb kTabStrip = 0xFF11141A;

/// The main screen: title bar and page on the page background, the tab strip below the bar, the gold logo
/// and name, and no error.
bool showsMainScreen(const QImage& page)
{
    // The two backgrounds are sampled exactly at the middle column, rows 2 and 70, with no
    // tolerance; the colour counts allow 10 per channel.
    return !page.isNull() && page.pixel(page.width() / 2, 2) == kMainPage
        && page.pixel(page.width() / 2, 70) == kTabStrip && countNear(page, kGold) > 30
        && countNear(page, kErrorRed) == 0;
}

// Each test gets a new home and X connection; start() may run the program several times within one
// test.
class ZelqorinExecutable : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "needs an X display (run under xvfb-run with scripts/with-wm)";
        ASSERT_TRUE(home.root.isValid());
        ASSERT_TRUE(desktop.usable());
    }

    // Kills a program still running, so none outlives the fixture and its temporary home.
    void TearDown() override { stop(); }

    void start(const QString& program = zq::test::executablePath())
    {
        // Each start replaces the previous QProcess; closeAndWait has already saved that process's
        // remaining stderr.
        process = std::make_unique<QProcess>();
        process->setProcessEnvironment(home.environment());
        // Separate channels so stderr can be read on its own.
        process->setProcessChannelMode(QProcess::SeparateChannels);
        process->start(program, {});
        ASSERT_TRUE(process->waitForStarted(10000)) << process->errorString().toStdString();
        // Reset so a window of an earlier run is never used; the poll stores each search result
        // until one is nonzero, for up to 20 s.
        window = 0;
        ASSERT_TRUE(
            zq::test::waitUntil([&] { return (window = desktop.find("Zelqorin", process->processId())) != 0; }, 20s))
            << "no main window; stderr: " << stderr().toStdString();
    }

    /// Closes the main window the way the user does and waits for the program to end.
    void closeAndWait()
    {
        // Needs the window found by start().
        desktop.requestClose(window);
        ASSERT_TRUE(zq::test::waitUntil([&] { return process->state() == QProcess::NotRunning; }, 20s))
            << "the program did not end when its main window closed";
        EXPECT_EQ(process->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process->exitCode(), 0);
        // Read after the end, since the next start() destroys this QProcess and its unread output
        // with it.
        m_stderr += QString::fromLocal8Bit(process->readAllStandardError());
    }

    void stop()
    {
        if (process && process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(5000);
        }
    }

    // readAllStandardError consumes what it returns, so each call appends only what is new and
    // nothing is counted twice.
    QString stderr()
    {
        if (process)
            m_stderr += QString::fromLocal8Bit(process->readAllStandardError());
        return m_stderr;
    }

    /// The page as the screen shows it.
    QImage shotOfWindow()
    {
        // The client area only, without the manager's frame; an empty image once the window is
        // gone.
        const auto rect = desktop.geometry(window);
        return rect ? desktop.grab(*rect) : QImage();
    }

    AppHome home;
    Desktop desktop;
    std::unique_ptr<QProcess> process;
    Window window = 0;

private:
    // Everything the program wrote to stderr in this test, over all its starts; tests note its
    // size before a later start to look only at what follows.
    QString m_stderr;
};

TEST_F(ZelqorinExecutable, FirstStartCreatesTheDatabaseAndShowsTheMainWindow)
{
    start();
    const auto rect = desktop.geometry(window);
    ASSERT_TRUE(rect);
    // The size of the client window alone, without the manager's frame.
    EXPECT_EQ(rect->size(), QSize(440, 720));
    // Centred on the 1920 by 1080 screen (openbox leaves no panel).
    EXPECT_NEAR(rect->center().x(), 960, 2);
    EXPECT_NEAR(rect->center().y(), 540, 2);
    // The minimum the program declares to the window manager.
    EXPECT_EQ(desktop.minimumSize(window), QSize(380, 640));

    // The main screen, in the dark theme.
    QImage page;
    // Polls screenshots until one shows the main screen, keeping that last one to save.
    ASSERT_TRUE(zq::test::waitUntil([&] { return showsMainScreen(page = shotOfWindow()); }, 10s))
        << stderr().toStdString();
    saveShot(page, "main_page.png");

    closeAndWait();
    EXPECT_TRUE(QFileInfo(home.databaseFile()).isFile());
    // The first start found no database file, so no backups folder exists.
    EXPECT_FALSE(QFileInfo::exists(home.backups())) << "no file existed to back up";

    // Opened from the test after the program has ended; result() gives what the lambda returned.
    zq::db::AppDatabase database(home.appSupport());
    auto read = database.run([](zq::db::AppDatabase& d) {
        auto& c = d.connection();
        return QStringList {
            QString::number(std::get<qint64>(c.scalar(QStringLiteral("PRAGMA user_version")))),
            std::get<QString>(c.scalar(QStringLiteral(
                "SELECT group_concat(target, ',') FROM (SELECT target FROM style_configs ORDER BY target)"))),
            d.settingsDao.getValue(QStringLiteral("isDarkMode")).value_or(QStringLiteral("-")),
            d.settingsDao.getValue(QStringLiteral("kbLanguage")).value_or(QStringLiteral("-")),
        };
    });
    // The schema version, the sorted style targets and two settings, with "-" for a setting that
    // is missing.
    EXPECT_EQ(read.result(),
        (QStringList { QStringLiteral("11"), QStringLiteral("chrono,message,timer"), QStringLiteral("true"),
            QStringLiteral("fr") }));
    // Any line with "error" in any case fails the test.
    EXPECT_FALSE(stderr().contains(QStringLiteral("error"), Qt::CaseInsensitive)) << stderr().toStdString();
}

TEST_F(ZelqorinExecutable, TheInstalledProgramStartsWithItsDesktopEntryAndIcon)
{
    QTemporaryDir prefix;
    ASSERT_TRUE(prefix.isValid());
    QProcess install;
    install.setProcessChannelMode(QProcess::MergedChannels);
    // Installs the build folder into the temporary prefix with the build's own cmake, both paths
    // given as compile-time macros.
    install.start(QStringLiteral(ZQ_CMAKE_COMMAND),
        { QStringLiteral("--install"), QStringLiteral(ZQ_BINARY_DIR), QStringLiteral("--prefix"), prefix.path() });
    ASSERT_TRUE(install.waitForFinished(60000)) << "cmake --install did not end";
    // Merged channels, so a failure shows all of cmake's output together.
    ASSERT_EQ(install.exitCode(), 0) << install.readAll().toStdString();

    const QDir installed(prefix.path());
    for (const char* program : { "bin/zelqorin", "bin/zelqorin-window" })
        EXPECT_TRUE(QFileInfo(installed.filePath(QLatin1String(program))).isExecutable()) << program;
    QFile entry(installed.filePath(QStringLiteral("share/applications/zelqorin.desktop")));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    // Each expected line must appear whole, not as part of a longer line.
    const QStringList lines = QString::fromUtf8(entry.readAll()).split(QLatin1Char('\n'));
    for (const char* line :
        { "[Desktop Entry]", "Type=Application", "Name=Zelqorin", "Exec=zelqorin", "Icon=zelqorin" })
        EXPECT_TRUE(lines.contains(QLatin1String(line))) << line;
    QFile icon(installed.filePath(QStringLiteral("share/icons/hicolor/scalable/apps/zelqorin.svg")));
    ASSERT_TRUE(icon.open(QIODevice::ReadOnly));
    EXPECT_TRUE(icon.readAll().contains("<svg"));

    // The installed binary with the same fresh home must also reach the main screen and create the
    // database.
    start(installed.filePath(QStringLiteral("bin/zelqorin")));
    QImage page;
    ASSERT_TRUE(zq::test::waitUntil([&] { return showsMainScreen(page = shotOfWindow()); }, 10s))
        << stderr().toStdString();
    closeAndWait();
    EXPECT_TRUE(QFileInfo(home.databaseFile()).isFile());
}

TEST_F(ZelqorinExecutable, ALaterStartMakesOneDatedBackupAndKeepsTheSevenGreatest)
{
    start();
    closeAndWait();
    // The first start leaves a database but no backup, since there was no file to back up.
    ASSERT_TRUE(QFileInfo(home.databaseFile()).isFile());

    // Eight older days already backed up.
    QStringList older;
    // Eight folder names with a fixed prefix and a zero-padded day, so their name order is the
    // order of the days; the expectation puts today's name after all of them.
    for (int day = 1; day <= 8; ++day) {
        const QString name = QStringLiteral("202001%1").arg(day, 2, 10, QLatin1Char('0'));
        older << name;
        ASSERT_TRUE(QDir().mkpath(QDir(home.backups()).filePath(name)));
    }
    // Today's folder name, computed by the same function the program's backup service uses.
    const QString today = zq::DbBackupService::dayFolderName(QDate::currentDate());

    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "second start" : "third start, same day");
        start();
        closeAndWait();
        const QStringList kept = QDir(home.backups()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        // Eight old folders plus today's make nine; the seven greatest names remain, so the first
        // two are pruned: older.mid(2) is six names, then today's.
        EXPECT_EQ(kept, QStringList(older.mid(2)) << today) << kept.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(QFileInfo(QDir(home.backups()).filePath(today + QStringLiteral("/zelqorin.db"))).isFile());
    }
    // A single backup over the three starts: the first had no file and the same-day start made
    // none.
    EXPECT_EQ(stderr().count(QStringLiteral("[DbBackup] Backed up to ")), 1) << stderr().toStdString();
}

TEST_F(ZelqorinExecutable, ADatabaseThatCannotOpenShowsTheErrorPageAndRetryRecovers)
{
    // A folder at the database's path, so the program cannot open it as a file.
    ASSERT_TRUE(QDir().mkpath(home.databaseFile())) << "a folder where the file should be";
    start();

    QImage page;
    QRect retry;
    ASSERT_TRUE(zq::test::waitUntil(
        [&] {
            page = shotOfWindow();
            // The gold bounding box is stored in retry each poll, so it belongs to the screenshot
            // that passed.
            return !page.isNull() && countNear(page, kErrorRed) > 50 && countNear(page, kGold, &retry) > 200;
        },
        10s))
        << stderr().toStdString();
    saveShot(page, "error_page.png");
    EXPECT_EQ(page.pixel(5, 5), kPageBackground);
    // Coordinates are the screenshot's, relative to the window's top left.
    EXPECT_GT(retry.top(), page.height() / 2) << "the Retry button sits below the centre";

    // With the folder gone, Retry can create the file.
    ASSERT_TRUE(QDir(home.databaseFile()).removeRecursively());
    const auto rect = desktop.geometry(window);
    ASSERT_TRUE(rect);
    // Screenshot coordinates plus the window's origin on the root give where to click.
    desktop.click(rect->topLeft() + retry.center());

    ASSERT_TRUE(zq::test::waitUntil([&] { return showsMainScreen(page = shotOfWindow()); }, 10s))
        << "still on the error page; stderr: " << stderr().toStdString();
    saveShot(page, "after_retry.png");
    EXPECT_TRUE(QFileInfo(home.databaseFile()).isFile());
    closeAndWait();
}

TEST_F(ZelqorinExecutable, TheFirstStartStoresEveryShippedCardAndAnEmptiedLibraryIsSeededAgain)
{
    // Counts categories and built-in diagrams from the test side, after the program has ended.
    const auto counts = [this] {
        zq::db::AppDatabase database(home.appSupport());
        auto read = database.run([](zq::db::AppDatabase& d) {
            auto& c = d.connection();
            return std::pair { std::get<qint64>(c.scalar(QStringLiteral("SELECT COUNT(*) FROM diagram_categories"))),
                std::get<qint64>(
                    c.scalar(QStringLiteral("SELECT COUNT(*) FROM diagrams WHERE builtin_id IS NOT NULL"))) };
        });
        return read.result();
    };
    // Looks only at stderr from the offset on and wants exactly five import lines, the same as the
    // expected category count.
    const auto seeded
        = [this](qsizetype from) { return stderr().mid(from).count(QStringLiteral("[DiagramSeed] Imported ")) == 5; };

    start();
    ASSERT_TRUE(zq::test::waitUntil([&] { return seeded(0); }, 20s)) << stderr().toStdString();
    closeAndWait();
    // Five categories and 42 built-in diagrams after the first start.
    EXPECT_EQ(counts(), (std::pair<qint64, qint64> { 5, 42 }));

    // A later start finds categories and adds nothing; its queued seeding job ran before the program ended.
    qsizetype mark = stderr().size();
    start();
    ASSERT_TRUE(zq::test::waitUntil([&] { return showsMainScreen(shotOfWindow()); }, 10s)) << stderr().toStdString();
    closeAndWait();
    // No line with the seeding tag at all, not even one saying there was nothing to do.
    EXPECT_FALSE(stderr().mid(mark).contains(zq::LogTag::diagramSeed)) << stderr().toStdString();
    EXPECT_EQ(counts(), (std::pair<qint64, qint64> { 5, 42 }));

    {
        zq::db::AppDatabase database(home.appSupport());
        database
            .run([](zq::db::AppDatabase& d) {
                d.connection().execute(QStringLiteral("DELETE FROM diagrams"));
                d.connection().execute(QStringLiteral("DELETE FROM diagram_categories"));
            })
            .waitForFinished();
    }
    mark = stderr().size();
    start();
    ASSERT_TRUE(zq::test::waitUntil([&] { return seeded(mark); }, 20s)) << stderr().toStdString();
    closeAndWait();
    // A library emptied from outside is seeded back to the same counts.
    EXPECT_EQ(counts(), (std::pair<qint64, qint64> { 5, 42 }));
}

TEST_F(ZelqorinExecutable, ADatabaseFileOfRandomBytesIsKeptLoggedAndNeverBackedUp)
{
    QByteArray bytes(8192, '\0');
    // 8192 bytes filled as 2048 32-bit random words.
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
    // The data folder does not exist yet in a fresh home.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(home.databaseFile()).absolutePath()));
    {
        QFile file(home.databaseFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    // A planted older backup that must be the only entry afterwards: no new day folder, and
    // nothing pruned.
    const QString older = QDir(home.backups()).filePath(QStringLiteral("20200101"));
    ASSERT_TRUE(QDir().mkpath(older));
    {
        QFile good(QDir(older).filePath(QStringLiteral("zelqorin.db")));
        ASSERT_TRUE(good.open(QIODevice::WriteOnly));
        good.write("an older backup");
    }

    start();
    QImage page;
    ASSERT_TRUE(zq::test::waitUntil(
        [&] {
            page = shotOfWindow();
            return !page.isNull() && countNear(page, kErrorRed) > 50;
        },
        10s))
        << stderr().toStdString();
    // The page and the log line are awaited separately, since either may come first.
    ASSERT_TRUE(
        zq::test::waitUntil([&] { return stderr().contains(QStringLiteral("[Startup] Startup error: ")); }, 10s))
        << stderr().toStdString();

    const QString log = stderr();
    EXPECT_EQ(log.count(QStringLiteral("[Startup] Startup error: ")), 1) << log.toStdString();
    // Exactly one backup failure, naming the file and saying why.
    EXPECT_EQ(log.count(QStringLiteral("[DbBackup] Backup failed (non-fatal): ") + home.databaseFile()
                  + QStringLiteral(" is not a healthy SQLite database")),
        1)
        << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("[DbBackup] Backed up to "))) << log.toStdString();
    EXPECT_EQ(QDir(home.backups()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
        QStringList { QStringLiteral("20200101") });
    QFile kept(home.databaseFile());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // The file must be byte for byte what was written.
    EXPECT_EQ(kept.readAll(), bytes) << "the broken file stays for the user to recover";
}

// Started as a sub-window by hand, with no host to connect to and a start text that does not read: the
// process logs why and ends with code 1 instead of waiting for ever.
TEST_F(ZelqorinExecutable, ASubWindowThatCannotStartExitsWithOne)
{
    // Three start texts that do not parse: broken JSON, a JSON list, and an empty text.
    struct Row {
        const char* name;
        QString startText;
    } rows[] = {
        { "broken_json", QStringLiteral("{bad") },
        { "json_list", QStringLiteral("[1,2]") },
        { "empty", QString() },
    };
    // Both programs can be a sub-window: the main one serves both roles, the sub-window one only that.
    for (const QString& program : { zq::test::executablePath(), zq::test::subWindowExecutablePath() }) {
        for (const auto& r : rows) {
            SCOPED_TRACE(program.toStdString());
            QProcessEnvironment env = home.environment();
            // Without these variables the child has no host to connect to.
            for (const char* name : { zq::mw::MultiWindowHost::serverEnvVar, zq::mw::MultiWindowHost::tokenEnvVar,
                     zq::mw::MultiWindowHost::parentPidEnvVar })
                env.remove(QString::fromLatin1(name));
            QProcess child;
            child.setProcessEnvironment(env);
            child.setProcessChannelMode(QProcess::SeparateChannels);
            // The sub-window arguments: the mode word, a number and the start text.
            child.start(program, { QStringLiteral("multi_window"), QStringLiteral("5"), r.startText });
            ASSERT_TRUE(child.waitForStarted(10000)) << r.name << ": " << child.errorString().toStdString();
            // Waits up to 30 s; a child still running is killed so none outlives the test, and the
            // assertion below then fails with its stderr.
            const bool ended = zq::test::waitUntil([&] { return child.state() == QProcess::NotRunning; }, 30s);
            if (!ended) {
                child.kill();
                child.waitForFinished(5000);
            }
            const QString errors = QString::fromLocal8Bit(child.readAllStandardError());
            ASSERT_TRUE(ended) << r.name << ": still running; stderr: " << errors.toStdString();
            EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << r.name;
            // Exit code 1 with both log lines, for every row and both programs.
            EXPECT_EQ(child.exitCode(), 1) << r.name;
            EXPECT_TRUE(errors.contains(QStringLiteral("[Zelqorin] Overlay args parse error: "))) << r.name;
            EXPECT_TRUE(errors.contains(QStringLiteral("[Zelqorin] Sub-window start error: "))) << r.name;
        }
    }
}

TEST_F(ZelqorinExecutable, TheSubWindowProgramStartedByHandSaysWhatItIsForAndOpensNoWindow)
{
    QProcess child;
    child.setProcessEnvironment(home.environment());
    child.start(zq::test::subWindowExecutablePath(), {});
    ASSERT_TRUE(child.waitForStarted(10000)) << child.errorString().toStdString();
    ASSERT_TRUE(child.waitForFinished(30000));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    // Started alone with no arguments, it ends with code 2 and says which program starts it.
    EXPECT_EQ(child.exitCode(), 2);
    EXPECT_TRUE(child.readAllStandardError().contains("started by zelqorin"));
}

} // namespace

TEST_F(ZelqorinExecutable, TheFirstStartImportsTheShippedKnowledgeBaseAndTheSecondWritesNothing)
{
    // What the import leaves: counts, versions, and the row ids that a purge and re-import would change.
    const QString snapshotSql = QStringLiteral(
        "SELECT (SELECT count(*) FROM players) || '/' || (SELECT count(*) FROM tournaments) || '/' || "
        "(SELECT count(*) FROM player_translations WHERE lang = 'ru') || '/' || "
        "(SELECT count(*) FROM tournament_translations WHERE lang = 'ru') || '/' || "
        "(SELECT group_concat(key || '=' || value, ',') FROM (SELECT key, value FROM app_settings "
        "WHERE key LIKE '%Version' ORDER BY key)) || '/' || "
        "(SELECT sum(id) FROM player_aliases) || '/' || (SELECT sum(id) FROM tournament_translations)");
    // While the program runs, a copy is read: a reader's lock on the file itself would make its writes fail.
    const QString copy = home.root.filePath(QStringLiteral("snapshot.db"));
    // Empty when the file is missing, the copy fails, or the query throws; the poll below then
    // simply tries again.
    auto snapshot = [&](bool running) -> QString {
        if (!QFileInfo(home.databaseFile()).isFile())
            return {};
        // Removed first because QFile::copy does not overwrite an existing file.
        QFile::remove(copy);
        if (running && !QFile::copy(home.databaseFile(), copy))
            return {};
        try {
            // The live file is opened only once the program has ended.
            SQLite::Database db((running ? copy : home.databaseFile()).toStdString(), SQLite::OPEN_READONLY);
            return QString::fromStdString(db.execAndGet(snapshotSql.toStdString()).getString());
        } catch (const std::exception&) {
            return {}; // the tables do not exist yet, or the copy caught a write half done
        }
    };
    // Four counts and the four version settings; the two id sums that follow differ by import, so
    // they are compared between runs instead of fixed here.
    const QString imported = QStringLiteral("92/92/92/92/playerFactsVersion=7,playerTranslationsVersion=8,"
                                            "tournamentFactsVersion=3,tournamentTranslationsVersion=3/");

    start();
    QString first;
    // Polls copies for up to 30 s until the import has reached the expected prefix.
    ASSERT_TRUE(zq::test::waitUntil([&] { return (first = snapshot(true)).startsWith(imported); }, 30s))
        << first.toStdString() << "\n"
        << stderr().toStdString();
    closeAndWait();
    // Read again from the real file after the end, including the id sums the second run is
    // compared with.
    first = snapshot(false);
    EXPECT_TRUE(first.startsWith(imported)) << first.toStdString();
    EXPECT_TRUE(stderr().contains(QStringLiteral("[KnowledgeBase] Player import done: 92 players in ")))
        << stderr().toStdString();
    EXPECT_FALSE(stderr().contains(QStringLiteral("Import error"))) << stderr().toStdString();

    const qsizetype logged = stderr().size();
    start();
    ASSERT_TRUE(zq::test::waitUntil([&] { return showsMainScreen(shotOfWindow()); }, 10s));
    closeAndWait();
    // Identical counts, versions and id sums: the second start neither purged nor imported again.
    EXPECT_EQ(snapshot(false), first);
    // No line with the knowledge-base tag after the mark, so the second start wrote nothing.
    EXPECT_FALSE(stderr().mid(logged).contains(zq::LogTag::knowledgeBase)) << stderr().toStdString();
}
