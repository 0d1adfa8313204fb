#include "features/diagrams/presentation/widgets/diagram_quick_panel.h"

#include "features/diagrams/presentation/diagram_notifier.h"
#include "shared/widgets/action_button.h"

#include "../../../unit/features/feature_test_support.h"
#include "manual_delay_scheduler.h"

#include <QAction>
#include <QFrame>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using zq::test::await;
using zq::test::waitUntil;

const QString lucena = QStringLiteral("Lucena — ладья «и» пешка");
const QString philidor = QStringLiteral("Philidor, défense à la 3e rangée");

/// The panel over two stored diagrams; the search delay runs when the test advances it.
class DiagramQuickPanelTest : public zq::test::FeatureFixture {
protected:
    void SetUp() override
    {
        FeatureFixture::SetUp();
        scheduler = std::make_shared<zq::test::ManualDelayScheduler>();
        host = std::make_unique<QWidget>();
        host->resize(420, 360);
        auto* layout = new QVBoxLayout(host.get());
        panel = new zq::ui::DiagramQuickPanel(registry, QStringLiteral("ru"), {}, scheduler, host.get());
        layout->addWidget(panel);
        layout->addStretch(1);
        host->show();
        host->activateWindow();
        ASSERT_TRUE(await(notifier().addCategory(QStringLiteral("Finales"))));
        for (const QString& title : { lucena, philidor })
            ASSERT_TRUE(await(notifier().addDiagram(title, QStringLiteral("1K6/1P1k4/8/8/8/8/r7/2R5"), QString(),
                QStringLiteral("[]"), QStringLiteral("[]"), true)));
        ASSERT_TRUE(waitUntil([&] { return notifier().state().diagrams.size() == 2; }));
    }
    void TearDown() override
    {
        host.reset();
        drainDatabase();
    }

    zq::DiagramNotifier& notifier() { return registry.get<zq::DiagramNotifier>(); }
    QLineEdit* field() const { return panel->search()->field(); }
    bool listShows(int rows) const
    {
        const QFrame* popup = panel->search()->resultsPopup();
        return popup && popup->isVisible() && panel->search()->resultsList()->model()->rowCount() == rows;
    }
    /// Types over the field's text as a user does and lets the search delay and the database answer.
    bool search(const QString& text, int rows)
    {
        field()->setFocus();
        if (!waitUntil([&] { return field()->hasFocus(); }))
            return false;
        field()->selectAll();
        QTest::keyClicks(field(), text);
        scheduler->advance(200);
        return waitUntil([&] { return listShows(rows); });
    }
    void pickRow(int row)
    {
        QListView* list = panel->search()->resultsList();
        QTest::mouseClick(
            list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(row, 0)).center());
    }
    /// The field's own clear button, clicked where the user clicks it.
    void clickFieldClear()
    {
        for (auto* button : field()->findChildren<QToolButton*>())
            if (button->defaultAction() == panel->search()->clearAction() && button->isVisible())
                return QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        ADD_FAILURE() << "no visible clear button in the field";
    }

    std::shared_ptr<zq::test::ManualDelayScheduler> scheduler;
    std::unique_ptr<QWidget> host;
    zq::ui::DiagramQuickPanel* panel = nullptr;
};

// Every clear rebuilds the panel from inside the click; the search must work again afterwards.
TEST_F(DiagramQuickPanelTest, ClearingWhileResultsOrTheOverlayShowThenSearchingAgain)
{
    struct Row {
        const char* name;
        bool pickFirst; // a diagram is selected and its overlay shown before the clear
        bool headerClear; // the card's clear action rather than the field's button
    };
    const Row rows[] = {
        { "field clear while the list shows", false, false },
        { "field clear while the overlay shows", true, false },
        { "header clear while the overlay shows", true, true },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(search(QStringLiteral("Luc"), 1));
        if (row.pickFirst) {
            pickRow(0);
            ASSERT_TRUE(waitUntil([&] { return notifier().state().isOverlayVisible; }));
            ASSERT_TRUE(notifier().state().selectedDiagram);
            EXPECT_EQ(notifier().state().selectedDiagram->title, lucena);
            EXPECT_EQ(field()->text(), lucena);
            EXPECT_FALSE(listShows(1));
            // Typing over the selected title opens the list again while the overlay shows.
            ASSERT_TRUE(search(QStringLiteral("Phil"), 1));
        }
        if (row.headerClear)
            panel->clearButton()->button()->click();
        else
            clickFieldClear();
        EXPECT_FALSE(notifier().state().selectedDiagram);
        EXPECT_TRUE(notifier().state().searchResults.empty());
        // The card's clear leaves the typed text to the user; the field's own button empties it.
        EXPECT_EQ(field()->text().isEmpty(), !row.headerClear);
        EXPECT_FALSE(listShows(1));
        EXPECT_EQ(notifier().state().isOverlayVisible, row.pickFirst) << "a clear leaves the overlay as it was";
        scheduler->advance(1000);

        ASSERT_TRUE(search(QStringLiteral("Phil"), 1));
        pickRow(0);
        ASSERT_TRUE(waitUntil([&] {
            return notifier().state().selectedDiagram && notifier().state().selectedDiagram->title == philidor;
        }));
        EXPECT_TRUE(notifier().state().isOverlayVisible);
        EXPECT_EQ(field()->text(), philidor);

        // Back to nothing selected and the overlay hidden for the next row.
        clickFieldClear();
        await(notifier().toggleOverlay());
        ASSERT_TRUE(waitUntil([&] { return !notifier().state().isOverlayVisible; }));
        scheduler->advance(1000);
    }
}

} // namespace
