/*
 * Widget tests for the knowledge-base player dialog, run on a fixture that owns a shown host
 * window, the dialog under test and the knowledge-base notifier with its database. Each test opens
 * the dialog through open(), finds its widgets by object name, types or clicks, and then checks
 * the fields, the snack message on the host, the stored Player rows and the notifier's selection.
 * Snack messages use a manual scheduler that is never advanced, so any notice stays readable until
 * teardown.
 */
#include "features/knowledge_base/presentation/widgets/kb_player_dialog.h"

#include "core/l10n/tr.h"
#include "shared/theme/zelqorin_theme.h"
#include "shared/widgets/snack_messages.h"

#include "../../../unit/features/knowledge_base/kb_notifier_fixture.h"
#include "manual_delay_scheduler.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using zq::db::Player;
using zq::test::waitUntil;
using zq::ui::KbPlayerDialog;
using zq::ui::KbPlayerDialogOptions;
using zq::ui::SnackMessages;

class KbPlayerDialogTest : public zq::test::KbNotifierTest {
protected:
    // The base SetUp runs first so kb() and the database exist. The host is shown so the dialog
    // has a visible parent and can become the active window.
    void SetUp() override
    {
        KbNotifierTest::SetUp();
        // Never advanced: snack messages stay until the test ends.
        SnackMessages::setScheduler(std::make_shared<zq::test::ManualDelayScheduler>());
        host = std::make_unique<QWidget>();
        host->resize(600, 700);
        host->show();
    }
    // The host goes first. Queued database work, such as a save still in flight, is then drained
    // before the snack scheduler is cleared and the registry disposed.
    void TearDown() override
    {
        host.reset();
        drainDatabase();
        SnackMessages::setScheduler(nullptr);
        registry.dispose();
    }

    // Uses EXPECT rather than ASSERT, so a dialog that never appears fails the test but still
    // returns, possibly as a null pointer.
    KbPlayerDialog* open(KbPlayerDialogOptions options = {})
    {
        dialog = zq::ui::showKbPlayerDialog(host.get(), kb(), QStringLiteral("en"), std::move(options));
        EXPECT_TRUE(waitUntil([&] { return dialog && dialog->isVisible(); }));
        return dialog;
    }
    // Looks the widget up by object name with findChild. It returns null when no child has that
    // name or the child is not of type W.
    template <typename W = QLineEdit> W* field(const char* name) const
    {
        return dialog->findChild<W*>(QString::fromLatin1(name));
    }
    QPushButton* saveButton() const { return field<QPushButton>("kbPlayerSaveButton"); }
    // Gives an empty string while no snack message is shown on the host.
    QString snack() const
    {
        QLabel* shown = SnackMessages::current(host.get());
        return shown ? shown->text() : QString();
    }
    qint64 players()
    {
        return onDb([](zq::db::AppDatabase& d) { return d.playerDao.countPlayers(); });
    }
    // Dereferences the DAO result, so the caller must know that a row with this id exists.
    Player stored(const QString& id)
    {
        return *onDb([id](zq::db::AppDatabase& d) { return d.playerDao.getPlayer(id); });
    }

    std::unique_ptr<QWidget> host;
    // The QPointer turns null once the dialog is destroyed, which the tests wait for after
    // reject().
    QPointer<KbPlayerDialog> dialog;
};

// Prefill is trimmed and split so that the last word becomes the last name and any earlier words
// the first name. For example, "  Jose Raul Capablanca " gives "Jose Raul" and "Capablanca", and a
// single word fills only the last name. Only an empty add focuses the first-name field. In every
// other case no line or text edit holds focus.
TEST_F(KbPlayerDialogTest, FocusAndPrefill)
{
    struct Row {
        const char* name;
        KbPlayerDialogOptions options;
        bool firstNameFocused;
        QString first, last;
    } rows[] = {
        { "add without prefill", {}, true, "", "" },
        { "add with three words", { .prefillName = QStringLiteral("  Jose Raul Capablanca ") }, false, "Jose Raul",
            "Capablanca" },
        { "add with one Cyrillic word", { .prefillName = QStringLiteral("Таль") }, false, "", "Таль" },
        { "edit", { .editPlayer = Player { .playerId = "tal", .lastName = "Tal", .firstName = "Mikhail" } }, false,
            "Mikhail", "Tal" },
    };
    for (Row& r : rows) {
        open(r.options);
        // focusWidget() is only meaningful once the dialog is the active window.
        ASSERT_TRUE(waitUntil([&] { return dialog->isActiveWindow(); })) << r.name;
        const QWidget* focused = QApplication::focusWidget();
        if (r.firstNameFocused) {
            EXPECT_EQ(focused, field("kbFirstNameField")) << r.name;
        } else {
            EXPECT_FALSE(qobject_cast<const QLineEdit*>(focused)) << r.name;
            EXPECT_FALSE(qobject_cast<const QPlainTextEdit*>(focused)) << r.name;
        }
        EXPECT_EQ(field("kbFirstNameField")->text(), r.first) << r.name;
        EXPECT_EQ(field("kbLastNameField")->text(), r.last) << r.name;
        dialog->reject();
        // Waits until the dialog is destroyed, so the next row opens a fresh one.
        ASSERT_TRUE(waitUntil([&] { return !dialog; })) << r.name;
    }
}

// Save is enabled only while the last name holds something other than spaces.
TEST_F(KbPlayerDialogTest, TheSaveButtonFollowsTheLastNameAndTheFiltersDropWhatTheyRefuse)
{
    open();
    QLineEdit* last = field("kbLastNameField");
    EXPECT_FALSE(saveButton()->isEnabled());
    zq::test::typeKeys(last, QStringLiteral("   "));
    EXPECT_FALSE(saveButton()->isEnabled()) << "spaces only";
    zq::test::typeKeys(last, QStringLiteral("Таль"));
    EXPECT_TRUE(saveButton()->isEnabled());
    last->clear();
    EXPECT_FALSE(saveButton()->isEnabled());

    // Each row clears the field and types key by key. Elo keeps at most four digits, so "2a7b"
    // keeps "27". Country keeps at most two letters and refuses "é" and digits, so "é1L" keeps
    // only "L".
    struct Row {
        const char* field;
        QString typed, kept;
    } rows[] = {
        { "kbEloField", "27005", "2700" },
        { "kbEloField", "2a7b", "27" },
        { "kbBirthYearField", "19-36", "1936" },
        { "kbDeathYearField", "0", "0" },
        { "kbCountryField", "rus", "ru" },
        { "kbCountryField", "é1L", "L" },
        // A refused key at the length limit must not bring back the key refused before it.
        { "kbCountryField", "fr1a", "fr" },
        { "kbEloField", "2850a9", "2850" },
        { "kbDeathYearField", "1992x7", "1992" },
    };
    for (const Row& r : rows) {
        QLineEdit* f = field(r.field);
        f->clear();
        zq::test::typeKeys(f, r.typed);
        EXPECT_EQ(f->text(), r.kept) << r.field << " " << r.typed.toStdString();
    }
    // The country field asks input methods for uppercase.
    EXPECT_EQ(field("kbCountryField")->inputMethodHints() & Qt::ImhPreferUppercase, Qt::ImhPreferUppercase);
}

TEST_F(KbPlayerDialogTest, EveryLabelSitsInsideItsFieldsFrameAboveTheText)
{
    // Both themes save a screenshot to the artifact directory. Only the light theme runs the frame
    // checks.
    for (const bool dark : { true, false }) {
        SCOPED_TRACE(dark ? "dark" : "light");
        zq::ui::ZelqorinTheme::apply(zq::ui::ZelqorinTheme::theme(dark), *qApp);
        open();
        field("kbLastNameField")->setText(QStringLiteral("Таль"));
        field("kbEloField")->setText(QStringLiteral("2705"));
        field<QPlainTextEdit>("kbBioField")
            ->setPlainText(QStringLiteral("Le magicien de Riga.\nChampion du monde 1960."));
        QWidget* content = field<QScrollArea>("kbPlayerDialogScroll")->widget();
        const QImage image = content->grab().toImage();
        image.save(QDir(zq::test::artifactDir())
                       .filePath(dark ? QStringLiteral("kb_player_dialog_dark.png")
                                      : QStringLiteral("kb_player_dialog_light.png")));
        const QRgb fill = content->palette().color(QPalette::Base).rgb();
        // Dark fields are filled nearly like the dialog; the light theme tells the two apart.
        if (dark) {
            dialog->reject();
            ASSERT_TRUE(waitUntil([&] { return !dialog || !dialog->isVisible(); }));
            continue;
        }
        // Precondition: field fill and window colour must differ by more than the tolerance of 4,
        // or the pixel checks below could not tell a frame from the background.
        ASSERT_FALSE(zq::test::nearRgb(fill, content->palette().color(QPalette::Window).rgb(), 4));
        const auto inContent = [&](QWidget* w) { return QRect(w->mapTo(content, QPoint(0, 0)), w->size()); };
        for (const char* name :
            { "kbFirstNameField", "kbLastNameField", "kbCountryField", "kbTitleChoice", "kbEloField",
                "kbBirthYearField", "kbDeathYearField", "kbBioField", "kbStyleField", "kbContributionsField" }) {
            SCOPED_TRACE(name);
            QWidget* f = field<QWidget>(name);
            QLabel* caption = nullptr;
            // The caption is found as the label whose buddy is the field. If several labels match,
            // the last one wins.
            for (QLabel* label : dialog->findChildren<QLabel*>())
                if (label->buddy() == f)
                    caption = label;
            ASSERT_NE(caption, nullptr);
            EXPECT_EQ(f->accessibleName(), caption->text());
            const QRect text = inContent(f);
            const QRect label = inContent(caption);
            EXPECT_LE(label.bottom(), text.top()) << "the label is above the text";
            // Left of the label and of the text lies the inside of one frame, not the dialog's background.
            for (const QPoint at :
                { QPoint(label.left() - 6, label.center().y()), QPoint(text.left() - 6, text.center().y()) })
                EXPECT_TRUE(zq::test::nearRgb(image.pixel(at), fill, 4))
                    << at.x() << "," << at.y() << " " << zq::test::hexRgb(image.pixel(at));
        }
        dialog->reject();
        ASSERT_TRUE(waitUntil([&] { return !dialog || !dialog->isVisible(); }));
    }
}

// Save is clicked twice, yet the count must rise by exactly one. Title index 1 is stored as "GM",
// the bio is stored verbatim with its markup and newline, and an empty death year becomes nullopt.
TEST_F(KbPlayerDialogTest, AnAddSubmitsOnceAndAnnouncesTheCommittedPlayer)
{
    auto& k = kb();
    const qint64 before = players();
    open({ .prefillName = QStringLiteral("Mikhail Tal") });
    zq::test::typeKeys(field("kbEloField"), QStringLiteral("2705"));
    field<QComboBox>("kbTitleChoice")->setCurrentIndex(1);
    field<QPlainTextEdit>("kbBioField")->setPlainText(QStringLiteral("<b>Рига</b>\nline two"));
    saveButton()->click();
    saveButton()->click();
    // The notifier selecting the new player marks the committed add, and its id is used to read
    // the row back.
    ASSERT_TRUE(waitUntil([&] { return k.state().selectedPlayer.has_value(); }));
    ASSERT_TRUE(waitUntil([&] { return !snack().isEmpty(); }));
    EXPECT_EQ(snack(), zq::tr(QStringLiteral("player_added"), QStringLiteral("en")));
    EXPECT_EQ(players(), before + 1);
    const Player added = stored(k.state().selectedPlayer->playerId);
    EXPECT_EQ(added.fullName, QStringLiteral("Mikhail Tal"));
    EXPECT_EQ(added.peakRating, 2705);
    EXPECT_EQ(added.titles, QStringLiteral("GM"));
    EXPECT_EQ(added.deathYear, std::nullopt);
    ASSERT_TRUE(k.state().selectedTranslation.has_value());
    EXPECT_EQ(k.state().selectedTranslation->bio, QStringLiteral("<b>Рига</b>\nline two"));
}

TEST_F(KbPlayerDialogTest, AFailedWriteShowsNoNotice)
{
    auto& k = kb();
    // The trigger aborts every alias insert with "disk trouble". The add is expected to leave no
    // player row either, so the whole write is undone.
    onDb([](zq::db::AppDatabase& d) {
        d.connection().execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON player_aliases "
                                              "BEGIN SELECT RAISE(ABORT, 'disk trouble'); END"));
    });
    const qint64 before = players();
    zq::test::LogCapture log;
    open({ .prefillName = QStringLiteral("Mikhail Tal") });
    saveButton()->click();
    // The logged error shows the failure was reached. Draining the database and processing events
    // then gives any late snack a chance to appear before the checks.
    ASSERT_TRUE(waitUntil([&] { return log.lines().join('\n').contains(QStringLiteral("disk trouble")); }));
    drainDatabase();
    QCoreApplication::processEvents();
    EXPECT_EQ(snack(), QString());
    EXPECT_EQ(players(), before);
    EXPECT_FALSE(k.state().selectedPlayer.has_value());
}

// A stored titles list of "World Champion,IM,GM" shows IM in the drop-down. After saving, the list
// is "IM,World Champion": the chosen title comes first, followed by the title the drop-down cannot
// show.
TEST_F(KbPlayerDialogTest, AnEditKeepsTheTitlesTheDropDownCannotShow)
{
    auto& k = kb();
    zq::test::await(k.selectPlayer(QStringLiteral("steinitz_wilhelm")));
    // A death year of 0 and a peak rating of 0 set up the edge cases checked below. The dialog
    // shows the year as "0" and the rating as empty.
    onDb([](zq::db::AppDatabase& d) {
        d.connection().execute(QStringLiteral("UPDATE players SET titles = 'World Champion,IM,GM', death_year = 0, "
                                              "peak_rating = 0 WHERE player_id = 'steinitz_wilhelm'"));
    });
    Player player = stored(QStringLiteral("steinitz_wilhelm"));
    open({ .editPlayer = player, .editTranslation = k.state().selectedTranslation });
    EXPECT_EQ(field<QComboBox>("kbTitleChoice")->currentText(), QStringLiteral("IM"));
    EXPECT_EQ(field("kbDeathYearField")->text(), QStringLiteral("0"));
    EXPECT_EQ(field("kbEloField")->text(), QString());
    EXPECT_EQ(field<QPlainTextEdit>("kbBioField")->toPlainText(), QStringLiteral("Premier champion du monde."));
    // The screenshot goes to the system temp directory, not the artifact directory.
    dialog->grab().save(QDir::temp().filePath(QStringLiteral("kb_player_dialog_edit.png")));
    zq::test::typeKeys(field("kbEloField"), QStringLiteral("2650"));
    saveButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !snack().isEmpty(); }));
    EXPECT_EQ(snack(), zq::tr(QStringLiteral("player_updated"), QStringLiteral("en")));
    const Player edited = stored(QStringLiteral("steinitz_wilhelm"));
    EXPECT_EQ(edited.titles, QStringLiteral("IM,World Champion"));
    EXPECT_EQ(edited.peakRating, 2650);
    // The death year of 0 shown in the field is stored as nullopt after the edit.
    EXPECT_EQ(edited.deathYear, std::nullopt);
}

} // namespace
