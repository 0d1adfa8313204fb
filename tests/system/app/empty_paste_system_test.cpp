// The built program as a user starts it, on a display where nobody owns the clipboard or the selection (as
// after a login, with no clipboard manager): a paste into the Display tab's message field (a plain text edit)
// and into a search field (a line edit), by Ctrl+V, Shift+Insert and the middle click, leaves the program
// running and the field as it was; once a program owns the clipboard, Ctrl+V inserts its text. The fields
// are found, placed and read over a private accessibility bus.
#include "core/constants/app_constants.h"
#include "core/l10n/tr.h"

#include "accessibility_bus.h"
#include "fake_input.h"
#include "new_user_environment.h"
#include "test_support.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// After gtest and Qt: X11 headers define macros such as None and Bool.
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {

using namespace std::chrono_literals;
using zq::test::AccessibilityBus;
using zq::test::AccessibleNode;

bool clipboardHasOwner()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    const bool owned = XGetSelectionOwner(display, XInternAtom(display, "CLIPBOARD", False)) != 0;
    XCloseDisplay(display);
    return owned;
}

class EmptyPaste : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "needs an X display (run through scripts/own-display)";
        ASSERT_FALSE(clipboardHasOwner()) << "the display must start with an empty clipboard";
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(input.isOpen());
        QString why;
        ASSERT_TRUE(bus.start(&why)) << why.toStdString();
        // Started after the bus: the program's environment names it.
        program.setProcessEnvironment(zq::test::newUserEnvironment(home.path()));
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(zq::test::executablePath(), {});
        ASSERT_TRUE(program.waitForStarted(10000)) << program.errorString().toStdString();
    }

    void TearDown() override
    {
        for (QProcess* p : { &owner, &program }) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
        }
    }

    bool running() const { return program.state() == QProcess::Running; }

    /// The shown object of the program named `name` (a hidden tab may hold one of the same name).
    std::optional<AccessibleNode> showing(const QString& name)
    {
        std::optional<AccessibleNode> found;
        zq::test::waitUntil(
            [&] {
                for (const AccessibleNode& app : bus.applications()) {
                    if (auto node = findShowing(app, name)) {
                        found = node;
                        return true;
                    }
                }
                return !running();
            },
            30s);
        return found;
    }

    /// Clicks into the field until it has the focus.
    bool focus(const AccessibleNode& field)
    {
        const auto box = bus.extents(field);
        const auto focused = [&] { return (bus.states(field) & AccessibilityBus::focusedState) != 0; };
        const auto clickedIn = [&] {
            input.clickAt(box->center());
            return !running() || zq::test::waitUntil(focused, 1s);
        };
        return box && zq::test::waitUntil(clickedIn, 20s) && running();
    }

    /// Waits until the field reads `text`; false as soon as the program is gone.
    bool reads(const AccessibleNode& field, const QString& text)
    {
        return zq::test::waitUntil([&] { return !running() || bus.text(field) == text; }, 10s) && running();
    }

    /// The field's text once everything sent before was handled: a full stop typed at its end shows up
    /// behind exactly `text`, and goes again.
    void expectUnchanged(const AccessibleNode& field, const QString& text)
    {
        input.tap(XK_End);
        input.type(QStringLiteral("."));
        EXPECT_TRUE(reads(field, text + QLatin1Char('.')))
            << "reads \"" << bus.text(field).value_or(QString()).toStdString() << "\", running " << running();
        input.tap(XK_BackSpace);
        EXPECT_TRUE(reads(field, text)) << "reads \"" << bus.text(field).value_or(QString()).toStdString() << "\"";
    }

    QTemporaryDir home;
    AccessibilityBus bus;
    zq::test::FakeInput input;
    QProcess program;
    QProcess owner;

private:
    std::optional<AccessibleNode> findShowing(const AccessibleNode& node, const QString& name, int depth = 0)
    {
        if (depth > 48)
            return std::nullopt;
        for (const AccessibleNode& child : bus.children(node)) {
            if (!(bus.states(child) & AccessibilityBus::showingState))
                continue;
            if (bus.name(child) == name)
                return child;
            if (auto found = findShowing(child, name, depth + 1))
                return found;
        }
        return std::nullopt;
    }
};

struct PasteGesture {
    const char* name;
    unsigned long key; ///< none for the middle click
    unsigned long modifier;
};

const PasteGesture kMiddleClick { "middle click", 0, 0 };
const PasteGesture kPasteKeys[] = {
    { "Ctrl+V", XK_v, XK_Control_L },
    { "Shift+Insert", XK_Insert, XK_Shift_L },
};

TEST_F(EmptyPaste, PasteIntoTheMessageFieldAndALineEditChangesNothing)
{
    const QString lang = zq::AppConstants::buildLanguage();
    const auto message = showing(zq::tr(QStringLiteral("message_hint"), lang));
    const auto search = showing(zq::tr(QStringLiteral("search_hint"), lang));
    ASSERT_TRUE(message && search) << "the Display tab's fields are not on the bus";

    // The window manager sees each press before the program and holds the pointer meanwhile, while keys go
    // straight on: a later click that moved the focus shows the middle click was handled.
    const auto paste = [&](const PasteGesture& gesture, const AccessibleNode& field, const AccessibleNode& other) {
        if (gesture.key) {
            input.tap(gesture.key, { gesture.modifier });
            return;
        }
        input.clickAt(bus.extents(field).value_or(QRect()).center(), 2);
        EXPECT_TRUE(focus(other) && focus(field)) << "the clicks after the middle click did not arrive";
    };

    // A line edit replaces its selected text by what it pastes. The middle clicks come first: a selection
    // made in the program fills the X selection.
    ASSERT_TRUE(focus(*search));
    input.type(QStringLiteral("kept"));
    ASSERT_TRUE(reads(*search, QStringLiteral("kept")));
    const struct {
        const char* name;
        const AccessibleNode& field;
        const AccessibleNode& other;
        QString text;
    } fields[] = {
        { "message field", *message, *search, QString() },
        { "search field", *search, *message, QStringLiteral("kept") },
    };
    for (const auto& field : fields) {
        SCOPED_TRACE(std::string(field.name) + ", " + kMiddleClick.name);
        ASSERT_TRUE(focus(field.field));
        paste(kMiddleClick, field.field, field.other);
        expectUnchanged(field.field, field.text);
        ASSERT_TRUE(running()) << "the program ended";
    }
    for (const auto& field : fields) {
        ASSERT_TRUE(focus(field.field));
        for (const PasteGesture& gesture : kPasteKeys) {
            SCOPED_TRACE(std::string(field.name) + ", " + gesture.name);
            if (!field.text.isEmpty())
                input.tap(XK_a, { XK_Control_L });
            paste(gesture, field.field, field.other);
            expectUnchanged(field.field, field.text);
            ASSERT_TRUE(running()) << "the program ended";
        }
    }
}

TEST_F(EmptyPaste, CtrlVInsertsTheTextOfTheClipboardsOwner)
{
    const auto message = showing(zq::tr(QStringLiteral("message_hint"), zq::AppConstants::buildLanguage()));
    ASSERT_TRUE(message) << "the message field is not on the bus";
    ASSERT_TRUE(focus(*message));

    owner.start(QStringLiteral("xclip"),
        { QStringLiteral("-quiet"), QStringLiteral("-selection"), QStringLiteral("clipboard") });
    ASSERT_TRUE(owner.waitForStarted(10000)) << "xclip: " << owner.errorString().toStdString();
    owner.write("from xclip");
    owner.closeWriteChannel();
    ASSERT_TRUE(zq::test::waitUntil(clipboardHasOwner, 10s)) << "xclip took no clipboard";

    input.tap(XK_v, { XK_Control_L });
    EXPECT_TRUE(reads(*message, QStringLiteral("from xclip")))
        << "reads \"" << bus.text(*message).value_or(QString()).toStdString() << "\"";
}

} // namespace
