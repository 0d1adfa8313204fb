// A favourite chip's close mark, driven through the window as a pointer drives it: the unpin removes the
// chip at once and the next one slides into its place, so what comes under a still pointer (the next
// chip's close mark, or its body) takes no press while the unpin runs, and none at that place until the
// double-click interval has passed or the pointer moved.
#include "core/database/app_database.h"
#include "features/favorites/presentation/favorite_activations.h"
#include "features/favorites/presentation/favorites_notifier.h"
#include "features/favorites/presentation/widgets/favorite_chip.h"
#include "features/favorites/presentation/widgets/favorites_bar.h"

#include "../panel_host_fixture.h"
#include "../pointer_driver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QSet>
#include <QStyleHints>
#include <QTest>
#include <QToolButton>
#include <QVariantAnimation>
#include <QWindow>

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <memory>

namespace {

using namespace std::chrono_literals;
using zq::FavoriteKind;
using zq::test::waitUntil;
using zq::ui::FavoriteChip;
using zq::ui::FavoritesBar;

int chipDoubleClickInterval() { return QGuiApplication::styleHints()->mouseDoubleClickInterval(); }

QCoro::Task<> activationDone() { co_return; }

/// Counts the double clicks Qt makes of the presses it delivers.
class ChipDoubleClickCounter final : public QObject {
public:
    ChipDoubleClickCounter() { QCoreApplication::instance()->installEventFilter(this); }
    ~ChipDoubleClickCounter() override { QCoreApplication::instance()->removeEventFilter(this); }
    int count() const { return m_count; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonDblClick && watched->isWidgetType())
            ++m_count;
        return QObject::eventFilter(watched, event);
    }

private:
    int m_count = 0;
};

/// A pointer over a host window holding the favourites bar. Counts what the presses made: close-mark clicks
/// and activations (the message kind's activation only records its item).
class ChipUnpinFixture : public zq::test::PanelHostFixture {
public:
    zq::FavoritesNotifier& favorites() { return registry.get<zq::FavoritesNotifier>(); }
    int left() { return int(favorites().state().size()); }

    void pin(const QString& label, const QString& key)
    {
        ASSERT_TRUE(zq::test::await(favorites().togglePin(FavoriteKind::message, label, key)));
    }
    void showBar(int chips)
    {
        zq::ui::DeleteGuard::Clock guardClock;
        if (clock)
            guardClock = [c = clock] { return c->now(); };
        bar = new FavoritesBar(registry, std::move(guardClock), host.get());
        host->layout()->addWidget(bar);
        host->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
        ASSERT_TRUE(waitUntil([&] { return bar->chips().size() == chips; }));
    }
    FavoriteChip* chip(int index) const { return bar->chips().value(index); }

    /// Hovers the chip until its close mark has grown in.
    void hoverUntilTheCloseMarkShows(FavoriteChip* hovered)
    {
        pointer->moveOnto(hovered->label());
        ASSERT_TRUE(waitUntil([&] {
            return hovered->closeMark()->isVisible()
                && hovered->closeMarkAnimation()->state() == QAbstractAnimation::Stopped
                && hovered->closeMark()->width() == 16;
        }));
    }
    void click()
    {
        countCloseClicks();
        pointer->click();
    }
    QWidget* underPointer() const { return pointer->under(); }

    /// Close-mark clicks and activations so far.
    int taken() const { return m_closeClicks + int(activated.size()); }
    bool unpinEnded()
    {
        return waitUntil([&] { return !bar->deleteGuard().isRunning(); });
    }

    /// Makes the database worker wait until releaseDatabase(): an unpin queued meanwhile keeps running.
    void holdDatabase() { m_hold.emplace(database()); }
    void releaseDatabase() { m_hold.reset(); }

    FavoritesBar* bar = nullptr;
    std::unique_ptr<zq::test::PointerDriver> pointer;
    QStringList activated;

protected:
    ChipUnpinFixture()
        : PanelHostFixture(QSize(640, 60))
    {
    }
    void SetUp() override
    {
        PanelHostFixture::SetUp();
        pointer = std::make_unique<zq::test::PointerDriver>(host.get());
        registry.get<zq::FavoriteActivations>().setActivation(FavoriteKind::message, [this](zq::FavoriteItem item) {
            activated.append(item.refKey);
            return activationDone();
        });
    }
    void TearDown() override
    {
        releaseDatabase();
        pointer.reset();
        PanelHostFixture::TearDown();
    }

private:
    void countCloseClicks()
    {
        for (FavoriteChip* shown : bar->chips()) {
            if (m_counted.contains(shown->closeMark()))
                continue;
            m_counted.insert(shown->closeMark());
            QObject::connect(shown->closeMark(), &QAbstractButton::clicked, bar, [this] { ++m_closeClicks; });
        }
    }

    std::optional<zq::test::DatabaseHold> m_hold;
    QSet<QObject*> m_counted;
    int m_closeClicks = 0;
};

/// Five favourites labelled alike: the next chip is as wide as the first, so once hovered its close mark
/// comes where the first one's was. The pointer rests a pixel inside the close mark's left edge, which the
/// next chip also covers before its mark grows in.
void arrangeLikeChips(ChipUnpinFixture& f, int count)
{
    for (int i = 0; i < count; ++i)
        f.pin(QStringLiteral("Tempo"), QStringLiteral("tempo-%1").arg(i));
    f.showBar(count);
    if (::testing::Test::HasFatalFailure())
        return;
    FavoriteChip* first = f.chip(0);
    f.hoverUntilTheCloseMarkShows(first);
    if (::testing::Test::HasFatalFailure())
        return;
    const QToolButton* close = first->closeMark();
    f.pointer->moveOnto(close, QPoint(1, close->height() / 2));
    ASSERT_EQ(f.underPointer(), close);
}

/// What comes under the pointer once an unpin ended.
struct ChipUnpinRow {
    const char* name;
    /// Shows five chips, the pointer over the first one's close mark.
    void (*arrange)(ChipUnpinFixture&);
    /// While the unpin runs, puts the pointer over the row's kind of control on a chip still shown.
    void (*whileRunning)(ChipUnpinFixture&);
    /// Once the unpin ended, lets the next chip show what lies under the still pointer, as it does for a user.
    void (*bringNext)(ChipUnpinFixture&);
};

void PrintTo(const ChipUnpinRow& row, std::ostream* os) { *os << row.name; }

const ChipUnpinRow kChipUnpinRows[] = {
    { "NextChipsCloseMark", [](ChipUnpinFixture& f) { arrangeLikeChips(f, 5); },
        // The first chip's mark stays until the reload.
        [](ChipUnpinFixture& f) { f.pointer->moveAwayAndBack(); },
        // The next chip, hovered once the pointer stirs, grows its mark under the pointer.
        [](ChipUnpinFixture& f) {
            f.pointer->nudge();
            ASSERT_TRUE(waitUntil([&] { return f.chip(0) && f.underPointer() == f.chip(0)->closeMark(); }));
        } },
    { "NextChipsBody",
        // The next chips are wider: their label lies where the first one's close mark was.
        [](ChipUnpinFixture& f) {
            f.pin(QStringLiteral("Tempo"), QStringLiteral("short"));
            for (int i = 0; i < 4; ++i)
                f.pin(QStringLiteral("Tempo — «длинная» партия"), QStringLiteral("long-%1").arg(i));
            f.showBar(5);
            if (::testing::Test::HasFatalFailure())
                return;
            f.hoverUntilTheCloseMarkShows(f.chip(0));
            if (::testing::Test::HasFatalFailure())
                return;
            f.pointer->moveOnto(f.chip(0)->closeMark());
        },
        [](ChipUnpinFixture& f) {
            f.pointer->moveOnto(f.chip(1)->label());
            ASSERT_EQ(f.underPointer(), f.chip(1)->label());
        },
        [](ChipUnpinFixture& f) {
            f.pointer->nudge();
            ASSERT_TRUE(waitUntil([&] { return f.chip(0) && f.underPointer() == f.chip(0)->label(); }));
        } },
};

class ChipUnpinTest : public ChipUnpinFixture, public ::testing::WithParamInterface<ChipUnpinRow> {
protected:
    /// Arranges, clicks the first chip's close mark and waits until the unpin ended and the next chip shows
    /// its control under the pointer; answers whether it got there.
    bool unpinFirstAndBringNext()
    {
        const ChipUnpinRow& row = GetParam();
        row.arrange(*this);
        if (HasFatalFailure())
            return false;
        click();
        if (!unpinEnded() || !waitUntil([&] { return left() == 4 && bar->chips().size() == 4; })) {
            ADD_FAILURE() << "the first unpin did not end with four chips left";
            return false;
        }
        row.bringNext(*this);
        if (HasFatalFailure())
            return false;
        EXPECT_EQ(taken(), 1) << "the first click made more than its unpin";
        return taken() == 1;
    }
};

TEST_P(ChipUnpinTest, APressWhileTheUnpinRunsIsIgnored)
{
    const ChipUnpinRow& row = GetParam();
    row.arrange(*this);
    ASSERT_FALSE(HasFatalFailure());
    holdDatabase();
    click();
    ASSERT_EQ(taken(), 1);
    EXPECT_TRUE(bar->deleteGuard().isRunning());
    row.whileRunning(*this);
    ASSERT_FALSE(HasFatalFailure());
    click();
    EXPECT_EQ(taken(), 1) << "a chip took a press while the unpin ran";
    releaseDatabase();
    ASSERT_TRUE(unpinEnded());
    drainDatabase();
    EXPECT_EQ(left(), 4);
    EXPECT_TRUE(activated.isEmpty());
}

TEST_P(ChipUnpinTest, TheNextChipUnderAStillPointerTakesAPressOnceTheIntervalPassed)
{
    ASSERT_TRUE(unpinFirstAndBringNext());
    click();
    clock->advance(std::chrono::milliseconds(chipDoubleClickInterval()) - 1ms);
    click();
    EXPECT_EQ(taken(), 1) << "a press within the double-click interval reached the next chip";
    drainDatabase();
    EXPECT_EQ(left(), 4);
    clock->advance(1ms);
    click();
    EXPECT_EQ(taken(), 2);
    ASSERT_TRUE(unpinEnded());
    drainDatabase();
    EXPECT_EQ(4 - left() + int(activated.size()), 1) << "the press did not unpin or activate the next chip once";
}

TEST_P(ChipUnpinTest, TheNextChipUnderAStillPointerTakesAPressOnceThePointerMoved)
{
    ASSERT_TRUE(unpinFirstAndBringNext());
    QWidget* next = underPointer();
    pointer->nudge();
    click();
    EXPECT_EQ(taken(), 1) << "a stir within the double-click distance let a press through";
    pointer->moveAwayAndBack();
    ASSERT_EQ(underPointer(), next);
    click();
    EXPECT_EQ(taken(), 2) << "the pointer moved away and back, and the press was still refused";
    ASSERT_TRUE(unpinEnded());
    drainDatabase();
    EXPECT_EQ(4 - left() + int(activated.size()), 1);
}

INSTANTIATE_TEST_SUITE_P(EachNext, ChipUnpinTest, ::testing::ValuesIn(kChipUnpinRows),
    [](const ::testing::TestParamInfo<ChipUnpinRow>& info) { return std::string(info.param.name); });

/// The bar on the steady clock and the platform's double-click interval: nothing injected.
class ChipDoubleClickTest : public ChipUnpinFixture {
protected:
    ChipDoubleClickTest() { fakeClock = false; }

    /// A press and its release at the pointer, stamped `at` on the event clock QTest keeps.
    void pressAndReleaseAt(int at)
    {
        QWindow* window = host->windowHandle();
        const QPointF local = window->mapFromGlobal(QPointF(pointer->at()));
        qt_handleMouseEvent(
            window, local, QPointF(pointer->at()), Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress, {}, at);
        qt_handleMouseEvent(
            window, local, QPointF(pointer->at()), Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease, {}, at);
        QCoreApplication::processEvents();
    }
};

TEST_F(ChipDoubleClickTest, ADoubleClickOnACloseMarkTakesOneFavouriteOfThree)
{
    arrangeLikeChips(*this, 3);
    ASSERT_FALSE(HasFatalFailure());
    const int interval = chipDoubleClickInterval();
    // Past every event QTest stamped so far, so the first press starts no double click of its own.
    QTest::lastMouseTimestamp += 2 * interval;
    const int first = QTest::lastMouseTimestamp;
    const ChipDoubleClickCounter doubleClicks;
    QElapsedTimer sinceFirst;
    sinceFirst.start();
    pressAndReleaseAt(first);
    ASSERT_TRUE(unpinEnded());
    ASSERT_TRUE(waitUntil([&] { return left() == 2 && bar->chips().size() == 2; }));
    // The hand holding the mouse stirs by a pixel; the next chip's close mark grows in under it.
    pointer->nudge();
    ASSERT_TRUE(waitUntil([&] { return chip(0) && underPointer() == chip(0)->closeMark(); }));
    const qint64 between = sinceFirst.elapsed();
    QTest::lastMouseTimestamp = first + interval / 2;
    pressAndReleaseAt(QTest::lastMouseTimestamp);
    QTest::lastMouseTimestamp += QTest::mouseDoubleClickInterval;
    EXPECT_EQ(doubleClicks.count(), 1) << "Qt did not take the two presses for a double click";
    drainDatabase();
    ASSERT_TRUE(unpinEnded());
    drainDatabase();
    EXPECT_EQ(left(), 2) << "the double click also unpinned the chip that slid under the pointer";
    EXPECT_EQ(bar->chips().size(), 2);
    EXPECT_TRUE(activated.isEmpty());
    if (between >= interval)
        std::cout << "note: the second press came " << between << " ms after the first, past the double-click "
                  << "interval of " << interval << " ms" << std::endl;
}

} // namespace
