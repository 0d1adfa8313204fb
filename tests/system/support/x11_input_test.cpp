// XTest input and window reads against real X windows of this process: typed text arrives as typed
// (shifted characters and characters the keyboard lacks included), clicks land on the widget, and a
// repaint shows in the window's pixels.
#include "fake_input.h"
#include "test_support.h"
#include "window_pixels.h"
#include "xcb_test_platform.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <memory>

// After gtest and Qt: X11 headers define macros such as None and Bool.
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {

using namespace std::chrono_literals;

[[maybe_unused]] const bool usesXcb = zq::test::drawThroughXcbWhenDisplayed();

const QString editorTitle = QStringLiteral("x11 input test editor");

std::unique_ptr<QPlainTextEdit> shownEditor()
{
    auto editor = std::make_unique<QPlainTextEdit>();
    editor->setWindowTitle(editorTitle);
    editor->setGeometry(300, 300, 400, 200);
    editor->show();
    return editor;
}

class X11Input : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without an xcb display the whole fixture is skipped rather than failed.
        if (!zq::test::drawsThroughXcb())
            GTEST_SKIP() << zq::test::needsXcbDisplay;
        ASSERT_TRUE(input.isOpen()) << "XTest not available";
    }

    zq::test::FakeInput input;
};

TEST_F(X11Input, TypedTextArrivesAsTyped)
{
    const struct {
        const char* name;
        QString text;
    } rows[] = {
        { "letters digits space", QStringLiteral("hello world 42") },
        { "shifted level", QStringLiteral("Hello: A+B=C?") },
        { "not on the keyboard", QString::fromUtf8("caf\xC3\xA9 \xD0\x96\xD0\xB6 \xE2\x80\x94 ok") },
        { "return", QStringLiteral("one\ntwo") },
    };
    auto editor = shownEditor();
    ASSERT_TRUE(input.focus(editor.get()));
    // All rows share one focused editor, and clearing it first means each comparison sees only
    // that row's text. The 10 s wait allows for the events passing through the X server before Qt
    // sees them.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        editor->clear();
        ASSERT_TRUE(input.type(r.text));
        EXPECT_TRUE(zq::test::waitUntil([&] { return editor->toPlainText() == r.text; }, 10s))
            << editor->toPlainText().toStdString();
    }
}

TEST_F(X11Input, BorrowedKeycodesAreGivenBackAndHeldKeysReleased)
{
    auto editor = shownEditor();
    ASSERT_TRUE(input.focus(editor.get()));
    zq::test::X11TestDisplay observer;
    ASSERT_TRUE(observer.isOpen());
    // A Unicode keysym, the code point with the 0x01000000 flag set. The assertion below requires
    // the keyboard to lack it, so typing it has to borrow a keycode.
    const KeySym zhe = 0x01000000 | 0x0416;
    ASSERT_EQ(XKeysymToKeycode(observer.display(), zhe), 0) << "the keyboard already has the character";
    {
        // The typist is destroyed at the end of this block while it still holds Shift from the
        // press below. The checks after the block read what that destruction left on the server.
        zq::test::FakeInput typist;
        ASSERT_TRUE(typist.type(QString::fromUtf8("\xD0\x96")));
        ASSERT_TRUE(zq::test::waitUntil([&] { return editor->toPlainText() == QString::fromUtf8("\xD0\x96"); }));
        ASSERT_TRUE(typist.press({ XK_Shift_L }));
    }
    // A fresh connection reads the server's current map.
    zq::test::X11TestDisplay after;
    EXPECT_EQ(XKeysymToKeycode(after.display(), zhe), 0) << "the borrowed keycode kept its character";
    char keys[32] = {};
    XQueryKeymap(after.display(), keys);
    // XQueryKeymap fills 32 bytes, one bit per keycode. Keycode 50, for example, is bit 2 of byte
    // 6, which is what the shift and modulo below select.
    const KeyCode shift = XKeysymToKeycode(after.display(), XK_Shift_L);
    EXPECT_FALSE(keys[shift / 8] & (1 << (shift % 8))) << "Shift is still held";
}

TEST_F(X11Input, ClicksLandOnTheWidgetAndRepaintsShowInThePixels)
{
    QPushButton button(QStringLiteral("press me"));
    button.setWindowTitle(QStringLiteral("x11 input test button"));
    button.setGeometry(900, 300, 200, 80);
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] { ++clicks; });
    button.show();
    // The click is retried every 500 ms, but only while none has arrived and the button is
    // visible. The button's window may not be mapped yet when the first click is sent. 20 s bounds
    // the whole attempt.
    ASSERT_TRUE(zq::test::waitUntil(
        [&] {
            if (clicks == 0 && button.isVisible())
                input.click(&button);
            return zq::test::waitUntil([&] { return clicks > 0; }, 500ms);
        },
        20s));

    // A blinking caret would count as a repaint.
    const int flash = QApplication::cursorFlashTime();
    QApplication::setCursorFlashTime(0);
    // The guard restores the flash time even when an ASSERT below ends the test early.
    const auto restore = qScopeGuard([flash] { QApplication::setCursorFlashTime(flash); });
    auto editor = shownEditor();
    ASSERT_TRUE(input.focus(editor.get()));
    zq::test::WindowPixels pixels;
    ASSERT_TRUE(pixels.isOpen());
    unsigned long window = 0;
    // Polls until findByTitle returns a nonzero id. The assignment inside the lambda keeps that id
    // for the pixel reads below.
    ASSERT_TRUE(zq::test::waitUntil([&] { return (window = pixels.display().findByTitle(editorTitle)) != 0; }));
    const QImage before = pixels.waitForStill(window, 200ms, 10s);
    ASSERT_FALSE(before.isNull());
    EXPECT_FALSE(zq::test::WindowPixels::isUniform(before)) << "the editor's frame and background differ";
    ASSERT_TRUE(input.type(QStringLiteral("WWWW")));
    // Compared with the baseline taken above. A null image means no difference showed within 10 s.
    const QImage typed = pixels.waitForChange(window, before, 10s);
    EXPECT_FALSE(typed.isNull()) << "the typed text never showed";
    // An equal size shows the editor was repainted, not resized.
    EXPECT_EQ(typed.size(), before.size());
}

} // namespace
