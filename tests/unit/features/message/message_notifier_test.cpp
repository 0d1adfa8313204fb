/*
 * Drives MessageNotifier through the shared feature fixture, whose fake port records show and hide
 * calls and sent payloads, and whose fake clock and style store replace real time and storage. The
 * tests cover the exact JSON payload, loading a phrase with the overlay shown or hidden, a refused
 * or failing show, and style changes. A style change is sent at once but saved only 300 ms after
 * the last one. A second fixture reads and writes styles in the real database instead.
 */
#include "features/message/presentation/message_notifier.h"

#include "shared/repositories/style_repository_impl.h"

#include "../feature_test_support.h"

using zq::MessageNotifier;
using zq::MessageState;
using namespace std::chrono_literals;

namespace {

class MessageNotifierTest : public zq::test::FeatureFixture {
protected:
    MessageNotifier& message() { return registry.get<MessageNotifier>(); }
};

TEST_F(MessageNotifierTest, PayloadText)
{
    auto& m = message();
    // Quotes in the text must come out escaped in the payload; non-ASCII characters are sent as
    // they are.
    m.updateText(QStringLiteral("Ходы: e4 \"e5\""));
    ASSERT_EQ(sent("message").size(), 1);
    EXPECT_EQ(sent("message").back(),
        "{\"text\":\"Ходы: e4 \\\"e5\\\"\",\"fontFamily\":\"Roboto\",\"fontSize\":44.0,\"color\":\"#E8E4DD\","
        "\"opacity\":0.75}");
    m.clearText();
    EXPECT_EQ(sent("message").back(),
        R"({"text":"","fontFamily":"Roboto","fontSize":44.0,"color":"#E8E4DD","opacity":0.75})");
    EXPECT_EQ(m.state().text, QString());
}

TEST_F(MessageNotifierTest, LoadPhraseOnAShownOverlaySendsTheNewText)
{
    auto& m = message();
    zq::test::await(m.toggleOverlay());
    port->calls.clear();
    // With the overlay already shown, loading a phrase sends the new text without another show
    // call.
    zq::test::await(m.loadPhrase(QStringLiteral("Bonne chance")));
    EXPECT_TRUE(port->calls.isEmpty());
    EXPECT_TRUE(m.state().isOverlayVisible);
    EXPECT_EQ(nlohmann::json::parse(sent("message").back())["text"], "Bonne chance");
}

TEST_F(MessageNotifierTest, LoadPhraseOnAHiddenOverlayShowsItWithTheNewText)
{
    auto& m = message();
    port->hold();
    // The port holds the show: the text is in the state at once, but nothing is sent until the
    // show is answered.
    auto loading = m.loadPhrase(QStringLiteral("Zeitnot!"));
    EXPECT_EQ(m.state().text, QStringLiteral("Zeitnot!"));
    EXPECT_TRUE(port->sent.isEmpty());
    port->release();
    zq::test::await(std::move(loading));
    EXPECT_TRUE(m.state().isOverlayVisible);
    EXPECT_EQ(port->calls, (QStringList { "show message" }));
    ASSERT_EQ(sent("message").size(), 1);
    EXPECT_EQ(nlohmann::json::parse(sent("message").back())["text"], "Zeitnot!");
}

TEST_F(MessageNotifierTest, ARefusedShowKeepsTheTextAndAFailurePassesOn)
{
    auto& m = message();
    // A refused show keeps the loaded text but sends nothing and leaves the overlay hidden. A
    // failing show rethrows to the caller after the text has already changed.
    port->showAnswer = false;
    zq::test::await(m.loadPhrase(QStringLiteral("one")));
    EXPECT_EQ(m.state().text, QStringLiteral("one"));
    EXPECT_FALSE(m.state().isOverlayVisible);
    EXPECT_TRUE(port->sent.isEmpty());

    port->failure = QStringLiteral("gone");
    EXPECT_THROW(zq::test::await(m.loadPhrase(QStringLiteral("two"))), std::runtime_error);
    EXPECT_EQ(m.state().text, QStringLiteral("two"));
}

TEST_F(MessageNotifierTest, ASecondToggleWhileOneWaitsIsIgnored)
{
    zq::test::expectASecondToggleWhileOneWaitsIsIgnored(message(), *port, QStringLiteral("message"));
}

TEST_F(MessageNotifierTest, HiddenByItselfThenShownAgain)
{
    auto& m = message();
    m.markOverlayHidden();
    EXPECT_FALSE(m.state().isOverlayVisible);
    EXPECT_TRUE(port->sent.isEmpty());
    zq::test::await(m.toggleOverlay());
    m.markOverlayHidden();
    zq::test::await(m.toggleOverlay());
    EXPECT_TRUE(m.state().isOverlayVisible);
    EXPECT_EQ(port->calls, (QStringList { "show message", "show message" }));
}

TEST_F(MessageNotifierTest, FiveStyleChangesWithin300msSaveOnceWithTheLastValues)
{
    auto& m = message();
    // 0.75 is already the opacity, so this first call neither sends nor counts as a change. The
    // five later changes are each sent at once. The last one comes at 200 ms, so the single save
    // falls due at 500 ms: not after 299 more, only after the 300th.
    m.updateOpacity(0.75);
    EXPECT_TRUE(port->sent.isEmpty());
    m.updateColor(QStringLiteral("#101010"));
    clock->advance(50ms);
    m.updateFontSize(30.0);
    clock->advance(50ms);
    m.updateOpacity(0.6);
    clock->advance(50ms);
    m.updateColor(QStringLiteral("#202020"));
    clock->advance(50ms);
    m.updateFontSize(36.0);
    EXPECT_EQ(sent("message").size(), 5);
    clock->advance(299ms);
    EXPECT_TRUE(styles->saves.isEmpty());
    clock->advance(1ms);
    ASSERT_EQ(styles->saves.size(), 1);
    EXPECT_EQ(styles->saves[0].first, QStringLiteral("message"));
    EXPECT_EQ(styles->saves[0].second, (zq::OverlayStyle { "Roboto", 36.0, "#202020", 0.6 }));
    clock->advance(1s);
    EXPECT_EQ(styles->saves.size(), 1);
}

class MessageWithStoredStyleTest : public zq::test::FeatureFixture {
protected:
    // With fakeStyles off, the notifier's style comes from the database that StyleRepositoryImpl
    // writes to here.
    MessageWithStoredStyleTest() { fakeStyles = false; }
};

TEST_F(MessageWithStoredStyleTest, TheStoredRowReplacesTheInitialStyle)
{
    zq::StyleRepositoryImpl repository(database());
    zq::test::await(repository.saveStyle(
        QStringLiteral("message"), { QStringLiteral("Noto Serif"), 28.0, QStringLiteral("#ABCDEF"), 0.3 }));
    auto& m = registry.get<MessageNotifier>();
    // The stored style arrives through an asynchronous load, hence the wait. Replacing the initial
    // style sends no payload.
    ASSERT_TRUE(zq::test::waitUntil([&] { return m.state().fontFamily == QLatin1String("Noto Serif"); }));
    EXPECT_EQ(m.state().style(), (zq::OverlayStyle { "Noto Serif", 28.0, "#ABCDEF", 0.3 }));
    EXPECT_TRUE(port->sent.isEmpty());

    // The save goes through the same repository, to the same row.
    m.updateColor(QStringLiteral("#000000"));
    // The save is asynchronous, so the test polls the row until the new colour appears.
    clock->advance(300ms);
    ASSERT_TRUE(zq::test::waitUntil([&] {
        const auto stored = zq::test::await(repository.loadStyle(QStringLiteral("message")));
        return stored && stored->color == QLatin1String("#000000");
    }));
}

TEST_F(MessageWithStoredStyleTest, ANewDatabaseKeepsTheDefaults)
{
    auto& m = registry.get<MessageNotifier>();
    // Lets the start-up style load finish; with no stored row, the initial style must stay.
    drainDatabase();
    QCoreApplication::processEvents();
    EXPECT_EQ(m.state().style(), MessageState::defaultStyle());
}

} // namespace
