/*
 * Widget tests for the FEN import dialog, opened by showFenImportDialog over a shown host window
 * with the registry's DiagramNotifier. Tests find the text field, status line and import button by
 * object name, set or type lines, and check the status wording, its colour by counting rendered
 * pixels, the button's label and enabled state, and what a click stores and reports. Snack
 * messages get a scheduler that is never advanced, so the message an import leaves can still be
 * read. The dialog is held in a QPointer, which turns null once the dialog is destroyed, so
 * waiting for null waits for it to close.
 */
#include "features/diagrams/presentation/widgets/fen_import_dialog.h"

#include "core/l10n/tr.h"
#include "features/diagrams/data/diagram_repository_impl.h"
#include "features/diagrams/presentation/diagram_notifier.h"
#include "shared/theme/zelqorin_theme.h"
#include "shared/widgets/snack_messages.h"

#include "../../../unit/features/feature_test_support.h"
#include "manual_delay_scheduler.h"

#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using zq::DiagramNotifier;
using zq::test::await;
using zq::test::waitUntil;
using zq::ui::FenImportDialog;
using zq::ui::SnackMessages;
using zq::ui::ThemeColors;

// Both lines count as valid positions in the tests below: a bare placement field of eight empty
// ranks, and a full six-field start position.
const QString kEmpty = QStringLiteral("8/8/8/8/8/8/8/8");
const QString kStart = QStringLiteral("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");

class FenImportDialogTest : public zq::test::FeatureFixture {
protected:
    void SetUp() override
    {
        FeatureFixture::SetUp();
        // Never advanced: snack messages stay until the test ends.
        SnackMessages::setScheduler(std::make_shared<zq::test::ManualDelayScheduler>());
        host = std::make_unique<QWidget>();
        host->resize(520, 480);
        host->show();
    }
    void TearDown() override
    {
        // The host is destroyed before the database queue is drained and the snack scheduler is
        // set back to null, so the next test does not inherit this test's scheduler.
        host.reset();
        drainDatabase();
        SnackMessages::setScheduler(nullptr);
        registry.dispose();
    }

    DiagramNotifier& notifier()
    {
        auto& n = registry.get<DiagramNotifier>();
        // Waits until the notifier is no longer loading, so tests see the stored categories and
        // diagrams; a timeout records a failure but still hands back the notifier.
        EXPECT_TRUE(waitUntil([&] { return !n.state().isLoading; }));
        return n;
    }
    FenImportDialog* open(const QString& lang = QStringLiteral("en"))
    {
        dialog = zq::ui::showFenImportDialog(host.get(), notifier(), lang);
        EXPECT_TRUE(waitUntil([&] { return dialog->isVisible(); }));
        return dialog;
    }
    QPlainTextEdit* field() const { return dialog->findChild<QPlainTextEdit*>(QStringLiteral("fenImportField")); }
    QLabel* status() const { return dialog->findChild<QLabel*>(QStringLiteral("fenImportStatus")); }
    QPushButton* button() const { return dialog->findChild<QPushButton*>(QStringLiteral("fenImportButton")); }
    /// Pixels of the status line drawn in `color`.
    int statusInk(const QColor& color) const
    {
        // Renders only the status label onto a transparent image and counts the pixels pixelsNear
        // finds within 24 of the colour, so the label's own text colour is measured without the
        // window behind it.
        QImage image(status()->size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        status()->render(&image);
        return zq::test::pixelsNear(image, color, 24);
    }
    QString t(const char* key, const QString& lang = QStringLiteral("en")) const
    {
        return zq::tr(QLatin1String(key), lang);
    }

    std::unique_ptr<QWidget> host;
    QPointer<FenImportDialog> dialog;
};

TEST_F(FenImportDialogTest, TheContentIs380PixelsWide)
{
    open();
    // A long status line must not widen the column either.
    field()->setPlainText(QString(QStringLiteral("x\n")).repeated(40));
    QCoreApplication::processEvents();
    EXPECT_EQ(field()->width(), 380);
    const QMargins margins = dialog->layout()->contentsMargins();
    EXPECT_EQ(dialog->width() - margins.left() - margins.right(), 380);
    EXPECT_LE(status()->width(), 380);
}

TEST_F(FenImportDialogTest, StatusLineAndButtonFollowTheText)
{
    open();
    EXPECT_EQ(dialog->windowTitle(), t("import_fen"));
    EXPECT_EQ(field()->placeholderText(), t("fen_import_hint"));
    EXPECT_EQ(dialog->focusWidget(), field());
    const QColor amber = zq::ui::ZelqorinTheme::fixedColors().warning;

    struct Row {
        const char* name;
        QString text;
        bool statusShown;
        QString status;
        bool amber;
        QString label;
        bool enabled;
    };
    // In the two-of-three row, the empty board and the start position count and the Russian word
    // is ignored, so the status reads "2 valid · 1 ignored" in amber and the button "Import (2)";
    // blank lines and a trailing CR LF count as neither.
    const Row rows[] = {
        { "empty", QString(), false, {}, false, t("import"), false },
        { "blank", QStringLiteral("  \n \r\n"), false, {}, false, t("import"), false },
        { "nothing usable", QStringLiteral("bonjour"), true,
            QStringLiteral("0 ") + t("fen_import_valid") + QStringLiteral(" · 1 ") + t("fen_import_ignored"), true,
            t("import"), false },
        { "two of three lines", kEmpty + QStringLiteral("\nпривет\n") + kStart, true,
            QStringLiteral("2 ") + t("fen_import_valid") + QStringLiteral(" · 1 ") + t("fen_import_ignored"), true,
            t("import") + QStringLiteral(" (2)"), true },
        { "all usable, CR LF", kEmpty + QStringLiteral(" | Finale\r\n") + kStart + QStringLiteral("\r\n"), true,
            QStringLiteral("2 ") + t("fen_import_valid"), false, t("import") + QStringLiteral(" (2)"), true },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        field()->setPlainText(row.text);
        EXPECT_EQ(status()->isVisible(), row.statusShown);
        EXPECT_EQ(button()->text(), row.label);
        EXPECT_EQ(button()->isEnabled(), row.enabled);
        if (!row.statusShown)
            continue;
        EXPECT_EQ(status()->text(), row.status);
        EXPECT_EQ(status()->textFormat(), Qt::PlainText);
        // Amber marks ignored lines; otherwise the status is drawn in the theme's secondary text
        // colour, and more than ten of its pixels must be inked.
        const QColor expected = row.amber ? amber : zq::ui::ZelqorinTheme::currentColors().secondaryText;
        EXPECT_GT(statusInk(expected), 10);
        if (!row.amber) {
            EXPECT_EQ(statusInk(amber), 0);
        }
    }
}

TEST_F(FenImportDialogTest, ImportNamesUntitledEntriesByPositionAndReportsTheCount)
{
    auto& n = notifier();
    ASSERT_TRUE(await(n.addCategory(QStringLiteral("Импорт"))));
    // Dereferenced at once: adding a category must leave it selected, and the import below stores
    // into that category.
    const qint64 category = *n.state().selectedCategoryId;
    open(QStringLiteral("fr"));

    // Typed as a user does: a FEN without title, a line that is none, a titled one.
    field()->setFocus();
    zq::test::typeKeys(field(), kEmpty);
    QTest::keyClick(field(), Qt::Key_Return);
    zq::test::typeKeys(field(), QStringLiteral("pas une position"));
    QTest::keyClick(field(), Qt::Key_Return);
    zq::test::typeKeys(field(), kStart + QStringLiteral(" | Début « ouvert »"));
    QTest::keyClick(field(), Qt::Key_Return);
    zq::test::typeKeys(field(), kEmpty);
    ASSERT_EQ(button()->text(), t("import", QStringLiteral("fr")) + QStringLiteral(" (3)"));
    dialog->grab().save(QDir(zq::test::artifactDir()).filePath(QStringLiteral("fen_import_dialog.png")));

    button()->click();
    // The button is disabled as soon as it is clicked and stays so until the import ends and the
    // dialog closes.
    EXPECT_FALSE(button()->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return !dialog; }));

    const QString position = t("fen_import_position", QStringLiteral("fr"));
    std::vector<QString> titles;
    for (const auto& d : n.state().diagrams)
        titles.push_back(d.title);
    // Untitled entries are numbered by their place among the valid lines, not among all typed
    // lines: the final empty board is the fourth line typed but the third position, so it gets 3;
    // the text after " | " becomes the title.
    EXPECT_EQ(titles,
        (std::vector<QString> {
            position + QStringLiteral(" 1"), QStringLiteral("Début « ouvert »"), position + QStringLiteral(" 3") }));
    // Read back through a repository on the same database, so the check covers what was stored,
    // not only the notifier's state.
    zq::DiagramRepositoryImpl repo(database());
    EXPECT_EQ(await(repo.getDiagramsForCategory(category)).size(), 3u);
    ASSERT_TRUE(SnackMessages::current(host.get()));
    EXPECT_EQ(
        SnackMessages::current(host.get())->text(), QStringLiteral("3 ") + t("fen_import_done", QStringLiteral("fr")));
}

TEST_F(FenImportDialogTest, WithoutACategoryNothingIsStoredAndTheMessageSaysZero)
{
    open();
    field()->setPlainText(kEmpty);
    button()->click();
    ASSERT_TRUE(waitUntil([&] { return !dialog; }));
    ASSERT_TRUE(SnackMessages::current(host.get()));
    EXPECT_EQ(SnackMessages::current(host.get())->text(), QStringLiteral("0 ") + t("fen_import_done"));
}

TEST_F(FenImportDialogTest, CancelStoresNothing)
{
    auto& n = notifier();
    ASSERT_TRUE(await(n.addCategory(QStringLiteral("A"))));
    open();
    field()->setPlainText(kEmpty);
    dialog->findChild<QPushButton*>(QStringLiteral("dialogCancelButton"))->click();
    ASSERT_TRUE(waitUntil([&] { return !dialog; }));
    // Draining lets any write the cancel might have queued finish before the diagram list is
    // checked.
    drainDatabase();
    EXPECT_TRUE(n.state().diagrams.empty());
    EXPECT_FALSE(SnackMessages::current(host.get()));
}

} // namespace
