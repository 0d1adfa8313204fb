/*
 * Widget tests for MessagePanel, run inside a host fixture that supplies a provider registry, a
 * database, a record of sent payloads and a record of port calls. Each test builds one panel with
 * makePanel and then drives it in one of two ways: through its named child widgets, or through the
 * MessageNotifier and the other notifiers it gets from the registry. It then checks button state
 * and tooltips, stored categories and phrases, snack messages and rendered pixels. Library
 * contents are read back through fresh LibraryRepositoryImpl instances over the same database,
 * with each result awaited. Any theme switch sets a flag, and TearDown uses that flag to reapply
 * the dark theme.
 */
#include "features/message/presentation/widgets/message_panel.h"

#include "core/l10n/tr.h"
#include "core/providers/app_language_notifier.h"
#include "core/providers/is_dark_mode_notifier.h"
#include "features/favorites/presentation/favorites_notifier.h"
#include "features/library/data/library_repository_impl.h"
#include "features/library/presentation/library_notifier.h"
#include "features/message/presentation/message_notifier.h"
#include "shared/theme/zelqorin_theme.h"
#include "shared/widgets/action_button.h"
#include "shared/widgets/section_card.h"
#include "shared/widgets/snack_messages.h"

#include "../panel_host_fixture.h"
#include "outlined_icon.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <future>
#include <optional>
#include <vector>

namespace {

using zq::LibraryNotifier;
using zq::LibraryRepositoryImpl;
using zq::MessageNotifier;
using zq::test::await;
using zq::test::waitUntil;
using zq::ui::ActionButton;
using zq::ui::MessagePanel;
using zq::ui::SnackMessages;
using zq::ui::ThemeColors;

// Hosts one MessagePanel in a 520 by 360 host widget. The panel is created with the host as its Qt
// parent, so the host owns it. A test that deletes the panel early must null the pointer itself.
class MessagePanelTest : public zq::test::PanelHostFixture {
protected:
    MessagePanelTest()
        : PanelHostFixture(QSize(520, 360))
    {
    }
    // The base teardown runs first. Then, only if some test switched themes, the dark theme is
    // applied again, so the next test starts from the same application style.
    void TearDown() override
    {
        PanelHostFixture::TearDown();
        if (themed)
            switchTheme(true);
    }

    /// What the main window does on the theme button: the flag, then the theme on the application.
    void switchTheme(bool dark)
    {
        // The flag is set before anything else, so a test that fails after switching still gets
        // the dark theme put back in TearDown.
        themed = true;
        registry.get<zq::IsDarkModeNotifier>().setState(dark);
        zq::ui::ZelqorinTheme::apply(zq::ui::ZelqorinTheme::theme(dark), *qApp);
        // Lets the widgets process the style and palette change before the test inspects or grabs
        // them.
        QCoreApplication::processEvents();
    }
    /// The header buttons from left to right.
    std::vector<ActionButton*> headerButtons() const
    {
        // ActionButton has no meta-object of its own: findChildren<ActionButton*> would match any widget.
        std::vector<ActionButton*> buttons;
        // Each descendant widget is tried with dynamic_cast, so widgets of other kinds drop out.
        // Sorting by the x of each button's top-left in panel coordinates then gives left-to-right
        // order, whatever order findChildren returned.
        for (QWidget* w : panel->findChildren<QWidget*>())
            if (auto* b = dynamic_cast<ActionButton*>(w))
                buttons.push_back(b);
        std::sort(buttons.begin(), buttons.end(), [this](ActionButton* a, ActionButton* b) {
            return a->mapTo(panel, QPoint()).x() < b->mapTo(panel, QPoint()).x();
        });
        return buttons;
    }

    // expanded chooses between the full form and the compact form. Adding the panel to the host's
    // layout and showing the host gives the field real geometry for the size and pixel checks.
    MessagePanel& makePanel(bool expanded = true)
    {
        panel = new MessagePanel(registry, expanded, host.get());
        host->layout()->addWidget(panel);
        host->show();
        return *panel;
    }

    MessageNotifier& message() { return registry.get<MessageNotifier>(); }
    // Found by object name. findChild returns nullptr when no child matches.
    QPlainTextEdit* field() const { return panel->findChild<QPlainTextEdit*>(QStringLiteral("messageField")); }
    ActionButton* action(const char* name) const
    {
        // A missing button is recorded as a non-fatal failure that carries its name, because
        // ASSERT macros can only be used in functions returning void.
        auto* button = panel->findChild<ActionButton*>(QLatin1String(name));
        EXPECT_NE(button, nullptr) << name;
        return button;
    }
    // click() on the inner button emits its clicked signal synchronously, so the panel's handler
    // has run by the time tap returns.
    void tap(const char* name) { action(name)->button()->click(); }
    // Counts the payloads the fixture has recorded under "message". Tests take the difference
    // before and after a step.
    int sentCount() const { return static_cast<int>(sent("message").size()); }

    /// The outcome of a save, once its dialog has gone.
    QString waitForSnack()
    {
        // Waits for two things together: no dialog left under the host, and a snack present. If
        // the wait gives up without a snack, waitForSnack returns an empty string.
        waitUntil([&] { return !host->findChild<QDialog*>() && SnackMessages::current(host.get()); });
        QLabel* snack = SnackMessages::current(host.get());
        return snack ? snack->text() : QString();
    }

    qint64 seedCategory(const QString& name)
    {
        // Writes straight to the database through a fresh repository rather than through the
        // LibraryNotifier. It returns the id that the awaited addCategory produced.
        LibraryRepositoryImpl store(database());
        return await(store.addCategory(name));
    }
    std::vector<QString> storedCategoryNames()
    {
        LibraryRepositoryImpl store(database());
        std::vector<QString> out;
        for (const auto& c : await(store.getAllCategories()))
            out.push_back(c.name);
        return out;
    }
    std::vector<QString> storedPhrases()
    {
        LibraryRepositoryImpl store(database());
        std::vector<QString> out;
        // Phrases are flattened in the order categories and phrases come back. Tests compare whole
        // vectors, so that order counts.
        for (const auto& c : await(store.getAllCategories()))
            for (const auto& p : await(store.getPhrasesForCategory(c.id)))
                out.push_back(p.content);
        return out;
    }

    MessagePanel* panel = nullptr;
    bool themed = false;
};

// Compares each channel on its own and ignores alpha. With tolerance 2, (10,10,10) matches
// (12,8,11) but not (13,10,10).
bool near(QColor a, QColor b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

/// Pixels of `image` within `tolerance` of `color`, outside `skip`.
int pixelsNear(const QImage& image, QColor color, int tolerance, QRect skip = {})
{
    // Scans every pixel. The default skip is a null QRect, which contains no point, so nothing is
    // skipped.
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!skip.contains(x, y) && near(image.pixelColor(x, y), color, tolerance))
                ++n;
    return n;
}

/// `over` drawn at `alpha` on `under`.
QColor blend(QColor over, qreal alpha, QColor under)
{
    // Linear mix per channel with rounding. With over 200, under 100 and alpha 0.15: 200*0.15 +
    // 100*0.85 = 115.
    const auto mix = [alpha](int o, int u) { return qRound(o * alpha + u * (1 - alpha)); };
    return QColor(mix(over.red(), under.red()), mix(over.green(), under.green()), mix(over.blue(), under.blue()));
}

TEST_F(MessagePanelTest, ActionsFollowTheTextAndTheOverlay)
{
    struct Row {
        const char* name;
        QString text;
        bool overlayVisible;
        bool save, clear, show;
        const char* showTooltip;
        bool pin = false;
    };
    // With spaces-only text, save, clear and show are active but pin is not. pin defaults to false
    // for the two empty rows.
    const Row rows[] = {
        { "empty, hidden", QString(), false, false, false, false, "show_overlay" },
        { "empty, visible", QString(), true, false, false, true, "hide_overlay" },
        { "spaces only", QStringLiteral("   "), false, true, true, true, "show_overlay", false },
        { "text, visible", QStringLiteral("Bonjour"), true, true, true, true, "hide_overlay", true },
    };
    makePanel();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The rows run in order on one panel, so the overlay is toggled only when its state
        // differs from what the row wants.
        if (message().state().isOverlayVisible != row.overlayVisible)
            await(message().toggleOverlay());
        message().updateText(row.text);
        EXPECT_EQ(action("messageSaveButton")->isActive(), row.save);
        EXPECT_EQ(action("messageClearButton")->isActive(), row.clear);
        EXPECT_EQ(action("messageShowButton")->isActive(), row.show);
        EXPECT_EQ(action("messageShowButton")->toolTip(), t(row.showTooltip));
        EXPECT_EQ(action("messageSaveButton")->toolTip(), t("save_to_library"));
        EXPECT_EQ(action("messagePinButton")->isActive(), row.pin);
        EXPECT_EQ(action("messagePinButton")->toolTip(), t("pin_favorite"));
    }
}

TEST_F(MessagePanelTest, TheSaveButtonShowsTheOutlinedBookmark)
{
    makePanel();
    message().updateText(QStringLiteral("Bonjour"));
    zq::ui::ActionButton* save = action("messageSaveButton");
    ASSERT_TRUE(save->isActive());
    // Renders the icon at 18 by 18 and compares it with the outlined bookmark glyph drawn in the
    // button's own icon colour.
    zq::test::expectOutlinedIcon(save->button()->icon().pixmap(QSize(18, 18)).toImage(),
        zq::ui::MaterialIcons::bookmarkAdd, 18, save->iconColor(), "save");
}

TEST_F(MessagePanelTest, ThePinFollowsTheFavouritesAndAFullListShowsTheSnack)
{
    makePanel();
    auto& favorites = registry.get<zq::FavoritesNotifier>();
    drainDatabase();
    // The double space and the line break show that the favourite's label keeps only the text
    // before them, "Партия", while the pin still matches the full text.
    const QString text = QStringLiteral("Партия  \nдня");
    message().updateText(text);
    tap("messagePinButton");
    ASSERT_TRUE(waitUntil([&] { return favorites.isPinned(zq::FavoriteKind::message, text); }));
    EXPECT_EQ(favorites.state().front().label, QStringLiteral("Партия"));
    EXPECT_EQ(action("messagePinButton")->toolTip(), t("unpin_favorite"));
    // The pin matches the exact text, so one added character turns the tooltip back to "pin".
    message().updateText(text + QLatin1Char('!'));
    EXPECT_EQ(action("messagePinButton")->toolTip(), t("pin_favorite")) << "one character changed";

    // Seven more pins with distinct keys bring the list to eight entries. The panel's next pin is
    // then refused with the favorites_full snack, and the count stays at eight.
    for (int i = 0; i < 7; ++i)
        ASSERT_TRUE(await(favorites.togglePin(zq::FavoriteKind::message, QString::number(i), QString::number(i))));
    tap("messagePinButton");
    ASSERT_TRUE(waitUntil([&] { return SnackMessages::current(host.get()) != nullptr; }));
    EXPECT_EQ(SnackMessages::current(host.get())->text(), t("favorites_full"));
    EXPECT_EQ(favorites.state().size(), 8);
}

TEST_F(MessagePanelTest, TheShowActionHidesAVisibleOverlayWithNoText)
{
    makePanel();
    await(message().toggleOverlay());
    ASSERT_TRUE(message().state().isOverlayVisible);

    // With no text and the overlay visible, the show action hides the overlay. The port's last
    // recorded call is the hide, and the button becomes inactive.
    tap("messageShowButton");
    ASSERT_TRUE(waitUntil([&] { return !message().state().isOverlayVisible; }));
    EXPECT_EQ(port->calls.last(), QStringLiteral("hide message"));
    EXPECT_FALSE(action("messageShowButton")->isActive());
}

TEST_F(MessagePanelTest, ClearEmptiesTheFieldAndTheMessage)
{
    makePanel();
    // Three keystrokes fill both the field and the notifier, so clear must empty both of them.
    QTest::keyClicks(field(), QStringLiteral("abc"));
    tap("messageClearButton");
    EXPECT_EQ(message().state().text, QString());
    EXPECT_EQ(panel->fieldText(), QString());
}

TEST_F(MessagePanelTest, EachChangeOfTheFieldSendsTheTextOnce)
{
    makePanel();
    field()->setFocus();
    const int before = sentCount();

    // Each keystroke sends one payload, so "abc" adds three.
    QTest::keyClicks(field(), QStringLiteral("abc"));
    EXPECT_EQ(sentCount() - before, 3) << "one payload per keystroke";
    EXPECT_EQ(message().state().text, QStringLiteral("abc"));

    QTest::keyClick(field(), Qt::Key_Left);
    EXPECT_EQ(sentCount() - before, 4) << "a moved caret sends the same text again";
    // Traced from the caret at 3: Left moves it to 2, and Shift+Left then selects "b". Return
    // replaces that selection, giving "a\nc". That is six payloads in all.
    QTest::keyClick(field(), Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(sentCount() - before, 5) << "a changed selection too";
    QTest::keyClick(field(), Qt::Key_Return);
    EXPECT_EQ(message().state().text, QStringLiteral("a\nc")) << "Enter replaces the selection by a line break";
    EXPECT_EQ(sentCount() - before, 6);
    // The last payload equals the dump of the notifier's own overlay payload, so the panel sends
    // exactly what the state produces.
    EXPECT_EQ(sent("message").last(), message().state().toOverlayPayload().dump());
}

TEST_F(MessagePanelTest, ATextSetByTheNotifierReplacesTheFieldAndIsNotSentBack)
{
    makePanel();
    QTest::keyClicks(field(), QStringLiteral("draft"));

    struct Row {
        const char* name;
        std::function<void()> change;
        QString expected;
    };
    const Row rows[] = {
        { "phrase loaded", [&] { await(message().loadPhrase(QStringLiteral("Bonne chance !"))); },
            QStringLiteral("Bonne chance !") },
        { "cleared", [&] { message().clearText(); }, QString() },
        { "another phrase", [&] { await(message().loadPhrase(QStringLiteral("Ligne 1\nLigne 2"))); },
            QStringLiteral("Ligne 1\nLigne 2") },
    };
    // Every row starts from the state the previous row left, beginning with the typed "draft".
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const int before = sentCount();
        row.change();
        EXPECT_EQ(panel->fieldText(), row.expected);
        // A Qt text document counts a closing paragraph separator, so the end position is
        // characterCount() - 1. For "Bonne chance !" that is 15 - 1 = 14.
        EXPECT_EQ(field()->textCursor().position(), field()->document()->characterCount() - 1) << "caret at the end";
        EXPECT_FALSE(field()->textCursor().hasSelection());
        // Exactly one payload per change shows that the panel does not send the notifier's text
        // back a second time.
        EXPECT_EQ(sentCount() - before, 1) << "only the notifier's own payload";
        EXPECT_EQ(message().state().text, row.expected);
    }
}

TEST_F(MessagePanelTest, NoBreakSpacesAndLineBreaksReachTheNotifierAsTyped)
{
    // U+00A0, the no-break space.
    const QChar nbsp(0x00A0);
    struct Row {
        const char* name;
        QString typed;
    };
    const Row rows[] = {
        { "no-break space", QStringLiteral("12") + nbsp + QStringLiteral("000") },
        { "before punctuation", QStringLiteral("Bravo") + nbsp + QStringLiteral("!") },
        { "with a line break", QStringLiteral("a") + nbsp + QStringLiteral("b\nc") },
    };
    makePanel();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        message().clearText();
        // A Qt text document's toPlainText turns no-break spaces into ordinary spaces. These rows
        // check that the notifier state and fieldText both still hold U+00A0 and the line break.
        field()->insertPlainText(row.typed);
        EXPECT_EQ(message().state().text, row.typed);
        EXPECT_EQ(panel->fieldText(), row.typed);
    }
}

// In compact form, six lines leave the field's height unchanged. The vertical scroll bar gets a
// range, and the field stays shorter than five line spacings.
TEST_F(MessagePanelTest, CompactFormShowsThreeLinesAndScrolls)
{
    makePanel(false);
    const int compact = field()->height();
    message().updateText(QStringLiteral("1\n2\n3\n4\n5\n6"));
    QCoreApplication::processEvents();
    EXPECT_EQ(field()->height(), compact) << "the field does not grow";
    EXPECT_GT(field()->verticalScrollBar()->maximum(), 0);
    EXPECT_LT(compact, QFontMetrics(field()->font()).lineSpacing() * 5);
}

struct SaveRow {
    const char* name;
    std::vector<QString> categories; // stored before the panel's first save
    QString text;
    std::optional<QString> categoryName; // typed into the create dialog; none keeps the proposal
    // true clicks the confirm button twice, and the expected store must still hold only one
    // phrase.
    bool pressTwice;
    // Translation key of the snack the flow must end on.
    const char* snackKey;
    int expectedCategories;
    std::vector<QString> expectedPhrases;
};

// Lets gtest print a parameter by its name instead of dumping its bytes.
void PrintTo(const SaveRow& row, std::ostream* os) { *os << row.name; }

class MessagePanelSaveTest : public MessagePanelTest, public ::testing::WithParamInterface<SaveRow> { };

TEST_P(MessagePanelSaveTest, SavesTheTextIntoThePhraseLibrary)
{
    const SaveRow& row = GetParam();
    for (const QString& name : row.categories)
        seedCategory(name);
    zq::test::LogCapture log;
    makePanel();
    message().updateText(row.text);

    tap("messageSaveButton");
    // With no seeded category the save opens the create dialog; otherwise it opens the save
    // dialog.
    const bool create = row.categories.empty();
    QDialog* dialog = shownDialog<QDialog>(create ? "createCategoryDialog" : "saveToLibraryDialog");
    ASSERT_NE(dialog, nullptr);
    auto* confirm = dialog->findChild<QPushButton*>(
        create ? QStringLiteral("dialogCreateButton") : QStringLiteral("dialogSaveButton"));
    ASSERT_NE(confirm, nullptr);
    if (create) {
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("categoryNameField"));
        ASSERT_NE(name, nullptr);
        // The create dialog proposes the translated default category name.
        EXPECT_EQ(name->text(), t("default_category"));
        if (row.categoryName)
            name->setText(*row.categoryName);
    }
    confirm->click();
    if (row.pressTwice)
        confirm->click();

    EXPECT_EQ(waitForSnack(), t(row.snackKey));
    EXPECT_EQ(static_cast<int>(storedCategoryNames().size()), row.expectedCategories);
    EXPECT_EQ(storedPhrases(), row.expectedPhrases);
    // Any log line containing "error" fails the test, and the full log is printed with the
    // failure.
    EXPECT_FALSE(log.contains(QStringLiteral("error"))) << log.lines().join(QLatin1Char('\n')).toStdString();
    // Only when the create path ends with exactly one category must that category carry the
    // proposed name and be the one selected in the LibraryNotifier.
    if (create && row.expectedCategories == 1) {
        EXPECT_EQ(storedCategoryNames().front(), t("default_category"));
        const auto& library = registry.get<LibraryNotifier>().state();
        ASSERT_TRUE(library.selectedCategory().has_value()) << "the new category is selected";
        EXPECT_EQ(library.selectedCategory()->name, t("default_category"));
    }
}

// Expected outcomes per row. A blank name creates nothing. Spaces-only text still creates the
// category but stores no phrase. "  Merci  " is stored trimmed as "Merci". A second press stores
// nothing more. The row name becomes the test name, so it must be a valid gtest name.
INSTANTIATE_TEST_SUITE_P(Flows, MessagePanelSaveTest,
    ::testing::Values(SaveRow { "NoCategoryCreatesTheProposedOne", {}, QStringLiteral("Bonjour"), std::nullopt, false,
                          "category_created_saved", 1, { QStringLiteral("Bonjour") } },
        SaveRow { "BlankCategoryName", {}, QStringLiteral("Bonjour"), QStringLiteral("   "), false,
            "invalid_category_name", 0, {} },
        SaveRow { "CreatePressedTwice", {}, QStringLiteral("Bonjour"), std::nullopt, true, "category_created_saved", 1,
            { QStringLiteral("Bonjour") } },
        SaveRow {
            "SpacesOnlyNoCategory", {}, QStringLiteral("   "), std::nullopt, false, "category_created_error", 1, {} },
        SaveRow { "ExistingCategory", { QStringLiteral("Ouvertures") }, QStringLiteral("  Merci  "), std::nullopt,
            false, "phrase_saved", 1, { QStringLiteral("Merci") } },
        SaveRow { "SavePressedTwice", { QStringLiteral("Ouvertures") }, QStringLiteral("Merci"), std::nullopt, true,
            "phrase_saved", 1, { QStringLiteral("Merci") } },
        SaveRow { "SpacesOnlyExistingCategory", { QStringLiteral("Ouvertures") }, QStringLiteral("   "), std::nullopt,
            false, "phrase_save_error", 1, {} }),
    [](const ::testing::TestParamInfo<SaveRow>& info) { return std::string(info.param.name); });

TEST_F(MessagePanelTest, TheCategoryDialogProposesTheSelectedCategoryAndSavesIntoTheChosenOne)
{
    const qint64 first = seedCategory(QStringLiteral("Ouvertures"));
    const qint64 second = seedCategory(QStringLiteral("Finales"));
    auto& library = registry.get<LibraryNotifier>();
    // Loads the seeded categories into the notifier before one of them is selected.
    zq::test::result(library.initialLoad());
    library.selectCategory(second);
    makePanel();
    message().updateText(QStringLiteral("Zugzwang"));

    tap("messageSaveButton");
    QDialog* dialog = shownDialog<QDialog>("saveToLibraryDialog");
    ASSERT_NE(dialog, nullptr);
    auto* combo = dialog->findChild<QComboBox*>(QStringLiteral("categoryCombo"));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 2);
    // The combo preselects the notifier's selected category, second, rather than the first stored
    // one.
    EXPECT_EQ(combo->currentData().toLongLong(), second);
    auto* preview = dialog->findChild<QLabel*>(QStringLiteral("phrasePreview"));
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->text().contains(QStringLiteral("Zugzwang")));

    // Picking first in the dialog leaves the notifier on second. Only the completed save moves the
    // selection to first, where the phrase is then found.
    combo->setCurrentIndex(combo->findData(first));
    EXPECT_EQ(library.state().selectedCategoryId, second) << "choosing changes only the dialog";
    dialog->findChild<QPushButton*>(QStringLiteral("dialogSaveButton"))->click();

    EXPECT_EQ(waitForSnack(), t("phrase_saved"));
    EXPECT_EQ(library.state().selectedCategoryId, first);
    LibraryRepositoryImpl store(database());
    const auto phrases = await(store.getPhrasesForCategory(first));
    ASSERT_EQ(phrases.size(), 1u);
    EXPECT_EQ(phrases.front().content, QStringLiteral("Zugzwang"));
}

TEST_F(MessagePanelTest, APanelGoneBeforeTheLibraryLoadedOpensNoDialog)
{
    seedCategory(QStringLiteral("Ouvertures"));
    // The worker is held until the panel is gone: a load that finished first would let the flow go on
    // synchronously inside the tap.
    std::promise<void> gate;
    auto held = gate.get_future().share();
    // The worker job blocks on the shared future until the gate is set, so the library work the
    // tap requests cannot finish before the panel is deleted.
    auto blocker = database().run([held](zq::db::AppDatabase&) { held.wait(); });
    makePanel();
    message().updateText(QStringLiteral("Bonjour"));
    tap("messageSaveButton");
    // The panel is deleted while the library is still loading. The loaded result that arrives
    // afterwards must not open a dialog.
    delete panel;
    panel = nullptr;
    gate.set_value();
    blocker.waitForFinished();

    auto& library = registry.get<LibraryNotifier>();
    zq::test::result(library.initialLoad());
    QCoreApplication::processEvents();
    EXPECT_EQ(host->findChild<QDialog*>(), nullptr);
}

TEST_F(MessagePanelTest, APanelGoneDuringTheSaveGetsNoSnackMessage)
{
    makePanel();
    message().updateText(QStringLiteral("Bonjour"));
    tap("messageSaveButton");
    QDialog* dialog = shownDialog<QDialog>("createCategoryDialog");
    ASSERT_NE(dialog, nullptr);
    // The panel is deleted right after confirming. The dialog still closes and the phrase is still
    // stored, but no snack is shown for a panel that is gone.
    dialog->findChild<QPushButton*>(QStringLiteral("dialogCreateButton"))->click();
    delete panel;
    panel = nullptr;

    ASSERT_TRUE(waitUntil([&] { return !host->findChild<QDialog*>(); }));
    EXPECT_EQ(SnackMessages::current(host.get()), nullptr);
    EXPECT_EQ(storedPhrases(), std::vector<QString> { QStringLiteral("Bonjour") });
}

TEST_F(MessagePanelTest, StateLanguageAndThemeChangesKeepTheHeaderButtons)
{
    // A language the build does not fix, so that it can change while the panel shows.
    registry.reset<zq::AppLanguageNotifier>();
    // Installs a factory that builds the notifier with an empty language string. The earlier reset
    // means the next get uses this factory.
    registry.override<zq::AppLanguageNotifier>(
        [](zq::ProviderRegistry&) { return std::make_unique<zq::AppLanguageNotifier>(QString()); });
    auto& language = registry.get<zq::AppLanguageNotifier>();
    // lang follows the notifier's current language across the rows.
    lang = language.state();
    makePanel();
    const std::vector<ActionButton*> built = headerButtons();
    ASSERT_EQ(built.size(), 4u);

    struct Row {
        const char* name;
        std::function<void()> change;
        const char* showTooltip;
    };
    const Row rows[] = {
        { "text typed", [&] { QTest::keyClicks(field(), QStringLiteral("abc")); }, "show_overlay" },
        { "overlay shown", [&] { await(message().toggleOverlay()); }, "hide_overlay" },
        { "language changed",
            [&] {
                // Switches between en and de. The final check wants en, so the one switch made
                // here must land on en.
                language.hydrate(lang == QLatin1String("en") ? QStringLiteral("de") : QStringLiteral("en"));
                lang = language.state();
            },
            "hide_overlay" },
        { "cleared", [&] { tap("messageClearButton"); }, "hide_overlay" },
        { "overlay hidden",
            [&] {
                tap("messageShowButton");
                // The hide completes asynchronously, so the next row waits until the overlay is
                // really hidden.
                ASSERT_TRUE(waitUntil([&] { return !message().state().isOverlayVisible; }));
            },
            "show_overlay" },
        { "light theme", [&] { switchTheme(false); }, "show_overlay" },
        { "dark theme", [&] { switchTheme(true); }, "show_overlay" },
        { "phrase loaded, overlay shown", [&] { await(message().loadPhrase(QStringLiteral("Bravo"))); },
            "hide_overlay" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.change();
        QCoreApplication::processEvents();
        // Every kind of change must keep the four buttons as the very same objects, in pin, save,
        // clear, show order, with their tooltips and the card title matching the current language.
        EXPECT_EQ(headerButtons(), built) << "the same buttons, in the same order";
        EXPECT_EQ(action("messagePinButton"), built[0]);
        EXPECT_EQ(action("messageSaveButton"), built[1]);
        EXPECT_EQ(action("messageClearButton"), built[2]);
        EXPECT_EQ(action("messageShowButton"), built[3]);
        EXPECT_EQ(built[1]->toolTip(), t("save_to_library"));
        EXPECT_EQ(built[2]->toolTip(), t("clear"));
        EXPECT_EQ(built[3]->toolTip(), t(row.showTooltip));
        EXPECT_EQ(built[2]->button()->accessibleName(), t("clear"));
        EXPECT_EQ(panel->findChild<zq::ui::SectionCard*>()->titleLabel()->text(), t("message"));
    }
    EXPECT_EQ(lang, QStringLiteral("en"));
}

TEST_F(MessagePanelTest, AThemeSwitchRestylesTheCardAndTheButtonsInPlace)
{
    struct Row {
        const char* name;
        bool dark;
    };
    const Row rows[] = { { "light", false }, { "dark", true }, { "light_again", false } };
    // The dark theme is applied before the panel exists. The first row, light, is therefore a real
    // switch.
    switchTheme(true);
    makePanel(false);
    // Every action enabled, so that the buttons are drawn at full strength.
    message().updateText(QStringLiteral("Bonjour"));
    QCoreApplication::processEvents();
    auto* card = panel->findChild<zq::ui::SectionCard*>(QStringLiteral("zqSectionCard"));
    ASSERT_NE(card, nullptr);
    const std::vector<ActionButton*> built = headerButtons();
    ASSERT_EQ(built.size(), 4u);

    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        switchTheme(row.dark);
        // Checking for the same card and buttons shows that the theme is restyled in place, not by
        // rebuilding the widgets.
        EXPECT_EQ(panel->findChild<zq::ui::SectionCard*>(QStringLiteral("zqSectionCard")), card);
        EXPECT_EQ(headerButtons(), built);
        const QImage image = panel->grab().toImage();
        // Each grab is saved under the row's name in the artifact directory.
        image.save(QDir(zq::test::artifactDir()).filePath(QStringLiteral("message_panel_%1.png").arg(row.name)));
        const ThemeColors c = zq::ui::ZelqorinTheme::colors(row.dark);
        const ThemeColors other = zq::ui::ZelqorinTheme::colors(!row.dark);
        const QPoint cardAt = card->mapTo(panel, QPoint());

        const int midX = cardAt.x() + card->width() / 2;
        const int bottom = cardAt.y() + card->height() - 1;
        // Four pixels above the card's bottom edge must be surface, and the bottom row itself must
        // be border.
        EXPECT_EQ(image.pixelColor(midX, bottom - 4), c.surface) << "card background";
        EXPECT_EQ(image.pixelColor(midX, bottom), c.border) << "card border";

        QLabel* title = card->titleLabel();
        ASSERT_NE(title, nullptr);
        const QRect titleRect(title->mapTo(panel, QPoint()), title->size());
        EXPECT_EQ(image.pixelColor(titleRect.topLeft()), c.surface) << "title background";
        // The title's top-left pixel is surface, and at least one title pixel lies within 24 of
        // accent.
        EXPECT_GT(pixelsNear(image.copy(titleRect), c.accent, 24), 0) << "title text";

        for (ActionButton* button : built) {
            SCOPED_TRACE(button->objectName().toStdString());
            const QPoint at = button->mapTo(panel, QPoint());
            // The button fill is accent over surface at 0.15 in dark and 0.12 in light. For
            // example, accent red 200 over surface red 40 gives 200*0.12 + 40*0.88 = 59.2, rounded
            // to 59.
            const QColor fill = blend(c.accent, row.dark ? 0.15 : 0.12, c.surface);
            EXPECT_TRUE(near(image.pixelColor(at + QPoint(3, 17)), fill, 2))
                << image.pixelColor(at + QPoint(3, 17)).name().toStdString() << " instead of "
                << fill.name().toStdString();
            // At least one pixel inside each button lies within 24 of accent, which counts as the
            // icon.
            EXPECT_GT(pixelsNear(image.copy(QRect(at, button->size())), c.accent, 24), 0) << "icon";
        }

        const QRect fieldRect(field()->mapTo(panel, QPoint()), field()->size());
        const QColor input = zq::ui::ZelqorinTheme::theme(row.dark).colors.inputFill;
        // Three pixels below the field's top edge, at its centre, must be the theme's inputFill.
        EXPECT_EQ(image.pixelColor(fieldRect.center().x(), fieldRect.top() + 3), input) << "field background";
        // The field's text is left out: its edges blend through every shade between ink and fill.
        EXPECT_EQ(pixelsNear(image, other.surface, 2, fieldRect), 0) << "no trace of the other theme";
        EXPECT_EQ(pixelsNear(image, other.border, 2, fieldRect), 0);
    }
}

} // namespace
