/*
 * Drives the quick-search panel through typed keys, focus changes and mouse picks, with time moved
 * only by hand through a manual scheduler. The fixture's onSearch records each query and rebuilds
 * the results: two rows for a non-empty query, none for an empty one. It then hands the fields
 * back with setFields, so the panel holds fresh rows after each search. The tests cover the 200 ms
 * search delay on trimmed text, clearing, closing the list after focus loss, a list that never
 * takes focus, syncing the text, and the static placement of the list.
 */
#include "shared/widgets/quick_search_panel.h"

#include "manual_delay_scheduler.h"
#include "test_support.h"

#include <QApplication>
#include <QFrame>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using zq::ui::QuickSearchPanel;
using zq::ui::QuickSearchPanelView;
using ManualScheduler = zq::test::ManualDelayScheduler;

struct Result {
    QString name;
    QString note;
};

/// A window with the panel over a second field, and an owner that answers every search with two rows.
class QuickSearchTest : public ::testing::Test {
protected:
    // The window is shown and activated and the field focused before any test runs, because the
    // behaviour under test depends on focus: the sync text is skipped while the field is focused,
    // and the list closes when focus leaves. Focus arrives asynchronously, hence the wait.
    QuickSearchTest()
    {
        scheduler = std::make_shared<ManualScheduler>();
        auto* layout = new QVBoxLayout(&window);
        panel = new QuickSearchPanel<Result>(fields(), scheduler);
        other = new QLineEdit;
        layout->addWidget(panel);
        layout->addWidget(other);
        layout->addStretch(1);
        window.resize(320, 400);
        window.show();
        window.activateWindow();
        panel->field()->setFocus();
        EXPECT_TRUE(zq::test::waitUntil([&] { return panel->field()->hasFocus(); }));
    }

    // f.results is a copy of the current list. onSearch must therefore replace results first and
    // only then call fields() again, or the panel would keep the old rows.
    QuickSearchPanel<Result>::Fields fields()
    {
        QuickSearchPanel<Result>::Fields f;
        f.hintText = QStringLiteral("Search");
        f.results = results;
        f.labelOf = [](const Result& r) { return r.name; };
        f.subtitleOf = [](const Result& r) { return r.note; };
        f.onSearch = [this](const QString& q) {
            searches.append(q);
            // An empty query, which is a clear, answers no rows. For example "ab" answers "ab one"
            // with the note "1990" and "ab two" with an empty note.
            results = q.isEmpty() ? QList<Result> {}
                                  : QList<Result> { { q + QStringLiteral(" one"), QStringLiteral("1990") },
                                        { q + QStringLiteral(" two"), QString() } };
            panel->setFields(fields());
        };
        f.onSelect = [this](const Result& r) { picked.append(r.name); };
        f.onClear = [this] { ++clears; };
        return f;
    }

    void type(const QString& text) { QTest::keyClicks(panel->field(), text); }

    // The popup may not exist before the first search, so it is checked for null first.
    bool listVisible() const { return panel->resultsPopup() && panel->resultsPopup()->isVisible(); }

    QWidget window;
    std::shared_ptr<ManualScheduler> scheduler;
    QuickSearchPanel<Result>* panel = nullptr;
    QLineEdit* other = nullptr;
    QList<Result> results;
    QStringList searches;
    QStringList picked;
    int clears = 0;
};

TEST_F(QuickSearchTest, TheTrimmedTextDecidesBetweenAClearAndADelayedSearch)
{
    struct Row {
        const char* name;
        const char* typed;
        // atOnce holds the searches recorded right after typing; after200 holds them once another
        // 200 ms has passed.
        QStringList atOnce;
        QStringList after200;
        bool shown;
    };
    // Traced from the rows: each keystroke that leaves fewer than two trimmed characters records
    // an empty search at once, so " a " gives three. For " ab ", the first two keys give clears,
    // and "b" and the final space each restart the delay. At 200 ms one search runs with the
    // trimmed text "ab".
    const Row rows[] = {
        { "one character clears at once", "a", { QString() }, { QString() }, false },
        { "one character in spaces clears at once", " a ", { QString(), QString(), QString() },
            { QString(), QString(), QString() }, false },
        { "two characters in spaces search the two", " ab ", { QString(), QString() },
            { QString(), QString(), QStringLiteral("ab") }, true },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Advancing 1000 ms lets any delayed work left from the previous row run out before the
        // record is emptied, so only this row's keystrokes are counted.
        panel->field()->clear();
        scheduler->advance(1000);
        searches.clear();
        type(QString::fromUtf8(row.typed));
        EXPECT_EQ(searches, row.atOnce);
        scheduler->advance(199);
        EXPECT_EQ(searches, row.atOnce);
        scheduler->advance(1);
        EXPECT_EQ(searches, row.after200);
        EXPECT_EQ(panel->isShowingResults(), row.shown);
        EXPECT_EQ(listVisible(), row.shown);
        // Reset the shown flag for the next row.
        QTest::keyClick(panel->field(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(panel->field(), Qt::Key_Backspace);
    }
}

TEST_F(QuickSearchTest, ABurstOfEditsSearchesOnceWithTheLastText)
{
    // "a" records a clear and "b" starts the delay. Each later key restarts it, so at 150 + 150 +
    // 199 = 499 ms after "ab", nothing has run. The single search fires 200 ms after "d", with the
    // whole text "abcd".
    type(QStringLiteral("ab"));
    scheduler->advance(150);
    type(QStringLiteral("c"));
    scheduler->advance(150);
    type(QStringLiteral("d"));
    scheduler->advance(199);
    // Only the first character's clear so far.
    EXPECT_EQ(searches, QStringList { QString() });
    scheduler->advance(1);
    EXPECT_EQ(searches, (QStringList { QString(), QStringLiteral("abcd") }));
    EXPECT_TRUE(listVisible());
    ASSERT_NE(panel->resultsList(), nullptr);
    EXPECT_EQ(panel->resultsList()->model()->rowCount(), 2);
    // Lets the pending layout and show events run before the scroll bar is checked.
    QApplication::processEvents();
    EXPECT_FALSE(panel->resultsList()->verticalScrollBar()->isVisible()) << "two rows fit the list";

    // Deleting down to one character hides the list at once and clears.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(panel->field(), Qt::Key_Backspace);
    // Three backspaces take "abcd" down to "a", under two characters, so the newest record is a
    // clear.
    EXPECT_EQ(searches.last(), QString());
    EXPECT_FALSE(listVisible());
}

TEST_F(QuickSearchTest, ClearingBeforeTheDelayRunsNoSearch)
{
    type(QStringLiteral("abc"));
    // 100 ms into the 200 ms delay. Triggering the clear action empties the field, calls onClear
    // once and drops the pending search, so even 1000 ms later the only record is the clear from
    // the first character.
    scheduler->advance(100);
    ASSERT_TRUE(panel->clearAction()->isVisible());
    panel->clearAction()->trigger();
    scheduler->advance(1000);
    EXPECT_EQ(searches, QStringList { QString() });
    EXPECT_EQ(clears, 1);
    EXPECT_TRUE(panel->field()->text().isEmpty());
    EXPECT_FALSE(panel->clearAction()->isVisible());
}

TEST_F(QuickSearchTest, TheListClosesTwoHundredMillisecondsAfterTheFieldLosesFocus)
{
    type(QStringLiteral("ab"));
    scheduler->advance(200);
    ASSERT_TRUE(listVisible());

    // Focus back within the delay keeps the list.
    other->setFocus();
    ASSERT_TRUE(zq::test::waitUntil([&] { return other->hasFocus(); }));
    // 100 ms into the 200 ms close delay. Taking focus back cancels the close, so 500 ms more
    // still leaves the list open.
    scheduler->advance(100);
    panel->field()->setFocus();
    ASSERT_TRUE(zq::test::waitUntil([&] { return panel->field()->hasFocus(); }));
    scheduler->advance(500);
    EXPECT_TRUE(listVisible());

    other->setFocus();
    ASSERT_TRUE(zq::test::waitUntil([&] { return other->hasFocus(); }));
    // After the second focus loss, the list stays open at 199 ms and closes at exactly 200 ms.
    scheduler->advance(199);
    EXPECT_TRUE(listVisible());
    scheduler->advance(1);
    EXPECT_FALSE(listVisible());
    EXPECT_FALSE(panel->isShowingResults());
}

TEST_F(QuickSearchTest, TheListNeverTakesTheFocusAndAPickFillsTheField)
{
    type(QStringLiteral("ab"));
    scheduler->advance(200);
    ASSERT_TRUE(listVisible());
    QListView* list = panel->resultsList();
    EXPECT_EQ(list->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(panel->resultsPopup()->focusPolicy(), Qt::NoFocus);

    // The centre of the second row, "ab two". The press alone is checked first to show that focus
    // stays in the field while the button is held; the pick happens on release.
    const QPoint row = list->visualRect(list->model()->index(1, 0)).center();
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, row);
    EXPECT_TRUE(panel->field()->hasFocus());
    EXPECT_EQ(QApplication::focusWidget(), panel->field());
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, row);

    // The pick calls onSelect, writes the label into the field, closes the list and takes focus
    // off the field. Writing the label runs no search: the record still holds only the first clear
    // and "ab".
    EXPECT_EQ(picked, QStringList { QStringLiteral("ab two") });
    EXPECT_EQ(panel->field()->text(), QStringLiteral("ab two"));
    EXPECT_FALSE(listVisible());
    EXPECT_FALSE(panel->field()->hasFocus());
    scheduler->advance(1000);
    EXPECT_EQ(searches, (QStringList { QString(), QStringLiteral("ab") }));
}

TEST_F(QuickSearchTest, SyncTextAndTheSelectedLineFollowTheField)
{
    auto f = fields();
    f.hasSelection = true;
    f.selectedLabel = QStringLiteral("Selected one");
    f.syncText = QStringLiteral("Synced");
    // The field has the focus: left alone.
    panel->setFields(f);
    EXPECT_TRUE(panel->field()->text().isEmpty());
    EXPECT_TRUE(panel->isSelectedLabelShown());

    other->setFocus();
    ASSERT_TRUE(zq::test::waitUntil([&] { return other->hasFocus(); }));
    // With focus elsewhere, syncText is written into the field and the selected label is hidden.
    // Writing it records no search, even after 1000 ms.
    panel->setFields(f);
    EXPECT_EQ(panel->field()->text(), QStringLiteral("Synced"));
    EXPECT_FALSE(panel->isSelectedLabelShown());
    scheduler->advance(1000);
    EXPECT_TRUE(searches.isEmpty());
}

TEST(QuickSearchPanelGeometry, TheListOpensOnTheSideWithRoom)
{
    struct Row {
        const char* name;
        int below;
        int above;
        bool up;
        int height;
    };
    // The field sits `above` plus 8 pixels from the top, and the window ends `below` plus 8 pixels
    // under the field. From the rows: the list opens on the side with more room and a tie goes
    // below. It sits 4 pixels from the field, its height is capped at 160 here, and it never drops
    // under 56.
    const Row rows[] = {
        { "100 below, 300 above opens above", 100, 300, true, 160 },
        { "100 below, 90 above opens below", 100, 90, false, 100 },
        { "40 below, 30 above opens below at the minimum", 40, 30, false, 56 },
        { "a tie goes below", 120, 120, false, 120 },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const int fieldHeight = 30;
        const QRect field(10, row.above + 8, 200, fieldHeight);
        const int windowHeight = field.top() + fieldHeight + 8 + row.below;
        const QRect list = QuickSearchPanelView::listGeometry(field, windowHeight, 200, 1000);
        EXPECT_EQ(list.height(), row.height);
        if (row.up)
            EXPECT_EQ(list.bottom() + 1, field.top() - 4);
        else
            EXPECT_EQ(list.top(), field.top() + fieldHeight + 4);
        EXPECT_EQ(list.left(), field.left());
    }
    // Without field geometry the height is still 160 here, and a last argument of 40 caps the
    // height at 40.
    EXPECT_EQ(QuickSearchPanelView::listGeometry(std::nullopt, 500, 240, 1000).height(), 160);
    EXPECT_EQ(QuickSearchPanelView::listGeometry(QRect(0, 0, 100, 30), 500, 100, 40).height(), 40);
}

} // namespace
