// A real overlay process started by the real host under Xvfb + openbox: it finds and styles its own window,
// shows a payload, and keeps its window manager state across hide and show.
#include "core/constants/app_constants.h"
#include "multi_window/multi_window_client.h"
#include "multi_window/multi_window_host.h"

#include "test_support.h"
#include "x11_test_display.h"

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

/// Reads the properties the window manager acts on, for windows found by title.
class X11Window : public zq::test::X11TestDisplay {
public:
    /// The atoms of a list property (_NET_WM_STATE, _NET_WM_WINDOW_TYPE) by name.
    QStringList atoms(Window w, const char* property)
    {
        // Each item of the property, read as 32-bit values of type ATOM, is turned back into its
        // name, so the checks below can compare strings such as _NET_WM_STATE_ABOVE.
        QStringList names;
        for (const long a : property32(w, property, XA_ATOM)) {
            // XGetAtomName returns a server-allocated string that must go back through XFree; a
            // null result means the server has no name for that value, and the value is skipped
            // rather than listed.
            char* name = XGetAtomName(display(), Atom(a));
            if (name) {
                names << QString::fromLatin1(name);
                XFree(name);
            }
        }
        return names;
    }

    // The property's 32-bit values of type CARDINAL, used for _NET_FRAME_EXTENTS, whose four
    // numbers are the frame's left, right, top and bottom widths.
    std::vector<long> cardinals(Window w, const char* property) { return property32(w, property, XA_CARDINAL); }
    std::vector<long> motifHints(Window w)
    {
        // _MOTIF_WM_HINTS is typed by its own atom, not by a predefined one; passing False interns
        // it even when no client has created it yet, so the read asks for the right type.
        return property32(w, "_MOTIF_WM_HINTS", XInternAtom(display(), "_MOTIF_WM_HINTS", False));
    }
};

// Records which method arrived from which sub-window id and answers every call with a null value,
// so the tests can later ask what each window sent.
QCoro::Task<QCborValue> collect(QList<std::pair<QString, int>>* into, QString method, int from)
{
    into->append({ method, from });
    co_return QCborValue(nullptr);
}

/// The whole screen as the user sees it.
std::optional<QImage> screenshot(const QString& name)
{
    // The capture relies on ImageMagick's import tool; without it the function returns nothing,
    // and the test skips instead of failing.
    const QString import = QStandardPaths::findExecutable(QStringLiteral("import"));
    if (import.isEmpty())
        return std::nullopt;
    const QString path = QDir(zq::test::artifactDir()).filePath(name);
    QProcess process;
    process.start(import, { QStringLiteral("-window"), QStringLiteral("root"), path });
    // Waits up to 20 seconds; a timeout or a non-zero exit also yields no image.
    if (!process.waitForFinished(20000) || process.exitCode() != 0)
        return std::nullopt;
    QImage image(path);
    if (image.isNull())
        return std::nullopt;
    return image;
}

// Counts the pixels inside area whose red, green and blue each lie within tolerance of colour; for
// pure green (0, 255, 0) at 40, a pixel (30, 220, 10) counts and (50, 255, 0) does not.
int countNear(const QImage& image, const QRect& area, QRgb colour, int tolerance = 40)
{
    int n = 0;
    // Clipping to the image keeps pixel() in range when the area reaches past the screen, as the
    // rectangle grown by 40 px may.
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
        // Widgets in this process must use the X platform so the host and main window live on the
        // same display as the overlay.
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
        // The host goes first so its sub-window process is stopped before the platform variable is
        // put back for later tests.
        host.reset();
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }

    bool receivedFrom(const QString& method, int from) const
    {
        return std::any_of(
            received.begin(), received.end(), [&](const auto& m) { return m.first == method && m.second == from; });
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
    const QCborMap options = zq::test::framelessOptions(200, 150, 420, 200);
    const QString start = QStringLiteral(
        R"({"type":"timer","state":{},"frame":{"left":200,"top":150,"width":420,"height":200},"bornConfigured":true})");
    const int id = zq::test::await(client->createWindow(start, options)).windowId();
    // The window id from createWindow ties the ready message to this overlay, not to any other
    // window.
    ASSERT_TRUE(zq::test::waitUntil([&] { return receivedFrom(QStringLiteral("overlayReady"), id); }, 20s));

    const QString title = zq::AppConstants::overlayTitle(QStringLiteral("timer"));
    std::optional<zq::test::X11WindowInfo> native;
    ASSERT_TRUE(zq::test::waitUntil([&] { return (native = x11.find(title)) && native->viewable; }, 10s))
        << "the overlay shows itself once styled";
    EXPECT_EQ(native->rect, QRect(200, 150, 420, 200)) << "created at its frame, not moved";
    EXPECT_TRUE(x11.atoms(native->id, "_NET_WM_STATE").contains(QStringLiteral("_NET_WM_STATE_ABOVE")));
    EXPECT_TRUE(x11.atoms(native->id, "_NET_WM_WINDOW_TYPE").contains(QStringLiteral("_NET_WM_WINDOW_TYPE_UTILITY")));
    const auto hints = x11.motifHints(native->id);
    ASSERT_GE(hints.size(), 3u);
    // The first value holds the hint flags; bit 2 says the decorations value is in force, and the
    // third value, the decorations themselves, is 0 for no frame.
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
    // Screenshots are retaken until more than 500 near-green pixels lie inside the window, since
    // the repaint after updateState may land later.
    const bool drawn = zq::test::waitUntil(
        [&] {
            shot = screenshot(QStringLiteral("overlay_system_timer.png"));
            return shot && countNear(*shot, native->rect, green) > 500;
        },
        15s);
    if (!shot)
        GTEST_SKIP() << "imagemagick's import is not available";
    EXPECT_TRUE(drawn) << "the digits are on screen";
    // Equal counts in the window and in the window grown by 40 px on each side mean the 40 px band
    // around it holds no green.
    EXPECT_EQ(countNear(*shot, native->rect.adjusted(-40, -40, 40, 40), green), countNear(*shot, native->rect, green))
        << "nothing is drawn outside the window";

    zq::test::await(client->invokeMethod(id, QStringLiteral("updateState"),
        QStringLiteral(R"({"remainingSeconds":10,"durationSeconds":900,"status":"running","fontSize":72})")));
    EXPECT_TRUE(zq::test::waitUntil(
        [&] {
            shot = screenshot(QStringLiteral("overlay_system_timer_red.png"));
            // With 10 seconds left the digits are expected near #EF4444, checked at a tighter
            // tolerance of 30.
            return shot && countNear(*shot, native->rect, qRgb(0xEF, 0x44, 0x44), 30) > 500;
        },
        15s))
        << "red at 10 seconds";

    // Qt rewrites the window manager state at every map: "above" must survive hide and show.
    zq::test::await(client->invokeMethod(id, QStringLiteral("hide")));
    // Hidden means the window is still found by title but is no longer viewable.
    ASSERT_TRUE(zq::test::waitUntil([&] { return (native = x11.find(title)) && !native->viewable; }));
    zq::test::await(client->invokeMethod(id, QStringLiteral("show")));
    ASSERT_TRUE(zq::test::waitUntil([&] { return (native = x11.find(title)) && native->viewable; }));
    EXPECT_TRUE(zq::test::waitUntil(
        [&] { return x11.atoms(native->id, "_NET_WM_STATE").contains(QStringLiteral("_NET_WM_STATE_ABOVE")); }, 5s));
    // Hide and show must also keep the window where it was created.
    EXPECT_EQ(native->rect.topLeft(), QPoint(200, 150));
}

} // namespace
