// A real overlay process started by the real host under Xvfb + openbox: it finds and styles its own window,
// shows a payload, and keeps its window manager state across hide and show.
#include "core/constants/app_constants.h"
#include "multi_window/multi_window_client.h"
#include "multi_window/multi_window_host.h"

#include "test_support.h"

#include <QCborMap>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QWidget>

#include <gtest/gtest.h>

// After gtest and Qt: Xlib defines macros such as None and Bool.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <optional>

namespace {

using namespace std::chrono_literals;
using zq::mw::MultiWindowClient;
using zq::mw::MultiWindowHost;

QString artifactDir()
{
    const QByteArray dir = qgetenv("ZQ_ARTIFACT_DIR");
    return dir.isEmpty() ? QDir::tempPath() : QString::fromLocal8Bit(dir);
}

struct NativeWindow {
    Window id = 0;
    QRect rect;
    bool viewable = false;
};

/// Finds a client window by its exact _NET_WM_NAME anywhere in the tree (openbox reparents it) and reads
/// the properties the window manager acts on.
class X11Window {
public:
    X11Window()
        : m_display(XOpenDisplay(nullptr))
    {
        // Windows of other processes come and go while the tree is walked; a vanished one is no failure.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    }
    ~X11Window()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    bool isOpen() const { return m_display != nullptr; }

    std::optional<NativeWindow> find(const QString& title)
    {
        const Window w = search(DefaultRootWindow(m_display), title.toUtf8());
        if (!w)
            return std::nullopt;
        XWindowAttributes attributes {};
        if (!XGetWindowAttributes(m_display, w, &attributes))
            return std::nullopt;
        int x = 0;
        int y = 0;
        Window child = 0;
        XTranslateCoordinates(m_display, w, DefaultRootWindow(m_display), 0, 0, &x, &y, &child);
        return NativeWindow { w, QRect(x, y, attributes.width, attributes.height), attributes.map_state == IsViewable };
    }

    /// The atoms of a list property (_NET_WM_STATE, _NET_WM_WINDOW_TYPE) by name.
    QStringList atoms(Window w, const char* property)
    {
        QStringList names;
        const auto data = read(w, property, XA_ATOM);
        for (const long a : data) {
            char* name = XGetAtomName(m_display, Atom(a));
            if (name) {
                names << QString::fromLatin1(name);
                XFree(name);
            }
        }
        return names;
    }

    std::vector<long> cardinals(Window w, const char* property) { return read(w, property, XA_CARDINAL); }
    std::vector<long> motifHints(Window w)
    {
        return read(w, "_MOTIF_WM_HINTS", XInternAtom(m_display, "_MOTIF_WM_HINTS", False));
    }

private:
    std::vector<long> read(Window w, const char* property, Atom type)
    {
        Atom actual = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        std::vector<long> values;
        if (XGetWindowProperty(m_display, w, XInternAtom(m_display, property, False), 0, 64, False, type, &actual,
                &format, &count, &after, &data)
                == Success
            && data) {
            if (format == 32)
                values.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + count);
            XFree(data);
        }
        return values;
    }

    QByteArray nameOf(Window w)
    {
        const Atom netWmName = XInternAtom(m_display, "_NET_WM_NAME", False);
        const Atom utf8 = XInternAtom(m_display, "UTF8_STRING", False);
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        QByteArray name;
        if (XGetWindowProperty(m_display, w, netWmName, 0, 1024, False, utf8, &type, &format, &count, &after, &data)
                == Success
            && data) {
            if (type == utf8 && format == 8)
                name = QByteArray(reinterpret_cast<const char*>(data), int(count));
            XFree(data);
        }
        return name;
    }

    Window search(Window w, const QByteArray& title)
    {
        if (nameOf(w) == title)
            return w;
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(m_display, w, &root, &parent, &children, &count))
            return 0;
        Window found = 0;
        for (unsigned int i = 0; i < count && !found; ++i)
            found = search(children[i], title);
        if (children)
            XFree(children);
        return found;
    }

    Display* m_display;
};

QCoro::Task<QCborValue> collect(QList<std::pair<QString, int>>* into, QString method, int from)
{
    into->append({ method, from });
    co_return QCborValue(nullptr);
}

/// The whole screen as the user sees it.
std::optional<QImage> screenshot(const QString& name)
{
    const QString import = QStandardPaths::findExecutable(QStringLiteral("import"));
    if (import.isEmpty())
        return std::nullopt;
    const QString path = QDir(artifactDir()).filePath(name);
    QProcess process;
    process.start(import, { QStringLiteral("-window"), QStringLiteral("root"), path });
    if (!process.waitForFinished(20000) || process.exitCode() != 0)
        return std::nullopt;
    QImage image(path);
    if (image.isNull())
        return std::nullopt;
    return image;
}

int countNear(const QImage& image, const QRect& area, QRgb colour, int tolerance = 40)
{
    int n = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            n += std::abs(qRed(p) - qRed(colour)) <= tolerance && std::abs(qGreen(p) - qGreen(colour)) <= tolerance
                && std::abs(qBlue(p) - qBlue(colour)) <= tolerance;
        }
    return n;
}

class OverlayAppSystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "needs an X display (run under xvfb-run with scripts/with-wm)";
        qputenv("QT_QPA_PLATFORM", "xcb");
        host = std::make_unique<MultiWindowHost>();
        host->setExecutable(zq::test::executablePath());
        ASSERT_TRUE(host->start());
        mainWindow.setWindowTitle(QStringLiteral("Main"));
        host->setMainWindow(&mainWindow);
        client.emplace(host->inProcessTransport());
        client->setMethodHandler([this](QString m, QCborValue, int from) { return collect(&received, m, from); });
    }

    void TearDown() override
    {
        host.reset();
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }

    bool receivedFrom(const QString& method, int from) const
    {
        return std::any_of(received.begin(), received.end(), [&](const auto& m) { return m.first == method && m.second == from; });
    }

    QWidget mainWindow;
    std::unique_ptr<MultiWindowHost> host;
    std::optional<MultiWindowClient> client;
    QList<std::pair<QString, int>> received;
};

TEST_F(OverlayAppSystemTest, TimerOverlayIsStyledShownAndDrawsItsPayload)
{
    X11Window x11;
    ASSERT_TRUE(x11.isOpen());
    QCborMap options;
    options.insert(QStringLiteral("left"), 200.0);
    options.insert(QStringLiteral("top"), 150.0);
    options.insert(QStringLiteral("width"), 420.0);
    options.insert(QStringLiteral("height"), 200.0);
    options.insert(QStringLiteral("frameless"), true);
    const QString start = QStringLiteral(
        R"({"type":"timer","state":{},"frame":{"left":200,"top":150,"width":420,"height":200},"bornConfigured":true})");
    const int id = zq::test::await(client->createWindow(start, options)).windowId();
    ASSERT_TRUE(zq::test::waitUntil([&] { return receivedFrom(QStringLiteral("overlayReady"), id); }, 20s));

    const QString title = zq::AppConstants::overlayTitle(QStringLiteral("timer"));
    std::optional<NativeWindow> native;
    ASSERT_TRUE(zq::test::waitUntil([&] { return (native = x11.find(title)) && native->viewable; }, 10s))
        << "the overlay shows itself once styled";
    EXPECT_EQ(native->rect, QRect(200, 150, 420, 200)) << "created at its frame, not moved";
    EXPECT_TRUE(x11.atoms(native->id, "_NET_WM_STATE").contains(QStringLiteral("_NET_WM_STATE_ABOVE")));
    EXPECT_TRUE(x11.atoms(native->id, "_NET_WM_WINDOW_TYPE").contains(QStringLiteral("_NET_WM_WINDOW_TYPE_UTILITY")));
    const auto hints = x11.motifHints(native->id);
    ASSERT_GE(hints.size(), 3u);
    EXPECT_TRUE(hints[0] & 2) << "decorations are set by the hints";
    EXPECT_EQ(hints[2], 0) << "frameless";
    const auto extents = x11.cardinals(native->id, "_NET_FRAME_EXTENTS");
    EXPECT_TRUE(extents.empty() || std::all_of(extents.begin(), extents.end(), [](long e) { return e == 0; }))
        << "openbox draws no frame around it";

    const QString payload = QStringLiteral(R"({"remainingSeconds":754,"durationSeconds":900,"status":"running",)"
                                           R"("fontFamily":"Roboto","fontSize":72,"color":"#00FF00","opacity":0.9})");
    zq::test::await(client->invokeMethod(id, QStringLiteral("updateState"), payload));
    std::optional<QImage> shot;
    const QRgb green = qRgb(0, 255, 0);
    const bool drawn = zq::test::waitUntil(
        [&] {
            shot = screenshot(QStringLiteral("overlay_system_timer.png"));
            return shot && countNear(*shot, native->rect, green) > 500;
        },
        15s);
    if (!shot)
        GTEST_SKIP() << "imagemagick's import is not available";
    EXPECT_TRUE(drawn) << "the digits are on screen";
    EXPECT_EQ(countNear(*shot, native->rect.adjusted(-40, -40, 40, 40), green) , countNear(*shot, native->rect, green))
        << "nothing is drawn outside the window";

    zq::test::await(client->invokeMethod(id, QStringLiteral("updateState"),
        QStringLiteral(R"({"remainingSeconds":10,"durationSeconds":900,"status":"running","fontSize":72})")));
    EXPECT_TRUE(zq::test::waitUntil(
        [&] {
            shot = screenshot(QStringLiteral("overlay_system_timer_red.png"));
            return shot && countNear(*shot, native->rect, qRgb(0xEF, 0x44, 0x44), 30) > 500;
        },
        15s))
        << "red at 10 seconds";

    // Qt rewrites the window manager state at every map: "above" must survive hide and show.
    zq::test::await(client->invokeMethod(id, QStringLiteral("hide")));
    ASSERT_TRUE(zq::test::waitUntil([&] { return (native = x11.find(title)) && !native->viewable; }));
    zq::test::await(client->invokeMethod(id, QStringLiteral("show")));
    ASSERT_TRUE(zq::test::waitUntil([&] { return (native = x11.find(title)) && native->viewable; }));
    EXPECT_TRUE(zq::test::waitUntil(
        [&] { return x11.atoms(native->id, "_NET_WM_STATE").contains(QStringLiteral("_NET_WM_STATE_ABOVE")); }, 5s));
    EXPECT_EQ(native->rect.topLeft(), QPoint(200, 150));
}

} // namespace
