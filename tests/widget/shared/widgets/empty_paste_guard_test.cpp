/*
 * Checks that an application-wide event filter stops a paste key press on an empty clipboard from
 * changing a text field whose text is all selected, while a paste of real text still goes through.
 * The fixture installs the guard on the application before each test and clears the clipboard
 * after it. Each test tries every field kind with every paste shortcut, and it builds a fresh
 * field for each pair, so no selection or text carries over from one pair to the next.
 */
#include "shared/widgets/empty_paste_guard.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

/// A text field holding "kept", all of it selected, so that a paste of nothing would empty it.
struct PasteField {
    // Names the field kind in the failure trace.
    const char* kind;
    // Builds a new field that already holds "kept" with all of it selected.
    std::function<std::unique_ptr<QWidget>()> make;
    // Reads the text back, casting to the same type that make built; a mismatch between the two
    // lambdas would be undefined behaviour.
    std::function<QString(QWidget&)> text;
};

const PasteField kPasteFields[] = {
    { "line edit",
        [] {
            auto field = std::make_unique<QLineEdit>(QStringLiteral("kept"));
            field->selectAll();
            return std::unique_ptr<QWidget>(std::move(field));
        },
        [](QWidget& w) { return static_cast<QLineEdit&>(w).text(); } },
    { "plain text edit",
        [] {
            auto field = std::make_unique<QPlainTextEdit>(QStringLiteral("kept"));
            field->selectAll();
            return std::unique_ptr<QWidget>(std::move(field));
        },
        [](QWidget& w) { return static_cast<QPlainTextEdit&>(w).toPlainText(); } },
    { "text edit",
        [] {
            auto field = std::make_unique<QTextEdit>();
            // The text is set with setPlainText so that toPlainText reads back exactly "kept".
            field->setPlainText(QStringLiteral("kept"));
            field->selectAll();
            return std::unique_ptr<QWidget>(std::move(field));
        },
        [](QWidget& w) { return static_cast<QTextEdit&>(w).toPlainText(); } },
};

struct PasteKey {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

const PasteKey kPasteKeys[] = {
    { "Ctrl+V", Qt::Key_V, Qt::ControlModifier },
    { "Shift+Insert", Qt::Key_Insert, Qt::ShiftModifier },
};

class EmptyPasteGuardTest : public ::testing::Test {
protected:
    // The filter is installed on the whole application, so it sees key events for every widget
    // before they reach that widget. It must be in place before the first key click, and m_guard
    // lives as long as the fixture.
    void SetUp() override { qApp->installEventFilter(&m_guard); }
    void TearDown() override { QGuiApplication::clipboard()->clear(); }

    zq::ui::EmptyPasteGuard m_guard;
};

// A line edit drops its selected text on a paste of nothing. The text edits' crash needs X11's empty
// clipboard (here the clipboard answers no data at all): the system test has it.
TEST_F(EmptyPasteGuardTest, PasteOfAnEmptyClipboardLeavesTheFieldAsItWas)
{
    // The clipboard is cleared here as well as in TearDown, so the first test to run also starts
    // with an empty clipboard.
    QGuiApplication::clipboard()->clear();
    for (const PasteField& kind : kPasteFields) {
        for (const PasteKey& key : kPasteKeys) {
            SCOPED_TRACE(std::string(kind.kind) + ", " + key.name);
            const auto field = kind.make();
            // keyClick sends a press and a release straight to the field, and each shortcut is one
            // that these widgets treat as paste.
            QTest::keyClick(field.get(), key.key, key.modifiers);
            EXPECT_EQ(kind.text(*field), QStringLiteral("kept"));
        }
    }
}

TEST_F(EmptyPasteGuardTest, PasteWithTextOnTheClipboardInsertsIt)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
    for (const PasteField& kind : kPasteFields) {
        for (const PasteKey& key : kPasteKeys) {
            SCOPED_TRACE(std::string(kind.kind) + ", " + key.name);
            const auto field = kind.make();
            QTest::keyClick(field.get(), key.key, key.modifiers);
            EXPECT_EQ(kind.text(*field), QStringLiteral("pasted"));
        }
    }
}

} // namespace
