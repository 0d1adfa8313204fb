// The board editor opened by the window service through the real host, in its own process under Xvfb +
// openbox: a normal window, edited with the pointer, saved, cancelled by the window manager, replaced; a
// double click on the game bar's save position saves once.
#include "core/constants/app_constants.h"
#include "core/constants/window_messages.h"
#include "core/l10n/tr.h"
#include "multi_window/multi_window_client.h"
#include "multi_window/multi_window_host.h"
#include "overlay/editor/editor_button.h"
#include "overlay/editor/editor_window.h"
#include "shared/services/window_service.h"

#include "fake_input.h"
#include "opening_game.h"
#include "test_support.h"
#include "window_pixels.h"
#include "x11_test_display.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QStyleHints>
#include <QWidget>

#include <gtest/gtest.h>

// After gtest and Qt: Xlib defines macros such as None and Bool.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/keysym.h>

#include <iostream>
#include <optional>
#include <vector>

namespace {

using namespace std::chrono_literals;
using nlohmann::ordered_json;
using zq::mw::MultiWindowClient;
using zq::mw::MultiWindowHost;

class X11Window : public zq::test::X11TestDisplay {
public:
    QStringList atoms(unsigned long w, const char* property)
    {
        QStringList names;
        for (const long a : property32(w, property, XA_ATOM)) {
            if (char* name = XGetAtomName(display(), Atom(a))) {
                names << QString::fromLatin1(name);
                XFree(name);
            }
        }
        return names;
    }
};

QCoro::Task<QCborValue> recordThenForward(
    QList<std::pair<QString, int>>* into, zq::WindowService* service, QString method, QCborValue argument, int from)
{
    into->append({ method, from });
    co_return co_await service->handleMessage(method, argument, from);
}

class EditorWindowSystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "needs an X display (run under xvfb-run with scripts/with-wm)";
        qputenv("QT_QPA_PLATFORM", "xcb");
        ASSERT_TRUE(x11.isOpen());
        ASSERT_TRUE(input.isOpen()) << "XTest not available";
        host = std::make_unique<MultiWindowHost>();
        host->setExecutable(zq::test::executablePath());
        ASSERT_TRUE(host->start());
        mainWindow.setWindowTitle(QStringLiteral("Main"));
        host->setMainWindow(&mainWindow);
        client.emplace(host->inProcessTransport());
        service = std::make_unique<zq::WindowService>(*client, nullptr);
        service->watchHost(host.get());
        client->setMethodHandler([this](QString m, QCborValue a, int from) {
            return recordThenForward(&received, service.get(), m, a, from);
        });
    }

    void TearDown() override
    {
        service.reset();
        host.reset();
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }

    /// Opens an editor and waits for its window to show; its X window.
    std::optional<zq::test::X11WindowInfo> openEditor(std::optional<ordered_json> diagram)
    {
        zq::test::await(service->openEditor(std::move(diagram), QStringLiteral("en"),
                            [this](ordered_json result) { results.push_back(std::move(result)); }),
            20s);
        std::optional<zq::test::X11WindowInfo> native;
        zq::test::waitUntil([&] { return (native = x11.find(title)) && native->viewable; }, 20s);
        return native && native->viewable ? native : std::nullopt;
    }

    bool gone(int id)
    {
        return zq::test::waitUntil([&] { return !zq::test::await(client->getAllSubWindowIds()).contains(id); }, 10s);
    }

    bool receivedFrom(const QString& method, int from) const
    {
        return std::any_of(
            received.begin(), received.end(), [&](const auto& m) { return m.first == method && m.second == from; });
    }

    const QString title = zq::AppConstants::overlayTitle(QStringLiteral("editor"));
    X11Window x11;
    zq::test::FakeInput input;
    QWidget mainWindow;
    std::unique_ptr<MultiWindowHost> host;
    std::optional<MultiWindowClient> client;
    std::unique_ptr<zq::WindowService> service;
    QList<std::pair<QString, int>> received;
    std::vector<ordered_json> results;
};

TEST_F(EditorWindowSystemTest, ANormalWindowWhoseSaveReachesTheCallbackAndCloses)
{
    const auto native = openEditor(ordered_json { { "id", 3 }, { "title", "Étude" }, { "fen", "8/8/8/8/8/8/8/8" } });
    ASSERT_TRUE(native) << "the editor shows, found by its title";
    const int id = *service->editorWindowId();
    const QStringList state = x11.atoms(native->id, "_NET_WM_STATE");
    EXPECT_FALSE(state.contains(QStringLiteral("_NET_WM_STATE_ABOVE"))) << state.join(' ').toStdString();
    EXPECT_FALSE(state.contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR"))) << "it has a taskbar entry";
    const QStringList type = x11.atoms(native->id, "_NET_WM_WINDOW_TYPE");
    EXPECT_TRUE(type.isEmpty() || type.contains(QStringLiteral("_NET_WM_WINDOW_TYPE_NORMAL")))
        << type.join(' ').toStdString();
    EXPECT_FALSE(type.contains(QStringLiteral("_NET_WM_WINDOW_TYPE_UTILITY")));
    EXPECT_EQ(native->rect.size(), QSize(820, 620));
    zq::test::WindowPixels pixels;
    const QImage shot = pixels.waitForStill(native->id, 300ms, 10s);
    EXPECT_FALSE(zq::test::WindowPixels::isUniform(shot)) << "the editor painted its page";
    const QString artifacts = zq::test::artifactDir();
    zq::test::WindowPixels::save(shot, QDir(artifacts).filePath(QStringLiteral("editor_window_system.png")));

    // The board's e4 on the 500 px board below the 33 px title bar: a right click highlights it.
    const QPoint origin = native->rect.topLeft();
    input.clickAt(origin + QPoint(16 + 281, 33 + 16 + 281), 3);
    // Save sits at the right end of the bottom row of the side panel.
    input.clickAt(origin + QPoint(820 - 16 - 30, 620 - 16 - 12));
    ASSERT_TRUE(zq::test::waitUntil([&] { return !results.empty(); }, 15s)) << "the callback gets the result";
    EXPECT_TRUE(receivedFrom(QStringLiteral("editorResult"), id));
    EXPECT_EQ(results[0].dump(),
        R"({"title":"Étude","fen":"8/8/8/8/8/8/8/8",)"
        R"("highlights":"[{\"square\":\"e4\",\"color\":\"green\"}]","arrows":"[]",)"
        R"("orientation":true,"id":3})");
    EXPECT_TRUE(gone(id)) << "the editor closes its own window";
    EXPECT_FALSE(service->editorWindowId());
}

TEST_F(EditorWindowSystemTest, AWindowManagerCloseIsACancel)
{
    // The server's first XTest key makes that device the core keyboard; openbox answers the keymap change by
    // dropping and re-taking its key grabs, and an Alt+F4 meanwhile would reach the editor instead. A key
    // before the editor opens lets openbox do that first: it maps the editor only after.
    ASSERT_TRUE(input.tap(XK_Shift_L));
    const auto native = openEditor(std::nullopt);
    ASSERT_TRUE(native);
    const int id = *service->editorWindowId();
    // A click on the board (the hand does nothing) gives the window the keyboard.
    input.clickAt(native->rect.topLeft() + QPoint(100, 200));
    ASSERT_TRUE(zq::test::waitUntil(
        [&] {
            Window focus = 0;
            int revert = 0;
            XGetInputFocus(x11.display(), &focus, &revert);
            return focus == Window(native->id) || x11.findByTitle(title) == focus;
        },
        10s));
    input.tap(XK_F4, { XK_Alt_L });
    ASSERT_TRUE(zq::test::waitUntil([&] { return receivedFrom(QStringLiteral("editorCancelled"), id); }, 15s));
    EXPECT_TRUE(gone(id));
    EXPECT_FALSE(service->editorWindowId());
    EXPECT_TRUE(results.empty());
}

TEST_F(EditorWindowSystemTest, ASecondOpenClosesTheFirst)
{
    ASSERT_TRUE(openEditor(std::nullopt));
    const int first = *service->editorWindowId();
    zq::test::await(service->openEditor(std::nullopt, QStringLiteral("fr"), [](ordered_json) {}), 20s);
    const int second = *service->editorWindowId();
    EXPECT_NE(first, second);
    EXPECT_TRUE(gone(first));
    const QList<int> ids = zq::test::await(client->getAllSubWindowIds());
    EXPECT_EQ(ids, QList<int> { second });
    EXPECT_TRUE(zq::test::waitUntil(
        [&] {
            const auto w = x11.find(title);
            return w && w->viewable;
        },
        20s));
}

/// The server's times of the pointer's button presses from now on, whichever window they reach, read from
/// XInput2's raw events on a connection of its own: what tells another process's double click from two
/// clicks.
class RawPresses {
public:
    RawPresses()
        : m_display(XOpenDisplay(nullptr))
    {
        int event = 0;
        int error = 0;
        if (!m_display || !XQueryExtension(m_display, "XInputExtension", &m_opcode, &event, &error))
            return;
        unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
        XISetMask(bits, XI_RawButtonPress);
        XIEventMask mask { XIAllMasterDevices, int(sizeof(bits)), bits };
        XISelectEvents(m_display, DefaultRootWindow(m_display), &mask, 1);
        XSync(m_display, False);
    }
    ~RawPresses()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    RawPresses(const RawPresses&) = delete;
    RawPresses& operator=(const RawPresses&) = delete;

    /// Every press the server has reported so far, in server milliseconds.
    const std::vector<unsigned long>& times()
    {
        while (m_display && XPending(m_display)) {
            XEvent event;
            XNextEvent(m_display, &event);
            XGenericEventCookie* cookie = &event.xcookie;
            if (cookie->type == GenericEvent && cookie->extension == m_opcode && XGetEventData(m_display, cookie)) {
                if (cookie->evtype == XI_RawButtonPress)
                    m_times.push_back(static_cast<XIRawEvent*>(cookie->data)->time);
                XFreeEventData(m_display, cookie);
            }
        }
        return m_times;
    }

private:
    Display* m_display = nullptr;
    int m_opcode = 0;
    std::vector<unsigned long> m_times;
};

/// Where the editor's page, at its opening size, has the game bar's buttons once a game is open: the same
/// page built here, never shown, laid out as the editor's process lays it out.
struct GameBarPlaces {
    QPoint next;
    QPoint savePosition;
    QPoint importPgn;
};

GameBarPlaces gameBarPlaces(const MultiWindowClient& client)
{
    zq::ui::EditorWindow page(client, 99, ordered_json { { "lang", "en" } });
    page.setAttribute(Qt::WA_DontShowOnScreen);
    page.resize(820, 620);
    page.show();
    const auto centre = [&](QWidget* w) { return w->mapTo(&page, w->rect().center()); };
    GameBarPlaces places;
    places.importPgn = centre(page.commandButtons().at(6));
    page.applyImportedGame(zq::test::openingGame());
    QCoreApplication::processEvents();
    places.next = centre(page.gameBarButtons().at(2));
    places.savePosition = centre(page.gameBarButtons().at(4));
    return places;
}

TEST_F(EditorWindowSystemTest, TwoClicksAFixedGapApartOnSavePositionSaveOnce)
{
    const GameBarPlaces places = gameBarPlaces(*client);
    const QString dialogTitle = zq::tr(QStringLiteral("editor_import_pgn"), QStringLiteral("en"));
    const auto count = [&](const QString& method) {
        return std::count_if(received.begin(), received.end(), [&](const auto& m) { return m.first == method; });
    };
    const auto interval = static_cast<unsigned long>(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    int late = 0;
    for (const int gap : { 100, 300 }) {
        for (int attempt = 0; attempt < 2; ++attempt) {
            SCOPED_TRACE(QStringLiteral("%1 ms apart, try %2").arg(gap).arg(attempt + 1).toStdString());
            const auto native = openEditor(std::nullopt);
            ASSERT_TRUE(native);
            const int id = *service->editorWindowId();
            const QPoint origin = native->rect.topLeft();
            // The game comes in through the import dialog, typed as a user pastes it.
            std::optional<zq::test::X11WindowInfo> dialog;
            ASSERT_TRUE(zq::test::waitUntil(
                [&] {
                    input.clickAt(origin + places.importPgn);
                    return zq::test::waitUntil(
                        [&] { return (dialog = x11.find(dialogTitle)) && dialog->viewable; }, 2s);
                },
                20s))
                << "the import dialog did not open";
            ASSERT_TRUE(zq::test::waitUntil([&] { return input.hasInputFocus(dialog->id); }, 10s));
            ASSERT_TRUE(input.type(QStringLiteral("1. e4 e5 2. Nf3 *")));
            // Its text, then "open file", "cancel" and OK.
            for (int i = 0; i < 3; ++i)
                ASSERT_TRUE(input.tap(XK_Tab));
            ASSERT_TRUE(input.tap(XK_space));
            ASSERT_TRUE(zq::test::waitUntil(
                [&] {
                    const auto d = x11.find(dialogTitle);
                    return !d || !d->viewable;
                },
                10s))
                << "the dialog did not take the game";
            zq::test::WindowPixels pixels;
            pixels.waitForStill(native->id, 300ms, 10s);
            input.clickAt(origin + places.next);
            pixels.waitForStill(native->id, 300ms, 10s);

            const auto before = count(zq::WindowMessage::editorSaveExtra);
            RawPresses presses;
            input.doubleClickAt(origin + places.savePosition, std::chrono::milliseconds(gap));
            ASSERT_TRUE(zq::test::waitUntil([&] { return count(zq::WindowMessage::editorSaveExtra) > before; }, 15s))
                << "the first press saved nothing";
            // Closed after the double click: whatever its second press sent came before the cancellation.
            input.clickAt(origin + QPoint(820 - 20, 16));
            ASSERT_TRUE(zq::test::waitUntil([&] { return receivedFrom(QStringLiteral("editorCancelled"), id); }, 15s));
            ASSERT_TRUE(gone(id));
            ASSERT_TRUE(zq::test::waitUntil([&] { return presses.times().size() >= 2; }, 10s));
            const unsigned long made = presses.times()[1] - presses.times()[0];
            if (made >= interval && late < 4) {
                // A server too busy to keep the gap made two clicks, not a double click: try again.
                std::cout << "note: the presses were made " << made << " ms apart" << std::endl;
                ++late;
                --attempt;
                continue;
            }
            EXPECT_EQ(count(zq::WindowMessage::editorSaveExtra), before + 1)
                << "the double click saved the position twice, its presses made " << made << " ms apart";
        }
    }
}

} // namespace
