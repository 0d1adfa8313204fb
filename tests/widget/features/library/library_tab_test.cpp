/*
 * Widget tests that build a LibraryTab inside a host widget and drive it as a user would, with
 * keys, clicks, drags and accessibility actions, then wait for the notifiers' state, the shown
 * page, tooltips or the current snack message text to settle. The first fixture replaces the
 * file-dialog and diagram-editor-launcher providers in the registry with classes that count calls
 * and return a preset answer or keep the result handler, so a test can play the user's file choice
 * or the editor's result directly. A second fixture keeps the toolkit's real file dialogs and
 * points HOME at a private folder, then operates those dialogs by typing into their name field.
 * Database work runs asynchronously, so tests call drainDatabase before reading stored settings or
 * checking that nothing happened.
 */
#include "features/library/presentation/widgets/library_tab.h"

#include "core/database/connection.h"
#include "core/l10n/notice_texts.h"
#include "core/l10n/tr.h"
#include "core/providers/app_language_notifier.h"
#include "features/diagrams/presentation/diagram_editor_launcher.h"
#include "features/diagrams/presentation/diagram_notifier.h"
#include "features/diagrams/presentation/widgets/diagram_card_thumbnail.h"
#include "features/diagrams/presentation/widgets/diagram_quick_panel.h"
#include "features/diagrams/presentation/widgets/diagram_tab.h"
#include "features/library/presentation/library_file_dialogs.h"
#include "features/library/presentation/library_mode_notifier.h"
#include "features/library/presentation/library_notifier.h"
#include "features/library/presentation/widgets/phrase_list_view.h"
#include "features/message/presentation/message_notifier.h"
#include "shared/widgets/action_button.h"
#include "shared/widgets/category_sidebar_view.h"
#include "shared/widgets/chess_board_widget.h"
#include "shared/widgets/header_mode_label.h"
#include "shared/widgets/mini_icon_button.h"
#include "shared/widgets/section_card.h"
#include "shared/widgets/snack_messages.h"
#include "shared/widgets/text_entry_dialog.h"

#include "../panel_host_fixture.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#ifdef Q_OS_LINUX
#include <sys/mount.h>
#endif

using nlohmann::ordered_json;
using zq::db::AppDatabase;
using zq::test::await;
using zq::test::result;
using zq::test::waitUntil;
using zq::ui::LibraryTab;
using zq::ui::PhrasesContent;
using zq::ui::SnackMessages;

namespace {

// Counts save and open requests and returns answer for both, so setting that one field steers
// whichever dialog the next click opens; answer stays empty until a test assigns a path.
struct FakeDialogs final : zq::LibraryFileDialogs {
    int saves = 0;
    int opens = 0;
    std::optional<QString> answer;
    QCoro::Task<std::optional<QString>> chooseSavePath(QWidget*, QString, QString) override
    {
        ++saves;
        co_return answer;
    }
    QCoro::Task<std::optional<QString>> chooseOpenPath(QWidget*, QString, QStringList) override
    {
        ++opens;
        co_return answer;
    }
};

// Records every start map the tab passes to openEditor, in call order, and keeps the latest result
// handler; a test stands in for the editor by calling handler with a result map. In the tests
// below a new diagram starts with nullopt and an edit starts with the diagram's fields.
struct FakeLauncher final : zq::DiagramEditorLauncher {
    QList<std::optional<ordered_json>> starts;
    ResultHandler handler;
    QCoro::Task<> openEditor(std::optional<ordered_json> start, QString, ResultHandler onResult) override
    {
        starts.append(std::move(start));
        // Each call replaces the previous handler, so a result is always delivered through the
        // handler of the most recent openEditor.
        handler = std::move(onResult);
        co_return;
    }
};

// Builds a fresh registry per test through FeatureFixture, with both overridden providers, and a
// 720 by 560 host into which makeTab puts the tab.
class LibraryTabTest : public zq::test::FeatureFixture {
protected:
    void SetUp() override
    {
        FeatureFixture::SetUp();
        // The scheduler is installed for the whole test and reset to nullptr in TearDown, so no
        // later test inherits it.
        SnackMessages::setScheduler(std::make_shared<zq::test::NeverScheduler>());
        // The lambda stores a raw pointer to the object it hands to the registry; the registry
        // owns it, so dialogs is valid only while the registry lives.
        registry.override<zq::LibraryFileDialogs>([this](zq::ProviderRegistry&) {
            auto fake = std::make_unique<FakeDialogs>();
            dialogs = fake.get();
            return fake;
        });
        registry.override<zq::DiagramEditorLauncher>([this](zq::ProviderRegistry&) {
            auto fake = std::make_unique<FakeLauncher>();
            launcher = fake.get();
            return fake;
        });
        // Requesting the provider here forces the lambda above to run, so dialogs is set before
        // any test reads dialogs->saves or assigns dialogs->answer. The launcher is not requested
        // here, which is why the diagram test checks launcher for null before using it.
        registry.get<zq::LibraryFileDialogs>();
        // The language is read once; every t() lookup below uses it, so expected strings match the
        // tab's texts for that language.
        lang = registry.get<zq::AppLanguageNotifier>().state();
        host = std::make_unique<QWidget>();
        host->resize(720, 560);
        // The layout is created with host as its parent, which installs it on host; makeTab and
        // the quick-panel test add their widgets to it.
        new QVBoxLayout(host.get());
    }
    void TearDown() override
    {
        // The host and every widget in it are destroyed first, then pending database work is
        // drained, and only then is the snack scheduler cleared.
        host.reset();
        drainDatabase();
        SnackMessages::setScheduler(nullptr);
    }

    // Creates the tab as a child of host, so host owns it and tab is only a borrowed pointer. The
    // factory builds a DiagramTab on demand for the diagram view with the language it is given.
    LibraryTab& makeTab()
    {
        tab = new LibraryTab(
            registry,
            [this](QString l, QWidget* parent) -> QWidget* { return new zq::ui::DiagramTab(registry, l, {}, parent); },
            false, host.get());
        host->layout()->addWidget(tab);
        host->show();
        return *tab;
    }
    // Valid only after makeTab, since it dereferences tab.
    PhrasesContent& phrases() { return *tab->phrasesContent(); }
    zq::LibraryNotifier& library() { return registry.get<zq::LibraryNotifier>(); }
    QString t(const char* key) const { return zq::tr(QLatin1String(key), lang); }
    // Renders the whole host into an image of the host's size and writes it into the artifact
    // folder; a failed write is a test failure, not a skip.
    void save(const char* name)
    {
        QImage image(host->size(), QImage::Format_ARGB32);
        host->render(&image);
        EXPECT_TRUE(image.save(QDir(zq::test::artifactDir()).filePath(QLatin1String(name))));
    }
    // Waits until a child dialog with this object name exists and is shown. On timeout it can
    // return null or a hidden dialog, so callers assert on the pointer.
    QDialog* openDialog(const char* name)
    {
        QDialog* found = nullptr;
        waitUntil([&] {
            found = host->findChild<QDialog*>(QLatin1String(name));
            return found && found->isVisible();
        });
        return found;
    }
    // An empty string means no snack is showing on the host.
    QString snackText()
    {
        QLabel* snack = SnackMessages::current(host.get());
        return snack ? snack->text() : QString();
    }
    // Writes one category and count phrases in a single transaction and returns the category id.
    // Every third phrase (i = 0, 3, 6, …) is a long Cyrillic text that wraps and is cut with an
    // ellipsis, the others are short accented lines; with count 4, rows 0 and 3 are long and rows
    // 1 and 2 short.
    qint64 storeCategoryWithPhrases(const QString& name, int count)
    {
        return result(database().transaction([name, count](AppDatabase& d) {
            const qint64 id = d.phraseDao.insertCategory(zq::db::CategoriesCompanion::insert(name, 0));
            for (int i = 0; i < count; ++i)
                d.phraseDao.insertPhrase(zq::db::PhrasesCompanion::insert(i % 3 == 0
                        ? QStringLiteral("Фраза №%1 — «ладья» и ферзь, длинный текст, который переносится на "
                                         "несколько строк и обрезается многоточием в конце строки номер три")
                              .arg(i)
                        : QStringLiteral("Phrase %1 : déjà vu, élève").arg(i),
                    id, i));
            return id;
        }));
    }

    std::unique_ptr<QWidget> host;
    LibraryTab* tab = nullptr;
    FakeDialogs* dialogs = nullptr;
    FakeLauncher* launcher = nullptr;
    QString lang;
};

// Follows the phrase view from loading to its empty and filled pages. The first check runs right
// after construction, before any event is processed, so the loading page must be the initial one.
TEST_F(LibraryTabTest, PhraseViewStates)
{
    makeTab();
    EXPECT_EQ(phrases().page(), PhrasesContent::Page::loading);
    ASSERT_TRUE(waitUntil([&] { return phrases().page() != PhrasesContent::Page::loading; }));
    EXPECT_EQ(phrases().page(), PhrasesContent::Page::emptyState);
    EXPECT_EQ(phrases().emptyText(), t("create_first_category"));
    save("library_no_category.png");

    // Adding a category is enough to reach the phrases page, so the new category becomes the
    // selected one.
    ASSERT_TRUE(await(library().addCategory(QStringLiteral("Débuts «классика»"))));
    ASSERT_TRUE(waitUntil([&] { return phrases().page() == PhrasesContent::Page::phrases; }));
    EXPECT_EQ(phrases().emptyText(), t("no_phrases"));
    EXPECT_EQ(phrases().categoryTitle()->text(), QStringLiteral("Débuts «классика»"));
    EXPECT_TRUE(phrases().addPhraseLink()->isVisible());

    // No wait here: clearing the selection switches to the empty state synchronously.
    library().selectCategory(std::nullopt);
    EXPECT_EQ(phrases().page(), PhrasesContent::Page::emptyState);
    EXPECT_EQ(phrases().emptyText(), t("select_category"));
}

// Loads ten thousand phrases to check the list copes with that size, then checks that the message
// button's tooltip and accessible name track both the overlay's visibility and an exact match
// between the message text and the active phrase.
TEST_F(LibraryTabTest, TenThousandPhrasesShowAndTheMessageButtonFollowsTheExactText)
{
    const qint64 id = storeCategoryWithPhrases(QStringLiteral("Commentaires"), 10000);
    makeTab();
    ASSERT_TRUE(waitUntil([&] { return phrases().page() != PhrasesContent::Page::loading; }));
    library().selectCategory(id);
    ASSERT_TRUE(waitUntil([&] { return phrases().list()->phrases().size() == 10000; }));
    auto* list = phrases().list();
    list->setFocus();
    // Making row 1 current is what gives the list an active id; the message button works on the
    // active phrase.
    list->setCurrentIndex(list->model()->index(1, 0));
    ASSERT_TRUE(waitUntil([&] { return list->activeId().has_value(); }));
    ASSERT_TRUE(waitUntil([&] { return phrases().sidebar() && phrases().sidebar()->isVisible(); }));
    save("library_phrases.png");

    const QString content = list->phrases()[1].content;
    auto& message = registry.get<zq::MessageNotifier>();
    // The rows run in order and each one starts from the state the previous one left. Row one
    // keeps the overlay hidden, row two turns it on with a trailing space, so the text differs by
    // one character, and row three, with the overlay already on, restores the exact text; only
    // that last case offers hide_overlay.
    const struct {
        const char* name;
        QString text;
        bool visible;
        const char* tooltip;
    } rows[] = {
        { "hidden overlay", content, false, "use_in_message" },
        { "a trailing space", content + QLatin1Char(' '), true, "use_in_message" },
        { "exactly the phrase", content, true, "hide_overlay" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        message.updateText(row.text);
        // The overlay is toggled only when its state differs from the row's, since toggleOverlay
        // flips rather than sets it.
        if (message.state().isOverlayVisible != row.visible)
            await(message.toggleOverlay());
        ASSERT_TRUE(waitUntil([&] { return list->messageButton()->toolTip() == t(row.tooltip); }));
        EXPECT_EQ(list->messageButton()->button()->accessibleName(), t(row.tooltip));
    }
    // Pressed while the overlay shows this exact phrase, the button hides the overlay and its
    // tooltip goes back to use_in_message.
    list->messageButton()->button()->click();
    ASSERT_TRUE(waitUntil([&] { return !message.state().isOverlayVisible; }));
    EXPECT_EQ(list->messageButton()->toolTip(), t("use_in_message"));
}

// Reads the phrase list through the accessibility interface: one list-item child per phrase, named
// by its content, each with use_in_message, edit and delete actions, and each action applied to
// its own row.
TEST_F(LibraryTabTest, ScreenReadersReachEachPhraseAndItsActions)
{
    const qint64 id = storeCategoryWithPhrases(QStringLiteral("Commentaires"), 3);
    makeTab();
    ASSERT_TRUE(waitUntil([&] { return phrases().page() != PhrasesContent::Page::loading; }));
    library().selectCategory(id);
    ASSERT_TRUE(waitUntil([&] { return phrases().list()->phrases().size() == 3; }));
    auto* view = phrases().list();

    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(view);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::List);
    ASSERT_EQ(list->childCount(), 3);
    for (int i = 0; i < 3; ++i) {
        QAccessibleInterface* item = list->child(i);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->role(), QAccessible::ListItem);
        EXPECT_EQ(item->text(QAccessible::Name), view->phrases()[std::size_t(i)].content);
        EXPECT_EQ(item->parent(), list);
        EXPECT_EQ(list->indexOfChild(item), i);
        ASSERT_NE(item->actionInterface(), nullptr);
        // This tab offers no pin (no favourites are wired here); the main screen's does.
        EXPECT_EQ(
            item->actionInterface()->actionNames(), (QStringList { t("use_in_message"), t("edit"), t("delete") }));
    }

    // Each action works on its own row, whichever row the pointer is over.
    const QString second = view->phrases()[1].content;
    // The action on child 1 puts that row's text into the message, whatever row is current.
    list->child(1)->actionInterface()->doAction(t("use_in_message"));
    auto& message = registry.get<zq::MessageNotifier>();
    ASSERT_TRUE(waitUntil([&] { return message.state().text == second; }));
    QAccessibleInterface* third = list->child(2);
    // Deleting child 2 leaves two rows and must not shift the second phrase's position.
    third->actionInterface()->doAction(t("delete"));
    ASSERT_TRUE(waitUntil([&] { return view->phrases().size() == 2; }));
    EXPECT_EQ(list->childCount(), 2);
    EXPECT_EQ(view->phrases()[1].content, second);
    // Qt keeps the deleted row's interface; past the list's end it is invalid and has no name.
    EXPECT_FALSE(third->isValid());
    EXPECT_EQ(third->text(QAccessible::Name), QString());
}

// Chooses categories with Down plus Return and Up plus Space on the sidebar list. Categories are
// listed in insertion order here, so row 0 is first and row 1 is second.
TEST_F(LibraryTabTest, CategoriesAreChosenFromTheKeyboard)
{
    const qint64 first = storeCategoryWithPhrases(QStringLiteral("Ouvertures"), 1);
    const qint64 second = storeCategoryWithPhrases(QStringLiteral("Finales"), 2);
    makeTab();
    ASSERT_TRUE(waitUntil([&] { return phrases().page() != PhrasesContent::Page::loading; }));
    library().selectCategory(first);
    ASSERT_TRUE(waitUntil([&] { return phrases().sidebar() && phrases().sidebar()->selectedRow() == 0; }));
    // Keys only reach the focused list once the host window is active, so the test waits for
    // activation before sending any.
    host->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));

    QListView* list = phrases().sidebar()->list();
    EXPECT_TRUE(list->focusPolicy() & Qt::TabFocus);
    EXPECT_EQ(list->accessibleName(), t("categories"));
    EXPECT_EQ(phrases().sidebar()->addButton()->accessibleName(), t("add_category"));
    list->setFocus(Qt::TabFocusReason);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return library().state().selectedCategoryId == second; }));
    ASSERT_TRUE(waitUntil([&] { return phrases().list()->phrases().size() == 2; }));
    // Selecting a category rebuilds the sidebar list, so the later key clicks fetch the list again
    // rather than reusing the earlier pointer.
    EXPECT_TRUE(phrases().sidebar()->list()->hasFocus()) << "the rebuilt list keeps the focus";
    save("library_categories_keyboard.png");
    QTest::keyClick(phrases().sidebar()->list(), Qt::Key_Up);
    QTest::keyClick(phrases().sidebar()->list(), Qt::Key_Space);
    ASSERT_TRUE(waitUntil([&] { return library().state().selectedCategoryId == first; }));
}

// For each text-entry dialog, confirms twice by button and once by Return, then checks that
// exactly one change landed: two phrases after the new phrase, still two after the edit, two
// categories at the end. A second submission would show up as an extra phrase or category.
TEST_F(LibraryTabTest, EachDialogSubmitsOnce)
{
    const qint64 id = storeCategoryWithPhrases(QStringLiteral("Ouvertures"), 1);
    makeTab();
    ASSERT_TRUE(waitUntil([&] { return phrases().page() != PhrasesContent::Page::loading; }));
    library().selectCategory(id);
    ASSERT_TRUE(waitUntil([&] { return phrases().list()->phrases().size() == 1; }));
    // Copied before the rows run; the edit row opens its dialog with this first phrase.
    const zq::db::Phrase first = phrases().list()->phrases()[0];

    // The rows depend on their order: the edit row expects the two phrases left by the new-phrase
    // row, and its check also requires the edited phrase to stay at index 0.
    const struct {
        const char* name;
        const char* dialog;
        std::function<void()> open;
        QString typed;
        std::function<bool()> done;
    } rows[] = {
        { "rename category", "renameCategoryDialog", [&] { phrases().openRenameCategoryDialog(); },
            QStringLiteral("Эндшпиль"),
            [&] { return library().state().selectedCategory()->name == QStringLiteral("Эндшпиль"); } },
        { "new phrase", "newPhraseDialog", [&] { phrases().openNewPhraseDialog(); },
            QStringLiteral("Ligne une\nligne deux"), [&] { return library().state().phrases.size() == 2; } },
        { "edit phrase", "editPhraseDialog", [&] { phrases().openEditPhraseDialog(first); }, QStringLiteral("Modifiée"),
            [&] {
                return library().state().phrases.size() == 2
                    && library().state().phrases[0].content == QStringLiteral("Modifiée");
            } },
        { "new category", "newCategoryDialog", [&] { phrases().openNewCategoryDialog(); }, QStringLiteral("Финалы"),
            [&] { return library().state().categories.size() == 2; } },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        row.open();
        QDialog* dialog = openDialog(row.dialog);
        ASSERT_NE(dialog, nullptr);
        // Each dialog found by these names is a TextEntryDialog, whose field is either a
        // single-line or a multi-line editor; the cast relies on that.
        auto* entry = static_cast<zq::ui::TextEntryDialog*>(dialog);
        // Focus goes to the text field when the dialog is focused, so typing lands there.
        EXPECT_EQ(entry->focusProxy(), entry->field());
        if (auto* line = qobject_cast<QLineEdit*>(entry->field()))
            line->setText(row.typed);
        else
            static_cast<QPlainTextEdit*>(entry->field())->setPlainText(row.typed);
        auto* confirm = dialog->findChild<QPushButton*>(QStringLiteral("dialogConfirmButton"));
        confirm->click();
        confirm->click();
        QTest::keyClick(entry->field(), Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return !host->findChild<QDialog*>(QLatin1String(row.dialog)); }));
        ASSERT_TRUE(waitUntil(row.done));
        // Lets the row's writes finish so the next row starts from settled data.
        drainDatabase();
    }
    EXPECT_EQ(library().state().categories.size(), 2u);
}

// Switches between the phrase and diagram views by key and by mouse, and checks that only a real
// change of mode stores the libraryMode setting. The setting is deleted between clicks to prove
// that a click on the already active label writes nothing.
TEST_F(LibraryTabTest, TheModeSwitchWritesOnceAndKeepsBothViews)
{
    makeTab();
    QWidget* phraseView = tab->phrasesContent();
    tab->diagramsLabel()->setFocus();
    // Space on the focused label switches the view at once, without a wait.
    QTest::keyClick(tab->diagramsLabel(), Qt::Key_Space);
    EXPECT_EQ(tab->currentView(), tab->diagramView());
    // The diagrams view is already active here, so the stored diagrams value read below comes from
    // the Space key, not from this click.
    QTest::mouseClick(tab->diagramsLabel(), Qt::LeftButton);
    drainDatabase();
    EXPECT_EQ(storedSetting(QStringLiteral("libraryMode")), QStringLiteral("diagrams"));
    deleteSetting(QStringLiteral("libraryMode"));
    QTest::mouseClick(tab->diagramsLabel(), Qt::LeftButton);
    drainDatabase();
    EXPECT_EQ(storedSetting(QStringLiteral("libraryMode")), std::nullopt) << "the active label writes nothing";
    QTest::mouseClick(tab->phrasesLabel(), Qt::LeftButton);
    drainDatabase();
    EXPECT_EQ(storedSetting(QStringLiteral("libraryMode")), QStringLiteral("phrases"));
    // Returning to phrases shows the same widget that existed before, not a rebuilt one.
    EXPECT_EQ(tab->currentView(), phraseView);
    EXPECT_EQ(tab->importButton()->button()->accessibleName(), t("library_import"));
    EXPECT_EQ(tab->exportButton()->button()->accessibleName(), t("library_export"));
}

// Export and import report their outcome as a snack on the tab. An empty library refuses to export
// before any save dialog is asked for, bad files are rejected as invalid without adding anything,
// and a good file is imported and then exported again.
TEST_F(LibraryTabTest, ExportAndImportReportOverTheTab)
{
    makeTab();
    ASSERT_TRUE(waitUntil([&] { return phrases().page() != PhrasesContent::Page::loading; }));
    tab->exportButton()->button()->click();
    ASSERT_TRUE(waitUntil([&] { return snackText() == t("library_export_empty"); }));
    EXPECT_EQ(dialogs->saves, 0);

    QTemporaryDir files;
    // Only the file with a wrong value type inside an otherwise valid structure writes an
    // import-error log line; the unparsable text, the unsupported version and the deeply nested
    // data are rejected without one. The nested row holds 500000 opening and 500000 closing
    // brackets, about one megabyte.
    const struct {
        const char* name;
        QByteArray bytes;
        bool logged;
    } bad[] = {
        { "not JSON", "{\"format\": ", false },
        { "other version", R"({"format": "zelqorin-library", "version": 2})", false },
        { "wrong type deep in",
            R"({"format": "zelqorin-library", "version": 1, "phraseCategories": [{"category": "A", "phrases": ["ok"]}, {"category": "B", "phrases": [1]}]})",
            true },
        { "a megabyte of nested lists",
            R"({"format": "zelqorin-library", "version": 1, "phraseCategories": [], "x": )" + QByteArray(500000, '[')
                + QByteArray(500000, ']') + "}",
            false },
    };
    for (const auto& row : bad) {
        SCOPED_TRACE(row.name);
        // Clearing the snack first makes the wait below see this row's message, not the previous
        // row's identical one.
        SnackMessages::clear(host.get());
        zq::test::LogCapture log;
        const QString path = QDir(files.path()).filePath(QStringLiteral("bad.zelqorin"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(row.bytes);
        file.close();
        dialogs->answer = path;
        tab->importButton()->button()->click();
        ASSERT_TRUE(waitUntil([&] { return snackText() == t("library_import_invalid"); }));
        EXPECT_EQ(log.contains(QStringLiteral("[Library] import error: ")), row.logged);
        // The wrong-type file has a valid first category, yet nothing is kept, so an import is all
        // or nothing.
        EXPECT_TRUE(library().state().categories.empty());
    }

    // A good file lands, and its count is shown; exporting it writes beside nothing else.
    const QString good = QDir(files.path()).filePath(QStringLiteral("good.zelqorin"));
    QFile file(good);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        R"({"format": "zelqorin-library", "version": 1, "phraseCategories": [{"category": "Ouvertures", "phrases": ["Ruy López", "Сицилианская"]}]})");
    file.close();
    dialogs->answer = good;
    tab->importButton()->button()->click();
    // The count after the text is 2, one for each phrase in the file.
    ASSERT_TRUE(waitUntil([&] { return snackText() == t("library_import_done") + QStringLiteral(" : 2"); }));
    EXPECT_EQ(library().state().categories.size(), 1u);

    // The chosen path has no extension; the export writes to the path with the exchange extension
    // added and leaves the bare path absent.
    const QString target = QDir(files.path()).filePath(QStringLiteral("copie"));
    dialogs->answer = target;
    tab->exportButton()->button()->click();
    ASSERT_TRUE(waitUntil([&] { return snackText() == t("library_export_done") + QStringLiteral(" \u2713"); }));
    EXPECT_TRUE(QFile::exists(target + QStringLiteral(".zelqorin")));
    EXPECT_FALSE(QFile::exists(target));
}

// A file system of its own needs Linux's mount(2).
#ifdef Q_OS_LINUX
/// A 256 KiB tmpfs of the test's own, unmounted with the object; not mounted without the right to mount.
class SmallFileSystem {
public:
    // Mounting needs the right to mount; without it m_mounted stays false and the test that uses
    // this class is skipped.
    SmallFileSystem()
    {
        m_mounted = ::mount("tmpfs", m_dir.path().toLocal8Bit().constData(), "tmpfs", 0, "size=256k") == 0;
    }
    // m_dir is destroyed after this body runs, so the detached unmount happens before the
    // temporary folder is removed.
    ~SmallFileSystem()
    {
        if (m_mounted)
            ::umount2(m_dir.path().toLocal8Bit().constData(), MNT_DETACH);
    }
    bool isMounted() const { return m_mounted; }
    QString filePath(const char* name) const { return QDir(m_dir.path()).filePath(QLatin1String(name)); }
    /// Writes a filler file until the system answers that no space is left.
    bool fill() const
    {
        // Unbuffered writes reach the file system at once, so the first short write shows when the
        // space runs out.
        QFile filler(filePath("filler"));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return false;
        const QByteArray block(4096, 'f');
        // Stops at the first write that does not take a whole 4096-byte block.
        while (filler.write(block) == block.size()) { }
        // True only when the loop ended on a write or resource error; any other stop means the
        // disk was not filled.
        return filler.error() == QFileDevice::WriteError || filler.error() == QFileDevice::ResourceError;
    }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};

// Exports once while space remains, fills the small disk, then exports again to the same path. The
// failure must show the export-error notice, log the system's no-space message, and leave the
// first file's bytes unchanged.
TEST_F(LibraryTabTest, AnExportToAFullDiskKeepsTheEarlierFileAndSaysSo)
{
    SmallFileSystem disk;
    if (!disk.isMounted())
        GTEST_SKIP() << "no right to mount a file system here";
    storeCategoryWithPhrases(QStringLiteral("Ouvertures"), 3);
    makeTab();
    ASSERT_TRUE(waitUntil([&] { return phrases().page() != PhrasesContent::Page::loading; }));
    const QString target = disk.filePath("copie.zelqorin");
    dialogs->answer = target;
    tab->exportButton()->button()->click();
    ASSERT_TRUE(waitUntil([&] { return snackText() == t("library_export_done") + QStringLiteral(" \u2713"); }));
    // The earlier file's content is kept to compare after the failed export.
    QFile earlier(target);
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    const QByteArray before = earlier.readAll();
    earlier.close();
    ASSERT_FALSE(before.isEmpty());

    // The disk is filled only after the first export, so the first copy fits.
    ASSERT_TRUE(disk.fill());
    SnackMessages::clear(host.get());
    dialogs->answer = target;
    zq::test::LogCapture log;
    tab->exportButton()->button()->click();
    // Any snack is awaited, not the expected one, so a wrong message fails on the comparison below
    // instead of a timeout.
    ASSERT_TRUE(waitUntil([&] { return !snackText().isEmpty(); }));
    EXPECT_EQ(snackText(), zq::noticeText(QStringLiteral("library_export_error"), lang));
    save("library_export_error.png");
    EXPECT_TRUE(log.contains(QStringLiteral("[Library] export error: No space left on device")))
        << log.lines().join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), before);
}
#endif

// Checks that a drag only reorders phrases when it starts on a row's handle. Four phrases give a
// clear result for moving the first row onto the third.
TEST_F(LibraryTabTest, RowsMoveOnlyByTheirHandle)
{
    const qint64 id = storeCategoryWithPhrases(QStringLiteral("Ouvertures"), 4);
    makeTab();
    ASSERT_TRUE(waitUntil([&] { return phrases().page() != PhrasesContent::Page::loading; }));
    library().selectCategory(id);
    ASSERT_TRUE(waitUntil([&] { return phrases().list()->phrases().size() == 4; }));
    auto* list = phrases().list();
    QWidget* viewport = list->viewport();
    const auto ids = [&] {
        std::vector<qint64> out;
        for (const auto& p : library().state().phrases)
            out.push_back(p.id);
        return out;
    };
    const std::vector<qint64> before = ids();
    // Sends press, four moves and release straight to the viewport; sendEvent delivers each event
    // synchronously. The moves are set at quarter steps: from y = a to y = b the second move lands
    // at a + (b − a) × 2 / 4, halfway.
    auto drag = [&](QPoint from, QPoint to) {
        QMouseEvent press(QEvent::MouseButtonPress, from, viewport->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton,
            Qt::NoModifier);
        QApplication::sendEvent(viewport, &press);
        for (int step = 1; step <= 4; ++step) {
            const QPoint at = from + (to - from) * step / 4;
            QMouseEvent move(
                QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(viewport, &move);
        }
        QMouseEvent release(
            QEvent::MouseButtonRelease, to, viewport->mapToGlobal(to), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &release);
    };
    const QRect firstRow = list->visualRect(list->model()->index(0, 0));
    const QRect thirdRow = list->visualRect(list->model()->index(2, 0));
    // Pressed on the text: nothing moves.
    drag(QPoint(firstRow.center().x(), firstRow.center().y()), QPoint(firstRow.center().x(), thirdRow.center().y()));
    // Nothing is awaited after the drag from the text, so draining the database makes sure that no
    // write is still pending before the order is compared.
    drainDatabase();
    EXPECT_EQ(ids(), before);
    // Pressed on the handle: the first phrase takes the third place.
    const QPoint handle = zq::ui::PhraseListView::handleRect(firstRow).center();
    drag(handle, QPoint(handle.x(), thirdRow.center().y()));
    ASSERT_TRUE(waitUntil([&] { return ids() != before; }));
    // Moving phrase 0 onto the third row gives the order 1, 2, 0, 3 of the earlier ids.
    EXPECT_EQ(ids(), (std::vector<qint64> { before[1], before[2], before[0], before[3] }));
}

// hydrateMode runs before the tab is built, and the tab then opens on the diagram view. The test
// walks the diagram view from no category to empty to six cards, then checks that the editor
// receives a start map on edit, that a result with an id updates the card in place, and that a
// card's overlay toggle works.
TEST_F(LibraryTabTest, DiagramViewStatesAndTheEditor)
{
    registry.get<zq::LibraryModeNotifier>().hydrateMode();
    makeTab();
    auto* diagrams = static_cast<zq::ui::DiagramTab*>(tab->diagramView());
    EXPECT_EQ(tab->currentView(), diagrams);
    ASSERT_TRUE(waitUntil([&] { return diagrams->page() != zq::ui::DiagramTab::Page::loading; }));
    EXPECT_EQ(diagrams->page(), zq::ui::DiagramTab::Page::noCategory);
    EXPECT_FALSE(diagrams->addLink()->isVisible());

    auto& notifier = registry.get<zq::DiagramNotifier>();
    ASSERT_TRUE(await(notifier.addCategory(QStringLiteral("Finales «этюды»"))));
    ASSERT_TRUE(waitUntil([&] { return diagrams->page() == zq::ui::DiagramTab::Page::empty; }));
    EXPECT_TRUE(diagrams->addLink()->isVisible());

    diagrams->addLink()->click();
    // The launcher only exists once the tab has asked the registry for it, hence the null check.
    ASSERT_TRUE(waitUntil([&] { return launcher && launcher->starts.size() == 1; }));
    EXPECT_FALSE(launcher->starts[0].has_value());
    // The highlights value is a JSON list with one entry and the arrows value cannot be parsed;
    // the card then shows one highlight and no arrows, so bad arrows are left out without
    // rejecting the diagram.
    launcher->handler({ { "title", "Réti" }, { "fen", "7K/8/k1P5/7p/8/8/8/8" },
        { "highlights", R"([{"square":"c6","color":"green"}])" }, { "arrows", "not json" } });
    ASSERT_TRUE(waitUntil([&] { return diagrams->cards().size() == 1; }));
    for (int i = 0; i < 5; ++i)
        launcher->handler(
            { { "title", QStringLiteral("Позиция %1").arg(i).toStdString() }, { "fen", "8/8/8/4k3/8/8/4K3/8" } });
    ASSERT_TRUE(waitUntil([&] { return diagrams->cards().size() == 6; }));
    // cards()[0] is the first diagram sent, so cards keep the order in which diagrams were added.
    zq::ui::DiagramCardThumbnail* card = diagrams->cards()[0];
    EXPECT_EQ(card->board()->highlights().size(), 1);
    EXPECT_TRUE(card->board()->arrows().isEmpty()) << "unreadable arrows are left out";
    // The card's width to height ratio must be 0.85 within 0.01.
    EXPECT_NEAR(double(card->width()) / card->height(), 0.85, 0.01);

    // Edit: the start map, and the card follows the result.
    card->setFocus();
    ASSERT_TRUE(waitUntil([&] { return card->actionBar()->isVisible(); }));
    EXPECT_EQ(card->overlayButton()->toolTip(), t("show_overlay"));
    save("library_diagrams.png");
    card->editButton()->click();
    ASSERT_TRUE(waitUntil([&] { return launcher->starts.size() == 2; }));
    ASSERT_TRUE(launcher->starts[1].has_value());
    EXPECT_EQ((*launcher->starts[1])["title"], "Réti");
    // A result carrying the card's diagram id updates that diagram instead of adding a seventh.
    launcher->handler({ { "id", card->diagramId() }, { "title", "Réti 1921" } });
    ASSERT_TRUE(waitUntil([&] { return diagrams->cards()[0]->diagram().title == QStringLiteral("Réti 1921"); }));
    EXPECT_EQ(diagrams->cards()[0], card) << "a card is kept by its diagram id";
    EXPECT_EQ(diagrams->cards().size(), 6);

    // The card toggle puts the diagram into the overlay, then hides it.
    card->overlayButton()->click();
    ASSERT_TRUE(waitUntil([&] { return notifier.state().isOverlayVisible; }));
    ASSERT_TRUE(waitUntil([&] { return card->overlayButton()->toolTip() == t("hide_overlay"); }));
    card->overlayButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !notifier.state().isOverlayVisible; }));
}

// A category name repeated three times is far wider than the title, so the label shows it cut with
// a trailing ellipsis that fits its contents rectangle, while its accessible name keeps the whole
// name with the trailing space trimmed.
TEST_F(LibraryTabTest, ALongDiagramCategoryNameIsCutWithAnEllipsis)
{
    registry.get<zq::LibraryModeNotifier>().hydrateMode();
    makeTab();
    auto* diagrams = static_cast<zq::ui::DiagramTab*>(tab->diagramView());
    const QString name = QStringLiteral("Finales de tours et de pions — études choisies «этюды» ").repeated(3);
    ASSERT_TRUE(await(registry.get<zq::DiagramNotifier>().addCategory(name)));
    ASSERT_TRUE(waitUntil([&] { return diagrams->page() == zq::ui::DiagramTab::Page::empty; }));
    QLabel* title = diagrams->categoryTitle();
    ASSERT_TRUE(waitUntil([&] { return title->text().endsWith(QChar(0x2026)); })) << title->text().toStdString();
    EXPECT_LE(title->fontMetrics().horizontalAdvance(title->text()), title->contentsRect().width());
    EXPECT_EQ(title->accessibleName(), name.trimmed());
    save("library_diagram_long_category.png");
}

// Builds a DiagramQuickPanel directly, with no tab, and follows which of its clear and overlay
// buttons are active. With no diagram both are off, after a quick selection both are on, a clear
// keeps only the overlay button active while the overlay still shows, and hiding the overlay turns
// both off.
TEST_F(LibraryTabTest, QuickPanelEnableRulesAfterAClearWhileVisible)
{
    auto& notifier = registry.get<zq::DiagramNotifier>();
    auto* panel = new zq::ui::DiagramQuickPanel(
        registry, QStringLiteral("ru"), {}, std::make_shared<zq::test::NeverScheduler>(), host.get());
    host->layout()->addWidget(panel);
    host->show();
    EXPECT_EQ(panel->card()->titleLabel()->text(), QStringLiteral("Diagramme"));
    // The tuple is (clear active, overlay active).
    const auto enabled
        = [&] { return std::make_tuple(panel->clearButton()->isActive(), panel->overlayButton()->isActive()); };
    EXPECT_EQ(enabled(), std::make_tuple(false, false));

    ASSERT_TRUE(await(notifier.addCategory(QStringLiteral("Finales"))));
    ASSERT_TRUE(await(notifier.addDiagram(QStringLiteral("Lucena"), QStringLiteral("1K6/1P1k4/8/8/8/8/r7/2R5"),
        QString(), QStringLiteral("[]"), QStringLiteral("[]"), true)));
    ASSERT_TRUE(waitUntil([&] { return notifier.state().diagrams.size() == 1; }));
    await(notifier.quickSelectDiagram(notifier.state().diagrams[0]));
    ASSERT_TRUE(waitUntil([&] { return notifier.state().isOverlayVisible; }));
    EXPECT_EQ(enabled(), std::make_tuple(true, true));

    panel->clearButton()->button()->click();
    // Read without a wait right after the click, so the clear updates the panel synchronously.
    EXPECT_EQ(enabled(), std::make_tuple(false, true));
    EXPECT_EQ(panel->overlayButton()->button()->accessibleName(),
        zq::tr(QStringLiteral("hide_overlay"), QStringLiteral("ru")));
    panel->overlayButton()->button()->click();
    ASSERT_TRUE(waitUntil([&] { return !notifier.state().isOverlayVisible; }));
    EXPECT_EQ(enabled(), std::make_tuple(false, false));
}

// The export and import through the toolkit's real file dialogs: the test types into the dialog's file
// name field and presses its button, like a user.

/// A home folder of the test's own with a documents folder, for as long as the object lives.
class OwnHomeFolder {
public:
    // Saves HOME and XDG_CONFIG_HOME before m_dir is created, since members are built in
    // declaration order, then points HOME at a temporary folder that has a Documents folder and
    // unsets XDG_CONFIG_HOME.
    OwnHomeFolder()
        : m_home(qgetenv("HOME"))
        , m_config(qgetenv("XDG_CONFIG_HOME"))
    {
        QDir(m_dir.path()).mkpath(QStringLiteral("Documents"));
        qputenv("HOME", m_dir.path().toLocal8Bit());
        qunsetenv("XDG_CONFIG_HOME");
    }
    ~OwnHomeFolder()
    {
        qputenv("HOME", m_home);
        // qgetenv gives a null array for an unset variable, so an originally unset XDG_CONFIG_HOME
        // is left unset rather than set to an empty value.
        if (m_config.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", m_config);
    }
    QString documents() const { return zq::test::documentsFolder(m_dir.path()); }

private:
    QByteArray m_home;
    QByteArray m_config;
    QTemporaryDir m_dir;
};

// Uses the real file dialogs. The home member is built with the fixture object, before SetUp runs,
// so HOME already points at the private folder when the tab and its dialogs are created.
class LibraryRealDialogsTest : public zq::test::PanelHostFixture {
protected:
    LibraryRealDialogsTest()
        : PanelHostFixture(QSize(720, 560))
    {
    }
    void SetUp() override
    {
        PanelHostFixture::SetUp();
        // An empty diagram factory is passed; these tests only use the phrase side and the import
        // and export buttons.
        tab = new zq::ui::LibraryTab(registry, {}, false, host.get());
        host->layout()->addWidget(tab);
        host->show();
    }
    QString snackText()
    {
        QLabel* snack = SnackMessages::current(host.get());
        return snack ? snack->text() : QString();
    }
    /// Types `name` into the dialog's file name field and presses its accept button once it takes it.
    bool chooseInDialog(QFileDialog* dialog, const QString& name, QDialogButtonBox::StandardButton which)
    {
        // Both children are looked up by the object names the toolkit's own dialog gives them;
        // false is returned if either is missing.
        auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        if (!field || !buttons || !buttons->button(which))
            return false;
        // The dialog only drops the rows its completion selected for a partly typed name while the field
        // has focus; keys sent before its window is active would leave them as the chosen files.
        if (!waitUntil([&] { return field->hasFocus(); }))
            return false;
        // Select all and Backspace clear whatever name the dialog filled in, so only the typed
        // name remains.
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, name);
        QPushButton* accept = buttons->button(which);
        // The accept button may only enable after the typed name has been taken in, so the click
        // waits for it.
        if (!waitUntil([&] { return accept->isEnabled(); }))
            return false;
        accept->click();
        return true;
    }
    /// A library with something to export: one category holding one phrase.
    void seedOnePhrase()
    {
        result(database().transaction([](AppDatabase& d) {
            const qint64 id = d.phraseDao.insertCategory(zq::db::CategoriesCompanion::insert(QStringLiteral("A"), 0));
            d.phraseDao.insertPhrase(zq::db::PhrasesCompanion::insert(QStringLiteral("a"), id, 0));
        }));
    }

    OwnHomeFolder home;
    zq::ui::LibraryTab* tab = nullptr;
};

// Exports two phrases through the real save dialog, deletes one, then imports the file back
// through the real open dialog. The import restores only the deleted phrase, so the snack count is
// 1, not 2, and the restored phrase comes after the one that stayed.
TEST_F(LibraryRealDialogsTest, ExportToAFileAndImportItBack)
{
    const qint64 category = result(database().transaction([](AppDatabase& d) {
        const qint64 id
            = d.phraseDao.insertCategory(zq::db::CategoriesCompanion::insert(QStringLiteral("Ouvertures"), 0));
        d.phraseDao.insertPhrase(zq::db::PhrasesCompanion::insert(QStringLiteral("Ruy López"), id, 0));
        d.phraseDao.insertPhrase(zq::db::PhrasesCompanion::insert(QStringLiteral("Сицилианская"), id, 1));
        return id;
    }));
    auto& library = registry.get<zq::LibraryNotifier>();
    ASSERT_TRUE(waitUntil([&] { return !library.state().isLoading; }));
    library.selectCategory(category);
    ASSERT_TRUE(waitUntil([&] { return library.state().phrases.size() == 2; }));

    QTemporaryDir files;
    tab->exportButton()->button()->click();
    QFileDialog* save = shownDialog<QFileDialog>("librarySaveDialog");
    ASSERT_NE(save, nullptr);
    // With no earlier choice the save dialog starts in the private Documents folder.
    EXPECT_EQ(save->directory().absolutePath(), home.documents()) << "the first dialog opens in the documents";
    ASSERT_TRUE(chooseInDialog(save, QDir(files.path()).filePath(QStringLiteral("copie")), QDialogButtonBox::Save));
    ASSERT_TRUE(waitUntil([&] { return snackText() == t("library_export_done") + QStringLiteral(" \u2713"); }))
        << snackText().toStdString();
    const QString written = QDir(files.path()).filePath(QStringLiteral("copie.zelqorin"));
    EXPECT_TRUE(QFile::exists(written));

    // The deleted phrase is Ruy López, the first one; the import is expected to bring it back at
    // index 1.
    const qint64 removed = library.state().phrases[0].id;
    zq::test::await(library.deletePhrase(removed));
    ASSERT_TRUE(waitUntil([&] { return library.state().phrases.size() == 1; }));

    SnackMessages::clear(host.get());
    tab->importButton()->button()->click();
    QFileDialog* open = shownDialog<QFileDialog>("libraryOpenDialog");
    ASSERT_NE(open, nullptr);
    // The open dialog starts in the folder the save dialog was left in.
    EXPECT_EQ(open->directory().absolutePath(), QDir(files.path()).absolutePath())
        << "the next dialog opens where the last one was left";
    // Typed as a user would in the folder the dialog shows: the name only.
    ASSERT_TRUE(chooseInDialog(open, QStringLiteral("copie.zelqorin"), QDialogButtonBox::Open));
    ASSERT_TRUE(waitUntil([&] { return snackText() == t("library_import_done") + QStringLiteral(" : 1"); }))
        << snackText().toStdString();
    ASSERT_TRUE(waitUntil([&] { return library.state().phrases.size() == 2; }));
    EXPECT_EQ(library.state().phrases[1].content, QStringLiteral("Ruy López"));
    EXPECT_TRUE(waitUntil([&] { return !host->findChild<QFileDialog*>(); })) << "the dialogs are deleted after use";
}

// Checks how both dialogs are configured: the save dialog adds the exchange extension as its
// default suffix and shows no filter for it, while the open dialog filters on that extension and
// adds no suffix. Both are rejected, and no snack may follow.
TEST_F(LibraryRealDialogsTest, BothDialogsAreTheSystemsWithTheExchangeFileType)
{
    seedOnePhrase();
    const struct {
        const char* name;
        zq::ui::MiniIconButton* button;
        const char* dialog;
        QFileDialog::AcceptMode mode;
        const char* suffix;
        bool typeFilter;
    } rows[] = {
        { "export", tab->exportButton(), "librarySaveDialog", QFileDialog::AcceptSave, "zelqorin", false },
        { "import", tab->importButton(), "libraryOpenDialog", QFileDialog::AcceptOpen, "", true },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        row.button->button()->click();
        QFileDialog* dialog = shownDialog<QFileDialog>(row.dialog);
        ASSERT_NE(dialog, nullptr);
        // Only asserts that the native dialog was not turned off; which dialog then appears
        // depends on the platform.
        EXPECT_FALSE(dialog->testOption(QFileDialog::DontUseNativeDialog)) << "the toolkit's own dialog was asked for";
        if (row.typeFilter)
            EXPECT_EQ(dialog->nameFilters(), QStringList { QStringLiteral("Zelqorin (*.zelqorin)") });
        else
            EXPECT_FALSE(dialog->nameFilters().join(QLatin1Char(' ')).contains(QStringLiteral("*.zelqorin")))
                << dialog->nameFilters().join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(dialog->defaultSuffix(), QLatin1String(row.suffix));
        EXPECT_EQ(dialog->acceptMode(), row.mode);
        dialog->reject();
        ASSERT_TRUE(waitUntil([&] { return !host->findChild<QFileDialog*>(QLatin1String(row.dialog)); }));
    }
    // Pending work is drained so a late snack from a rejected dialog would still be seen.
    drainDatabase();
    EXPECT_EQ(snackText(), QString());
}

// Where no system dialog exists (the offscreen and X11 test displays), the toolkit's own stands in.
#ifndef Q_OS_WIN
TEST_F(LibraryRealDialogsTest, TheSaveDialogListsEveryFileOfItsFolder)
{
    // Enters the folder by typing its path with a trailing slash and Return, then checks the save
    // dialog lists a file of another type, since no filter on the exchange extension hides it.
    // After saving, the folder holds exactly the two files, named as the sorted list shows.
    seedOnePhrase();
    QTemporaryDir files;
    QFile other(QDir(files.path()).filePath(QStringLiteral("notes.json")));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("{}");
    other.close();
    tab->exportButton()->button()->click();
    QFileDialog* save = shownDialog<QFileDialog>("librarySaveDialog");
    ASSERT_NE(save, nullptr);
    // Into the folder as a user goes there: its path typed into the name field and Enter.
    auto* field = save->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(waitUntil([&] { return field->hasFocus(); }));
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, files.path() + QLatin1Char('/'));
    QTest::keyClick(field, Qt::Key_Return);
    auto* list = save->findChild<QListView*>(QStringLiteral("listView"));
    ASSERT_NE(list, nullptr);
    const auto listed = [&] {
        QStringList names;
        for (int r = 0; list->model() && r < list->model()->rowCount(list->rootIndex()); ++r)
            names << list->model()->index(r, 0, list->rootIndex()).data().toString();
        return names;
    };
    EXPECT_TRUE(waitUntil([&] { return listed().contains(QStringLiteral("notes.json")); }))
        << listed().join(QLatin1Char(' ')).toStdString();
    ASSERT_TRUE(chooseInDialog(save, QStringLiteral("copie"), QDialogButtonBox::Save));
    ASSERT_TRUE(waitUntil([&] { return snackText() == t("library_export_done") + QStringLiteral(" \u2713"); }))
        << snackText().toStdString();
    EXPECT_EQ(QDir(files.path()).entryList(QDir::Files),
        (QStringList { QStringLiteral("copie.zelqorin"), QStringLiteral("notes.json") }));
}

// The exchange extension is added unless the typed name already ends with it in any letter case. A
// name with another extension keeps it and gets the exchange extension after it.
TEST_F(LibraryRealDialogsTest, TheChosenNameIsWrittenWithTheExchangeFileExtension)
{
    seedOnePhrase();
    const struct {
        const char* name;
        const char* typed;
        const char* written;
    } rows[] = {
        { "without an extension", "copie", "copie.zelqorin" },
        { "in capitals", "copie.ZELQORIN", "copie.ZELQORIN" },
        { "with another extension", "copie.txt", "copie.txt.zelqorin" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row writes into its own folder, so the list holds only that row's file.
        QTemporaryDir files;
        SnackMessages::clear(host.get());
        tab->exportButton()->button()->click();
        QFileDialog* save = shownDialog<QFileDialog>("librarySaveDialog");
        ASSERT_NE(save, nullptr);
        ASSERT_TRUE(
            chooseInDialog(save, QDir(files.path()).filePath(QLatin1String(row.typed)), QDialogButtonBox::Save));
        ASSERT_TRUE(waitUntil([&] { return snackText() == t("library_export_done") + QStringLiteral(" \u2713"); }))
            << snackText().toStdString();
        EXPECT_EQ(QDir(files.path()).entryList(QDir::Files), QStringList { QLatin1String(row.written) });
    }
}
#endif

// Cancelling either dialog writes nothing: no snack appears and no log line is captured.
TEST_F(LibraryRealDialogsTest, ClosedWithoutAChoiceDoesNothing)
{
    seedOnePhrase();
    const struct {
        const char* name;
        zq::ui::MiniIconButton* button;
        const char* dialog;
    } rows[] = {
        { "export", tab->exportButton(), "librarySaveDialog" },
        { "import", tab->importButton(), "libraryOpenDialog" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        zq::test::LogCapture log;
        row.button->button()->click();
        QFileDialog* dialog = shownDialog<QFileDialog>(row.dialog);
        ASSERT_NE(dialog, nullptr);
        // Cancel is pressed through the dialog's own button box, so the dialog closes as it does
        // for a user, not by a direct reject call.
        dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Cancel)->click();
        ASSERT_TRUE(waitUntil([&] { return !host->findChild<QFileDialog*>(QLatin1String(row.dialog)); }));
        drainDatabase();
        EXPECT_EQ(snackText(), QString());
        EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join(QLatin1Char('\n')).toStdString();
    }
}

} // namespace
