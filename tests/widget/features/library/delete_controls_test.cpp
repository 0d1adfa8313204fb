// The Library tab's controls that delete at once, driven through the window as a pointer drives them: each
// kind (the category header's delete of both views, a diagram card's, a phrase row's) takes no press while
// its delete runs, and none at the place where it pressed while the next row stands there under a still
// pointer, until the double-click interval has passed or the pointer moved.
#include "core/database/app_database.h"
#include "features/diagrams/presentation/diagram_notifier.h"
#include "features/diagrams/presentation/widgets/diagram_card_thumbnail.h"
#include "features/diagrams/presentation/widgets/diagram_tab.h"
#include "features/library/presentation/library_notifier.h"
#include "features/library/presentation/widgets/phrase_list_view.h"
#include "features/library/presentation/widgets/phrases_content.h"
#include "shared/widgets/delete_guard.h"
#include "shared/widgets/mini_icon_button.h"

#include "../panel_host_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>

using zq::db::AppDatabase;
using zq::test::waitUntil;

namespace {

using namespace std::chrono_literals;

const QString kDeleteFen = QStringLiteral("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR");

std::chrono::milliseconds doubleClickInterval()
{
    return std::chrono::milliseconds(QGuiApplication::styleHints()->mouseDoubleClickInterval());
}

/// A pointer over a host window holding one library view, with rows stored straight into the database.
class DeleteControlsFixture : public zq::test::PanelHostFixture {
public:
    zq::DiagramNotifier& diagrams() { return registry.get<zq::DiagramNotifier>(); }
    zq::LibraryNotifier& library() { return registry.get<zq::LibraryNotifier>(); }

    void storeDiagramCategories(int categories, int diagramsEach)
    {
        zq::test::result(database().transaction([categories, diagramsEach](AppDatabase& d) {
            for (int c = 0; c < categories; ++c) {
                const qint64 id = d.diagramDao.insertCategory(
                    zq::db::DiagramCategoriesCompanion::insert(QStringLiteral("Catégorie %1").arg(c), c));
                for (int i = 0; i < diagramsEach; ++i)
                    d.diagramDao.insertDiagram(zq::db::DiagramsCompanion::insert(
                        id, QStringLiteral("Étude %1.%2").arg(c).arg(i), kDeleteFen, {}, {}, {}, {}, {}, i));
            }
        }));
    }
    void storePhraseCategories(int categories, int phrasesEach)
    {
        zq::test::result(database().transaction([categories, phrasesEach](AppDatabase& d) {
            for (int c = 0; c < categories; ++c) {
                const qint64 id = d.phraseDao.insertCategory(
                    zq::db::CategoriesCompanion::insert(QStringLiteral("Thème %1").arg(c), c));
                for (int i = 0; i < phrasesEach; ++i)
                    d.phraseDao.insertPhrase(zq::db::PhrasesCompanion::insert(
                        QStringLiteral("Phrase %1.%2 — «ладья»").arg(c).arg(i), id, i));
            }
        }));
    }

    zq::ui::DiagramTab* showDiagramTab() { return show(new zq::ui::DiagramTab(registry, lang, {}, host.get())); }
    zq::ui::PhrasesContent* showPhrases() { return show(new zq::ui::PhrasesContent(registry, lang, {}, host.get())); }
    zq::ui::PhrasesContent* phrasesView() const { return static_cast<zq::ui::PhrasesContent*>(view); }

    /// Moves the pointer there, as the platform reports a move.
    void moveTo(QPoint global)
    {
        pointer = global;
        QTest::mouseMove(host.get(), host->mapFromGlobal(global));
    }
    void moveOnto(const QWidget* widget) { moveTo(widget->mapToGlobal(widget->rect().center())); }
    /// A pixel aside and back: within the double-click distance, so the pointer counts as still; it lets
    /// the widgets under it see where it is.
    void nudge()
    {
        const QPoint at = pointer;
        moveTo(at + QPoint(1, 0));
        moveTo(at);
    }
    /// Further than the double-click distance, and back.
    void moveAwayAndBack()
    {
        const QPoint at = pointer;
        moveTo(at - QPoint(QGuiApplication::styleHints()->mouseDoubleClickDistance() + 12, 0));
        moveTo(at);
    }
    /// A press and release where the pointer is, delivered by the window to whatever lies there.
    void click()
    {
        QWindow* window = host->windowHandle();
        QTest::mouseClick(window, Qt::LeftButton, {}, window->mapFromGlobal(pointer));
    }
    QAbstractButton* buttonUnderPointer() const
    {
        return qobject_cast<QAbstractButton*>(QApplication::widgetAt(pointer));
    }

protected:
    DeleteControlsFixture()
        : PanelHostFixture(QSize(720, 560))
    {
    }
    void TearDown() override
    {
        releaseDatabase();
        PanelHostFixture::TearDown();
    }

    template <typename View> View* show(View* made)
    {
        view = made;
        host->layout()->addWidget(made);
        host->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(host.get()));
        return made;
    }

    /// Makes the database worker wait until releaseDatabase(): a delete queued meanwhile keeps running.
    void holdDatabase() { m_hold.emplace(database()); }
    void releaseDatabase() { m_hold.reset(); }
    bool deleteEnded()
    {
        return waitUntil([&] { return !view->deleteGuard().isRunning(); });
    }

    zq::ui::CategoryLibraryView* view = nullptr;
    QPoint pointer;

private:
    std::optional<zq::test::DatabaseHold> m_hold;
};

/// One kind of control that deletes at once.
struct DeleteControlKind {
    const char* name;
    /// Shows the view with five rows of the kind, the pointer over the first row's delete control.
    void (*arrange)(DeleteControlsFixture&);
    /// Once a delete ended, lets the next row's control show under the still pointer, as it does for a user.
    void (*bringNext)(DeleteControlsFixture&);
    /// The rows of the kind left.
    int (*left)(DeleteControlsFixture&);
};

void PrintTo(const DeleteControlKind& kind, std::ostream* os) { *os << kind.name; }

const DeleteControlKind kDeleteControlKinds[] = {
    { "DiagramCategoryHeader",
        [](DeleteControlsFixture& f) {
            f.storeDiagramCategories(5, 2);
            zq::ui::DiagramTab* tab = f.showDiagramTab();
            ASSERT_TRUE(
                waitUntil([&] { return tab->page() == zq::ui::DiagramTab::Page::grid && tab->cards().size() == 2; }));
            f.moveOnto(tab->deleteButton()->button());
        },
        // The same button now deletes the category the reload selected.
        [](DeleteControlsFixture&) {},
        [](DeleteControlsFixture& f) { return int(f.diagrams().state().categories.size()); } },
    { "PhraseCategoryHeader",
        [](DeleteControlsFixture& f) {
            f.storePhraseCategories(5, 2);
            zq::ui::PhrasesContent* phrases = f.showPhrases();
            ASSERT_TRUE(waitUntil([&] { return f.library().state().categories.size() == 5; }));
            f.library().selectCategory(f.library().state().categories.front().id);
            ASSERT_TRUE(waitUntil([&] { return phrases->deleteButton()->isVisible(); }));
            f.moveOnto(phrases->deleteButton()->button());
        },
        // The phrase view shows no category after a delete; picking the next one puts the header back.
        [](DeleteControlsFixture& f) {
            f.library().selectCategory(f.library().state().categories.front().id);
            ASSERT_TRUE(waitUntil([&] { return f.phrasesView()->deleteButton()->isVisible(); }));
        },
        [](DeleteControlsFixture& f) { return int(f.library().state().categories.size()); } },
    { "DiagramCard",
        [](DeleteControlsFixture& f) {
            f.storeDiagramCategories(1, 5);
            zq::ui::DiagramTab* tab = f.showDiagramTab();
            ASSERT_TRUE(waitUntil([&] { return tab->cards().size() == 5; }));
            zq::ui::DiagramCardThumbnail* first = tab->cards().front();
            f.moveOnto(first);
            ASSERT_TRUE(waitUntil([&] { return first->deleteButton()->isVisible(); }));
            f.moveOnto(first->deleteButton());
        },
        // The next card moved into the place; it shows its actions once it sees the pointer.
        [](DeleteControlsFixture& f) {
            f.nudge();
            ASSERT_TRUE(waitUntil([&] {
                QAbstractButton* under = f.buttonUnderPointer();
                return under && under->objectName() == QLatin1String("diagramDeleteButton");
            }));
        },
        [](DeleteControlsFixture& f) { return int(f.diagrams().state().diagrams.size()); } },
    { "PhraseRow",
        [](DeleteControlsFixture& f) {
            f.storePhraseCategories(1, 5);
            zq::ui::PhrasesContent* phrases = f.showPhrases();
            ASSERT_TRUE(waitUntil([&] { return f.library().state().categories.size() == 1; }));
            f.library().selectCategory(f.library().state().categories.front().id);
            zq::ui::PhraseListView* list = phrases->list();
            ASSERT_TRUE(waitUntil([&] { return list->phrases().size() == 5; }));
            f.moveTo(list->viewport()->mapToGlobal(list->visualRect(list->model()->index(0, 0)).center()));
            ASSERT_TRUE(waitUntil([&] { return list->activeId() && list->actionGroup()->isVisible(); }));
            f.moveOnto(list->deleteButton()->button());
        },
        // The actions fade out with their row; the row that took its place shows them once the pointer stirs.
        [](DeleteControlsFixture& f) {
            zq::ui::PhraseListView* list = f.phrasesView()->list();
            ASSERT_TRUE(waitUntil([&] { return !list->actionGroup()->isVisible(); }));
            f.nudge();
            ASSERT_TRUE(waitUntil(
                [&] { return list->activeId() == list->phrases().front().id && list->actionGroup()->isVisible(); }));
        },
        [](DeleteControlsFixture& f) { return int(f.library().state().phrases.size()); } },
};

class DeleteControlsTest : public DeleteControlsFixture, public ::testing::WithParamInterface<DeleteControlKind> {
protected:
    /// Arranges, clicks the first row's delete and waits until the delete ended; answers the control that
    /// stands under the pointer then.
    QAbstractButton* deleteFirstAndBringNext()
    {
        const DeleteControlKind& kind = GetParam();
        kind.arrange(*this);
        if (HasFatalFailure())
            return nullptr;
        click();
        if (!deleteEnded() || !waitUntil([&] { return kind.left(*this) == 4; })) {
            ADD_FAILURE() << "the first delete did not end with four rows left";
            return nullptr;
        }
        kind.bringNext(*this);
        if (HasFatalFailure())
            return nullptr;
        QAbstractButton* next = buttonUnderPointer();
        EXPECT_TRUE(next) << "no control under the pointer";
        return next;
    }
};

TEST_P(DeleteControlsTest, APressWhileTheDeleteRunsIsIgnored)
{
    const DeleteControlKind& kind = GetParam();
    kind.arrange(*this);
    ASSERT_FALSE(HasFatalFailure());
    QAbstractButton* control = buttonUnderPointer();
    ASSERT_TRUE(control);
    QSignalSpy clicks(control, &QAbstractButton::clicked);
    holdDatabase();
    click();
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_TRUE(view->deleteGuard().isRunning());
    moveAwayAndBack();
    click();
    EXPECT_EQ(clicks.count(), 1) << "the control took a press while its delete ran";
    releaseDatabase();
    ASSERT_TRUE(deleteEnded());
    drainDatabase();
    EXPECT_EQ(kind.left(*this), 4);
}

TEST_P(DeleteControlsTest, TheNextRowUnderAStillPointerTakesAPressOnceTheIntervalPassed)
{
    const DeleteControlKind& kind = GetParam();
    QAbstractButton* next = deleteFirstAndBringNext();
    ASSERT_TRUE(next);
    QSignalSpy clicks(next, &QAbstractButton::clicked);
    click();
    clock->advance(doubleClickInterval() - 1ms);
    click();
    EXPECT_EQ(clicks.count(), 0) << "a press within the double-click interval reached the next row";
    drainDatabase();
    EXPECT_EQ(kind.left(*this), 4);
    clock->advance(1ms);
    click();
    EXPECT_EQ(clicks.count(), 1);
    ASSERT_TRUE(deleteEnded());
    EXPECT_TRUE(waitUntil([&] { return kind.left(*this) == 3; }));
}

TEST_P(DeleteControlsTest, TheNextRowUnderAStillPointerTakesAPressOnceThePointerMoved)
{
    const DeleteControlKind& kind = GetParam();
    QAbstractButton* next = deleteFirstAndBringNext();
    ASSERT_TRUE(next);
    QSignalSpy clicks(next, &QAbstractButton::clicked);
    nudge();
    click();
    EXPECT_EQ(clicks.count(), 0) << "a stir within the double-click distance let a press through";
    moveAwayAndBack();
    ASSERT_EQ(buttonUnderPointer(), next);
    click();
    EXPECT_EQ(clicks.count(), 1) << "the pointer moved away and back, and the press was still refused";
    ASSERT_TRUE(deleteEnded());
    EXPECT_TRUE(waitUntil([&] { return kind.left(*this) == 3; }));
}

INSTANTIATE_TEST_SUITE_P(EachKind, DeleteControlsTest, ::testing::ValuesIn(kDeleteControlKinds),
    [](const ::testing::TestParamInfo<DeleteControlKind>& info) { return std::string(info.param.name); });

/// How far apart two presses on the diagram grid header's delete are made, and whether the pointer leaves
/// in between. The first delete takes a while, and the second press is handled long after it was made, as
/// when the interface thread builds the next category's page: the platform's dates of the presses count.
struct PressGapCase {
    const char* name;
    int interval; ///< the double-click interval set for the row; 0: the platform's
    /// beforeTheFirst: the second press is dated before the first, as by a clock that shares no time base.
    enum Gap { theInterval, halfTheInterval, theIntervalAfterTheDeletesEnd, beforeTheFirst } gap;
    bool movedBetween;
    int left;
    /// The first delete takes longer than the interval on the clock, and the second press is handled as
    /// soon as it ended: only the clock from the delete's end, not from the press, can tell it is too soon.
    bool longDeleteThenAtOnce = false;
    /// Before the second press, a move without the platform's date comes at the same place, as Qt sends when
    /// the widget under a still pointer changes.
    bool undatedMoveBetween = false;
};

void PrintTo(const PressGapCase& row, std::ostream* os) { *os << row.name; }

const PressGapCase kPressGapCases[] = {
    { "PlatformIntervalApart", 0, PressGapCase::theInterval, false, 4 },
    { "HalfThePlatformIntervalApart", 0, PressGapCase::halfTheInterval, false, 4 },
    { "FiveHundredApart", 500, PressGapCase::theInterval, false, 4 },
    { "FiveHundredApartMovedBetween", 500, PressGapCase::theInterval, true, 3 },
    { "PlatformIntervalApartMovedBetween", 0, PressGapCase::theInterval, true, 3 },
    { "FiveHundredAfterTheDeletesEnd", 500, PressGapCase::theIntervalAfterTheDeletesEnd, false, 3 },
    { "DatedBeforeTheFirstAtOnceAfterALongDelete", 0, PressGapCase::beforeTheFirst, false, 4, true },
    { "HalfTheIntervalApartAnUndatedMoveBetween", 0, PressGapCase::halfTheInterval, false, 4, false, true },
};

class DeletePressGapTest : public DeleteControlsFixture, public ::testing::WithParamInterface<PressGapCase> {
protected:
    void TearDown() override
    {
        QGuiApplication::styleHints()->setMouseDoubleClickInterval(-1);
        DeleteControlsFixture::TearDown();
    }
    /// A move to `global` that the platform dates `timestamp` (ms).
    void moveMadeAt(QPoint global, int timestamp)
    {
        pointer = global;
        QWindow* window = host->windowHandle();
        qt_handleMouseEvent(window, window->mapFromGlobal(QPointF(global)), QPointF(global), Qt::NoButton, Qt::NoButton,
            QEvent::MouseMove, {}, timestamp);
        QCoreApplication::processEvents();
    }
    /// The move Qt itself sends to the widget under a still pointer when that widget changes: no platform date.
    void undatedMoveAt(QPoint global)
    {
        QWidget* under = QApplication::widgetAt(global);
        ASSERT_NE(under, nullptr);
        QMouseEvent move(QEvent::MouseMove, QPointF(under->mapFromGlobal(global)), QPointF(global), Qt::NoButton,
            Qt::NoButton, Qt::NoModifier);
        ASSERT_EQ(move.timestamp(), 0u);
        QApplication::sendEvent(under, &move);
    }
    /// A press and release where the pointer is, dated `timestamp`.
    void clickMadeAt(int timestamp)
    {
        QWindow* window = host->windowHandle();
        const QPointF local = window->mapFromGlobal(QPointF(pointer));
        qt_handleMouseEvent(
            window, local, QPointF(pointer), Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress, {}, timestamp);
        qt_handleMouseEvent(
            window, local, QPointF(pointer), Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease, {}, timestamp);
        QCoreApplication::processEvents();
    }
};

TEST_P(DeletePressGapTest, TwoPressesAtTheSamePlaceTakeOneCategoryUnlessThePointerLeft)
{
    const PressGapCase& row = GetParam();
    if (row.interval != 0)
        QGuiApplication::styleHints()->setMouseDoubleClickInterval(row.interval);
    const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    const int deleteTakes = row.longDeleteThenAtOnce ? interval + 120 : 120;
    const int gap = row.gap == PressGapCase::theInterval ? interval
        : row.gap == PressGapCase::halfTheInterval       ? interval / 2
        : row.gap == PressGapCase::beforeTheFirst        ? -interval / 2
                                                         : deleteTakes + interval;
    storeDiagramCategories(5, 2);
    zq::ui::DiagramTab* tab = showDiagramTab();
    ASSERT_TRUE(waitUntil([&] { return tab->page() == zq::ui::DiagramTab::Page::grid && tab->cards().size() == 2; }));
    moveOnto(tab->deleteButton()->button());
    const QPoint at = pointer;

    const int first = QTest::lastMouseTimestamp + 1000;
    holdDatabase();
    clickMadeAt(first);
    ASSERT_TRUE(view->deleteGuard().isRunning());
    clock->advance(std::chrono::milliseconds(deleteTakes));
    releaseDatabase();
    ASSERT_TRUE(deleteEnded());
    ASSERT_TRUE(waitUntil([&] { return diagrams().state().categories.size() == 4; }));
    // The second press reaches the guard long after it was made.
    if (!row.longDeleteThenAtOnce)
        clock->advance(std::chrono::milliseconds(2 * interval));
    if (row.movedBetween) {
        moveMadeAt(at - QPoint(QGuiApplication::styleHints()->mouseDoubleClickDistance() + 12, 0), first + gap / 2);
        moveMadeAt(at, first + gap / 2 + 1);
    }
    if (row.undatedMoveBetween) {
        undatedMoveAt(at);
        ASSERT_FALSE(HasFatalFailure());
    }
    clickMadeAt(first + gap);
    QTest::lastMouseTimestamp = first + std::max(gap, 0) + 1;
    ASSERT_TRUE(deleteEnded());
    drainDatabase();
    EXPECT_EQ(int(diagrams().state().categories.size()), row.left) << "interval " << interval << " ms, gap " << gap;
}

INSTANTIATE_TEST_SUITE_P(EachGap, DeletePressGapTest, ::testing::ValuesIn(kPressGapCases),
    [](const ::testing::TestParamInfo<PressGapCase>& info) { return std::string(info.param.name); });

/// The diagram grid's header on the steady clock and the platform's double-click interval: nothing injected.
class DeleteDoubleClickTest : public DeleteControlsFixture {
protected:
    DeleteDoubleClickTest() { fakeClock = false; }

    std::size_t categoriesLeft()
    {
        drainDatabase();
        const std::size_t stored
            = zq::test::result(database().run([](AppDatabase& d) { return d.diagramDao.getAllCategories().size(); }));
        EXPECT_EQ(diagrams().state().categories.size(), stored);
        return stored;
    }
};

TEST_F(DeleteDoubleClickTest, ADoubleClickTakesOneCategoryAndTwoClicksWithAMoveBetweenTakeTwo)
{
    storeDiagramCategories(5, 2);
    zq::ui::DiagramTab* tab = showDiagramTab();
    ASSERT_TRUE(waitUntil([&] { return tab->page() == zq::ui::DiagramTab::Page::grid && tab->cards().size() == 2; }));
    QToolButton* button = tab->deleteButton()->button();
    moveOnto(button);
    QWindow* window = host->windowHandle();

    // Both presses in one go, as the platform reports them; Qt makes the second a double click.
    QTest::mouseDClick(window, Qt::LeftButton, {}, window->mapFromGlobal(pointer));
    ASSERT_TRUE(deleteEnded());
    EXPECT_EQ(categoriesLeft(), 4u);

    // The second press of a double click once the delete and its reload ended, well within the interval.
    moveAwayAndBack();
    click();
    ASSERT_TRUE(deleteEnded());
    ASSERT_EQ(categoriesLeft(), 3u);
    QTest::mouseDClick(button, Qt::LeftButton);
    QTest::mouseRelease(button, Qt::LeftButton);
    ASSERT_TRUE(deleteEnded());
    EXPECT_EQ(categoriesLeft(), 3u) << "the double click took the category the reload put under the pointer";

    // Two clicks with a move between them are two deletes.
    moveAwayAndBack();
    click();
    ASSERT_TRUE(deleteEnded());
    moveAwayAndBack();
    click();
    ASSERT_TRUE(deleteEnded());
    EXPECT_EQ(categoriesLeft(), 1u);
}

} // namespace
