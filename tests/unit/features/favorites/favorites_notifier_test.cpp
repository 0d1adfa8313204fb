/*
 * Exercises FavoritesNotifier against a real database reached through the fixture's worker: the
 * label excerpt rule, pinning and unpinning through togglePin, the order and limit of stored rows,
 * pins that overlap in time or meet a lock or a store error, the load and prune passes, and how
 * activate routes each kind to the message, diagram or base overlay. Helpers write rows straight
 * into the store, bypassing the notifier, so its list only sees them at a load. Several tests
 * block the worker with a job waiting on a promise, so later calls queue behind it until the
 * promise finishes.
 */
#include "features/diagrams/presentation/diagram_notifier.h"
#include "features/favorites/presentation/favorites_notifier.h"
#include "features/knowledge_base/presentation/base_overlay_notifier.h"
#include "features/knowledge_base/presentation/knowledge_base_notifier.h"
#include "features/message/presentation/message_notifier.h"

#include "../feature_test_support.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using zq::FavoriteItem;
using zq::FavoriteKind;
using zq::FavoritesNotifier;
using zq::db::AppDatabase;
using zq::test::await;
using zq::test::result;
using zq::test::waitUntil;

// Builds the string from UTF-16 units directly, so accented letters and surrogate pairs in the
// rows are exactly the units the test counts.
QString u(const char16_t* s) { return QString::fromUtf16(s); }

// Worked case for the cut: 41 units become 39 plus the ellipsis, 40 in all; when the unit at index
// 39 would be the second half of a pair, the whole pair goes and the label ends at 38 units plus
// the ellipsis, 39 in all.
TEST(FavoritesExcerpt, FirstLineTrimmedAndCutTo40Units)
{
    const QString forty = QString(40, QLatin1Char('a'));
    // A emoji is a surrogate pair: two UTF-16 units.
    const QString emoji = u(u"\U0001F600");
    // One table row: a trace name, the text handed to excerpt, and the label it must give.
    struct Row {
        const char* name;
        QString source;
        QString label;
    } rows[] = {
        { "40 units stay whole", forty, forty },
        { "41 units: 39 and the ellipsis", forty + QLatin1Char('b'), QString(39, QLatin1Char('a')) + QChar(0x2026) },
        { "a leading line break gives the empty label", QStringLiteral("\nsecond line"), QString() },
        { "only the first line", QStringLiteral("first\nsecond"), QStringLiteral("first") },
        { "trimmed at both ends", QStringLiteral("  Bonjour à tous \t\nx"), u(u"Bonjour à tous") },
        { "trimmed before counting", QStringLiteral("   ") + forty + QStringLiteral("   "), forty },
        { "Cyrillic counts as one unit each", QString(41, QChar(0x0416)), QString(39, QChar(0x0416)) + QChar(0x2026) },
        { "a pair starting at unit 39 is not split", QString(38, QLatin1Char('a')) + emoji + QStringLiteral("tail"),
            QString(38, QLatin1Char('a')) + QChar(0x2026) },
        { "a pair ending at unit 39 stays", QString(37, QLatin1Char('a')) + emoji + QStringLiteral("tail"),
            QString(37, QLatin1Char('a')) + emoji + QChar(0x2026) },
        { "a pair inside a whole label stays", QString(38, QLatin1Char('a')) + emoji,
            QString(38, QLatin1Char('a')) + emoji },
    };
    // Besides the exact label, each row checks two rules the cut must keep on every input: no
    // replacement character and never more than 40 units.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const QString label = FavoritesNotifier::excerpt(r.source);
        EXPECT_EQ(label, r.label);
        EXPECT_FALSE(label.contains(QChar(QChar::ReplacementCharacter)));
        EXPECT_LE(label.size(), 40);
    }
}

class FavoritesTest : public zq::test::FeatureFixture {
protected:
    // Two drains are needed: the first lets the deferred load start, the second lets the database
    // work it queued and the code waiting on it finish, so state() holds the loaded list when this
    // returns.
    FavoritesNotifier& favorites()
    {
        auto& notifier = registry.get<FavoritesNotifier>();
        // The first load runs on the next turn of the loop.
        drainDatabase();
        drainDatabase();
        return notifier;
    }
    zq::MessageNotifier& message() { return registry.get<zq::MessageNotifier>(); }

    // Runs raw SQL on the database worker and waits for it through result, for setup the DAOs do
    // not offer, such as triggers.
    void execute(const QString& sql)
    {
        result(database().run([sql](AppDatabase& d) { d.connection().execute(sql); }));
    }
    // Inserts a favorite row without the notifier, so nothing checks the limit or duplicates; used
    // to build gaps in sortOrder, duplicate keys and full lists before the first load.
    qint64 addFavoriteRow(const QString& kind, const QString& refKey, const QString& label, qint64 sortOrder)
    {
        return result(database().run([=](AppDatabase& d) {
            return d.favoriteDao.insertFavorite(zq::db::FavoritesCompanion::insert(kind, refKey, label, sortOrder));
        }));
    }
    // The rows as stored, read fresh from the database rather than from the notifier's list.
    std::vector<zq::db::Favorite> rows()
    {
        return result(database().run([](AppDatabase& d) { return d.favoriteDao.getAll(); }));
    }
    // Each phrase gets its own new category, named from the current count, so the first call makes
    // c0 and the second c1 and the names never collide.
    qint64 addPhrase(const QString& content)
    {
        return result(database().run([content](AppDatabase& d) {
            const qint64 category = d.phraseDao.insertCategory(
                zq::db::CategoriesCompanion::insert(QStringLiteral("c%1").arg(d.phraseDao.getAllCategories().size())));
            return d.phraseDao.insertPhrase(zq::db::PhrasesCompanion::insert(content, category));
        }));
    }
    // The position is fixed; only the title and the returned id matter to these tests.
    qint64 addDiagram(const QString& title)
    {
        return result(database().run([title](AppDatabase& d) {
            return d.diagramDao.insertDiagram(
                zq::db::DiagramsCompanion::insert(1, title, QStringLiteral("8/8/8/8/8/8/8/8 w - - 0 1")));
        }));
    }
    // The values are pasted into the SQL, so ids and names given here must not contain a single
    // quote.
    void addPlayer(const QString& id, const QString& lastName)
    {
        execute(QStringLiteral(
            "INSERT INTO players (player_id, last_name, first_name, full_name) VALUES ('%1', '%2', 'F', 'F %2')")
                    .arg(id, lastName));
    }
    // Only id and name vary; the other columns are fixed values the favorites code does not read
    // here.
    void addTournament(const QString& id, const QString& name)
    {
        execute(QStringLiteral("INSERT INTO tournaments (tournament_id, name, type, year, location, winner_name) "
                               "VALUES ('%1', '%2', 'candidates', 2024, 'Toronto', 'W')")
                    .arg(id, name));
    }
    // Labels of the notifier's list in memory, in its order, which is what a user would see.
    QStringList labels()
    {
        QStringList out;
        for (const FavoriteItem& item : registry.get<FavoritesNotifier>().state())
            out.append(item.label);
        return out;
    }
};

// The label comes from excerpt: "  Hello\nworld" keeps its first line, trimmed to "Hello", while
// the refKey keeps the typed text, so the key and not the label decides isPinned.
TEST_F(FavoritesTest, PinsInStoredOrderAndUnpinsEveryRowOfTheItem)
{
    auto& fav = favorites();
    EXPECT_TRUE(await(
        fav.togglePin(FavoriteKind::message, QStringLiteral("  Hello\nworld"), QStringLiteral("  Hello\nworld"))));
    // A phrase pin is accepted even though phrase 12 does not exist; only the load that follows
    // leaves it out of the list.
    EXPECT_TRUE(await(fav.togglePin(FavoriteKind::phrase, QStringLiteral("Phrase"), QStringLiteral("12"))));
    ASSERT_EQ(fav.state().size(), 1) << "a phrase that does not exist is dropped at the load";
    EXPECT_EQ(fav.state()[0].label, QStringLiteral("Hello"));
    EXPECT_EQ(fav.state()[0].refKey, QStringLiteral("  Hello\nworld")) << "the refKey is the text as typed";
    EXPECT_TRUE(fav.isPinned(FavoriteKind::message, QStringLiteral("  Hello\nworld")));
    EXPECT_FALSE(fav.isPinned(FavoriteKind::message, QStringLiteral("Hello")));

    // A duplicate row (nothing makes kind and refKey unique) goes with the same unpin.
    addFavoriteRow(QStringLiteral("message"), QStringLiteral("  Hello\nworld"), QStringLiteral("dup"), 9);
    // Unpinning matches on kind and refKey only: the label "x" differs from both stored labels,
    // yet both rows are removed.
    EXPECT_TRUE(await(fav.togglePin(FavoriteKind::message, QStringLiteral("x"), QStringLiteral("  Hello\nworld"))));
    EXPECT_TRUE(rows().empty());
    EXPECT_TRUE(fav.state().isEmpty());
}

// The new sortOrder is one past the largest stored value, not the row count: with 2 and 7 stored,
// the pin gets 8, while the list is ordered by sortOrder, so a comes before b.
TEST_F(FavoritesTest, NewSortOrderFollowsTheLastRowAfterGaps)
{
    addFavoriteRow(QStringLiteral("message"), QStringLiteral("b"), QStringLiteral("b"), 7);
    addFavoriteRow(QStringLiteral("message"), QStringLiteral("a"), QStringLiteral("a"), 2);
    auto& fav = favorites();
    EXPECT_EQ(labels(), (QStringList { QStringLiteral("a"), QStringLiteral("b") }));
    ASSERT_TRUE(await(fav.togglePin(FavoriteKind::message, QStringLiteral("c"), QStringLiteral("c"))));
    const auto stored = rows();
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored.back().refKey, QStringLiteral("c"));
    EXPECT_EQ(stored.back().sortOrder, 8);
    EXPECT_EQ(labels(), (QStringList { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") }));
}

// Eight is the limit: at eight rows a new key answers false and writes nothing, but unpinning a
// held key still works, and after that unpin one new key fits again.
TEST_F(FavoritesTest, TheLimitRefusesOnlyNewItems)
{
    for (int i = 0; i < 8; ++i)
        addFavoriteRow(QStringLiteral("message"), QString::number(i), QString::number(i), i);
    auto& fav = favorites();
    ASSERT_EQ(fav.state().size(), 8);
    EXPECT_FALSE(await(fav.togglePin(FavoriteKind::message, QStringLiteral("new"), QStringLiteral("new"))));
    EXPECT_EQ(rows().size(), 8u);
    EXPECT_TRUE(await(fav.togglePin(FavoriteKind::message, QStringLiteral("3"), QStringLiteral("3"))));
    EXPECT_EQ(fav.state().size(), 7);
    EXPECT_TRUE(await(fav.togglePin(FavoriteKind::message, QStringLiteral("new"), QStringLiteral("new"))));
    EXPECT_EQ(fav.state().size(), 8);
}

// held is how many rows exist before the load; started is how many pins of new keys are launched
// at once.
struct TogetherCase {
    const char* name;
    int held;
    int started;
};

class FavoritesTogetherTest : public FavoritesTest, public testing::WithParamInterface<TogetherCase> { };

// Each case asks for exactly one more than the limit: 7 held plus 2 started is 9, so one pin is
// refused; 6 plus 3 is also 9, so again one.
TEST_P(FavoritesTogetherTest, PinsStartedTogetherStopAtTheLimit)
{
    const TogetherCase& c = GetParam();
    for (int i = 0; i < c.held; ++i)
        addFavoriteRow(QStringLiteral("message"), QString::number(i), QString::number(i), i);
    auto& fav = favorites();
    ASSERT_EQ(fav.state().size(), c.held);
    // Every pin passes the check against the list in memory before the first one reaches the store.
    auto gate = std::make_shared<QPromise<void>>();
    gate->start();
    // The blocking job sits first on the worker, so every pin's store work waits behind it until
    // the gate finishes.
    auto blocked = database().run([future = gate->future()]() mutable { future.waitForFinished(); });
    int done = 0;
    int refused = 0;
    std::vector<QCoro::Task<>> pins;
    for (int i = 0; i < c.started; ++i) {
        // The coroutine takes pointers as parameters rather than captures: parameters are copied
        // into the coroutine frame, while captures would belong to the lambda object that dies at
        // the end of the statement.
        pins.push_back([](FavoritesNotifier* f, QString text, int* done, int* refused) -> QCoro::Task<> {
            if (!co_await f->togglePin(FavoriteKind::message, text, text))
                ++*refused;
            ++*done;
        }(&fav, QStringLiteral("new %1").arg(i), &done, &refused));
    }
    // Opening the gate lets all queued pins reach the store at once; the counters show which ones
    // the limit stopped.
    gate->finish();
    ASSERT_TRUE(waitUntil([&] { return done == c.started; }));
    EXPECT_EQ(rows().size(), 8u);
    EXPECT_EQ(refused, c.held + c.started - 8) << "each refused pin answers false, which shows favorites_full";
    EXPECT_EQ(fav.state().size(), 8);
}

INSTANTIATE_TEST_SUITE_P(Limit, FavoritesTogetherTest,
    testing::Values(TogetherCase { "TwoPinsWith7Held", 7, 2 }, TogetherCase { "ThreePinsWith6Held", 6, 3 }),
    [](const testing::TestParamInfo<TogetherCase>& info) { return std::string(info.param.name); });

// A toggle for a key already in flight returns true at once and does nothing; only the first call
// changes the store, and its answer is the one that counts.
TEST_F(FavoritesTest, ASecondCallWhileTheFirstRunsChangesNothing)
{
    auto& fav = favorites();
    // Holds the worker so the first pin is still under way when the second arrives.
    auto gate = std::make_shared<QPromise<void>>();
    gate->start();
    // The held job keeps the first pin from reaching the store, so it is still in flight when the
    // second call is made.
    auto blocked = database().run([future = gate->future()]() mutable { future.waitForFinished(); });
    bool firstDone = false;
    bool firstAnswer = false;
    auto first = [](FavoritesNotifier* f, bool* done, bool* answer) -> QCoro::Task<> {
        *answer = co_await f->togglePin(FavoriteKind::message, QStringLiteral("m"), QStringLiteral("m"));
        *done = true;
    }(&fav, &firstDone, &firstAnswer);
    EXPECT_TRUE(await(fav.togglePin(FavoriteKind::message, QStringLiteral("m"), QStringLiteral("m"))));
    // The second call has already answered while the first has not, which shows it did not wait
    // for the first.
    EXPECT_FALSE(firstDone);
    gate->finish();
    ASSERT_TRUE(waitUntil([&] { return firstDone; }));
    EXPECT_TRUE(firstAnswer);
    // Exactly one row: the second call wrote nothing and removed nothing.
    EXPECT_EQ(rows().size(), 1u);
    // The key left the set: the next call unpins.
    EXPECT_TRUE(await(fav.togglePin(FavoriteKind::message, QStringLiteral("m"), QStringLiteral("m"))));
    EXPECT_TRUE(rows().empty());
}

// A pin meeting another connection's open write transaction must wait for it to commit and then
// succeed, with no error logged.
TEST_F(FavoritesTest, APinWaitsForAnotherConnectionsWriteTransaction)
{
    auto& fav = favorites();
    const std::string file = database().filePath().toStdString();
    ASSERT_FALSE(file.empty());
    // Another connection, as another program would hold it: a write transaction open for 300 ms.
    std::atomic<bool> held = false;
    std::atomic<bool> committed = false;
    std::string holderError;
    // The holder runs on a plain thread with its own SQLite connection, outside the app's database
    // worker, and records any failure in holderError.
    std::thread holder([&] {
        try {
            SQLite::Database other(file, SQLite::OPEN_READWRITE);
            other.exec("BEGIN IMMEDIATE");
            other.exec("INSERT INTO app_settings (key, value) VALUES ('held', 'yes')");
            held = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            other.exec("COMMIT");
            committed = true;
        } catch (const std::exception& e) {
            holderError = e.what();
        }
    });
    // The pin is only sent once the holder reports the lock taken, so the pin surely meets the
    // lock rather than racing ahead of it.
    const bool lockTaken = waitUntil([&] { return held.load(); });
    zq::test::LogCapture log;
    bool pinned = false;
    // If the holder never took the lock, the pin is skipped and the assert after the join reports
    // holderError.
    if (lockTaken)
        pinned = await(fav.togglePin(FavoriteKind::message, QStringLiteral("m"), QStringLiteral("m")));
    // Joining before any ASSERT matters: an assert returns early, and destroying a still joinable
    // std::thread ends the program.
    holder.join();
    ASSERT_TRUE(lockTaken) << holderError;
    EXPECT_TRUE(pinned);
    EXPECT_TRUE(committed);
    EXPECT_FALSE(log.contains(QStringLiteral("[Favorites] togglePin error: "))) << log.lines().join('\n').toStdString();
    EXPECT_EQ(rows().size(), 1u);
    EXPECT_EQ(fav.state().size(), 1);
}

// The trigger makes every insert fail; togglePin still answers true, since false is kept for a pin
// the limit refused, and the failure only shows in the log and an unchanged list.
TEST_F(FavoritesTest, AStoreErrorAnswersTrueAndIsLogged)
{
    auto& fav = favorites();
    execute(QStringLiteral(
        "CREATE TRIGGER no_pins BEFORE INSERT ON favorites BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    zq::test::LogCapture log;
    EXPECT_TRUE(await(fav.togglePin(FavoriteKind::message, QStringLiteral("m"), QStringLiteral("m"))));
    EXPECT_TRUE(fav.state().isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("[Favorites] togglePin error: "))) << log.lines().join('\n').toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("disk full")));
    // The failed key is not stuck in flight.
    execute(QStringLiteral("DROP TRIGGER no_pins"));
    EXPECT_TRUE(await(fav.togglePin(FavoriteKind::message, QStringLiteral("m"), QStringLiteral("m"))));
    EXPECT_EQ(fav.state().size(), 1);
}

// A load replaces stored labels with current data where the kind has it: phrase content, the full
// diagram title even past 40 units, the player's last name, the tournament name. Rows whose phrase
// or diagram is gone or unparsable are left out and deleted; a gone player keeps its stored label;
// an unknown kind is left out but stays stored.
TEST_F(FavoritesTest, LoadRefreshesLabelsDropsGoneTargetsAndSkipsUnknownKinds)
{
    const qint64 phrase = addPhrase(QStringLiteral("Current phrase text"));
    const qint64 diagram = addDiagram(QStringLiteral("A diagram title that is rather longer than forty units"));
    addPlayer(QStringLiteral("p1"), QStringLiteral("Nowak"));
    addTournament(QStringLiteral("t1"), QStringLiteral("Candidates 2024"));
    struct Row {
        QString kind, refKey, label;
    } stored[] = {
        { QStringLiteral("phrase"), QString::number(phrase), QStringLiteral("old phrase label") },
        { QStringLiteral("phrase"), QStringLiteral("9999"), QStringLiteral("gone phrase") },
        { QStringLiteral("diagram"), QString::number(diagram), QStringLiteral("old title") },
        { QStringLiteral("diagram"), QStringLiteral("not a number"), QStringLiteral("bad key") },
        { QStringLiteral("player"), QStringLiteral("p1"), QStringLiteral("Old name") },
        { QStringLiteral("player"), QStringLiteral("gone"), QStringLiteral("Kept label") },
        { QStringLiteral("tournament"), QStringLiteral("t1"), QStringLiteral("old") },
        { QStringLiteral("widget"), QStringLiteral("x"), QStringLiteral("unknown kind") },
        { QStringLiteral("message"), QStringLiteral("typed"), QStringLiteral("typed label") },
    };
    // sortOrder is the array index, so the expected lists follow the array order.
    for (int i = 0; i < 9; ++i)
        addFavoriteRow(stored[i].kind, stored[i].refKey, stored[i].label, i);

    favorites();
    // Six items remain: the gone phrase, the diagram key that is no number and the unknown kind
    // are missing.
    EXPECT_EQ(labels(),
        (QStringList { QStringLiteral("Current phrase text"),
            QStringLiteral("A diagram title that is rather longer than forty units"), QStringLiteral("Nowak"),
            QStringLiteral("Kept label"), QStringLiteral("Candidates 2024"), QStringLiteral("typed label") }));
    QStringList left;
    for (const auto& row : rows())
        left.append(row.label);
    // Gone phrase and diagram rows are deleted; refreshed labels are not written back; unknown kinds stay.
    EXPECT_EQ(left,
        (QStringList { QStringLiteral("old phrase label"), QStringLiteral("old title"), QStringLiteral("Old name"),
            QStringLiteral("Kept label"), QStringLiteral("old"), QStringLiteral("unknown kind"),
            QStringLiteral("typed label") }));
}

// Pruning removes the gone player, the gone tournament and the unknown kind, three rows, and keeps
// the player that exists and the message. The phrase 77 is already out of the list after the load
// and is not among the three counted.
TEST_F(FavoritesTest, PruneDeletesUnknownKindsAndGonePlayersAndTournaments)
{
    addPlayer(QStringLiteral("p1"), QStringLiteral("Nowak"));
    addFavoriteRow(QStringLiteral("player"), QStringLiteral("p1"), QStringLiteral("Nowak"), 0);
    addFavoriteRow(QStringLiteral("player"), QStringLiteral("gone"), QStringLiteral("Gone"), 1);
    addFavoriteRow(QStringLiteral("tournament"), QStringLiteral("gone"), QStringLiteral("Gone cup"), 2);
    addFavoriteRow(QStringLiteral("widget"), QStringLiteral("x"), QStringLiteral("?"), 3);
    addFavoriteRow(QStringLiteral("phrase"), QStringLiteral("77"), QStringLiteral("not pruned here"), 4);
    addFavoriteRow(QStringLiteral("message"), QStringLiteral("m"), QStringLiteral("m"), 5);
    auto& fav = favorites();
    ASSERT_EQ(labels(),
        (QStringList {
            QStringLiteral("Nowak"), QStringLiteral("Gone"), QStringLiteral("Gone cup"), QStringLiteral("m") }));

    zq::test::LogCapture log;
    await(fav.pruneDanglingAfterImport());
    // The log is exactly one line with the count, here 3.
    EXPECT_EQ(log.lines(), QStringList { QStringLiteral("[Favorites] pruned 3 dangling favorite(s)") });
    EXPECT_EQ(labels(), (QStringList { QStringLiteral("Nowak"), QStringLiteral("m") }));

    log.clear();
    // A second prune finds nothing and must log nothing at all, not a zero count.
    await(fav.pruneDanglingAfterImport());
    EXPECT_TRUE(log.lines().isEmpty()) << "nothing left to prune, nothing logged";
}

// The rows run in order and each starts from the overlay state the previous one left: showing the
// text already visible hides it, while any other text, even one that differs by a trailing space,
// is loaded and shown.
TEST_F(FavoritesTest, ActivatingAMessageOrPhraseTogglesTheMessageOverlay)
{
    const qint64 phrase = addPhrase(QStringLiteral("Stored phrase"));
    auto& fav = favorites();
    const FavoriteItem hello { 1, FavoriteKind::message, QStringLiteral("Hello"), QStringLiteral("Hello") };
    // Same label as hello but a different refKey; the refKey is what gets loaded.
    const FavoriteItem helloSpace { 2, FavoriteKind::message, QStringLiteral("Hello "), QStringLiteral("Hello") };
    const FavoriteItem stored { 3, FavoriteKind::phrase, QString::number(phrase), QStringLiteral("old label") };
    // Phrase 9999 does not exist, so activating it falls back to the item's label as the text.
    const FavoriteItem gone { 4, FavoriteKind::phrase, QStringLiteral("9999"),
        QStringLiteral("Label of a gone phrase") };
    struct Row {
        const char* name;
        FavoriteItem item;
        bool visibleAfter;
        QString textAfter;
    } rows[] = {
        { "a hidden overlay shows the message", hello, true, QStringLiteral("Hello") },
        { "the same message visible hides", hello, false, QStringLiteral("Hello") },
        { "again shows it", hello, true, QStringLiteral("Hello") },
        { "a trailing space is another text: it loads", helloSpace, true, QStringLiteral("Hello ") },
        { "a phrase shows its current content", stored, true, QStringLiteral("Stored phrase") },
        { "the same phrase hides", stored, false, QStringLiteral("Stored phrase") },
        { "a gone phrase shows its label", gone, true, QStringLiteral("Label of a gone phrase") },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        await(fav.activate(r.item));
        EXPECT_EQ(message().state().isOverlayVisible, r.visibleAfter);
        EXPECT_EQ(message().state().text, r.textAfter);
    }
}

// Activating a diagram shows it, replaces the shown one if another is shown, and hides it if that
// same diagram is shown; a refKey that is gone or not a number changes nothing.
TEST_F(FavoritesTest, ActivatingADiagramShowsItOrHidesItWhenShown)
{
    const qint64 first = addDiagram(QStringLiteral("Mate in two"));
    const qint64 second = addDiagram(QStringLiteral("Lucena"));
    auto& fav = favorites();
    auto& diagrams = registry.get<zq::DiagramNotifier>();
    // Lets any database work the diagram notifier started on creation finish before the first row.
    drainDatabase();
    const auto item = [](QString refKey) {
        return FavoriteItem { 1, FavoriteKind::diagram, refKey, QStringLiteral("d") };
    };
    struct Row {
        const char* name;
        FavoriteItem item;
        bool visibleAfter;
        std::optional<qint64> selectedAfter;
    } rows[] = {
        { "a gone diagram does nothing", item(QStringLiteral("9999")), false, std::nullopt },
        { "a refKey that is no number does nothing", item(QStringLiteral("x")), false, std::nullopt },
        { "a hidden overlay shows the diagram", item(QString::number(first)), true, first },
        { "another diagram replaces it, still shown", item(QString::number(second)), true, second },
        { "the shown diagram hides", item(QString::number(second)), false, second },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        await(fav.activate(r.item));
        EXPECT_EQ(diagrams.state().isOverlayVisible, r.visibleAfter);
        // Maps the selection to its id, or nullopt when nothing is selected, so both cases compare
        // against one optional.
        EXPECT_EQ(diagrams.state().selectedDiagram ? std::optional<qint64>(diagrams.state().selectedDiagram->id)
                                                   : std::nullopt,
            r.selectedAfter);
    }
}

// Players and tournaments share the base overlay; a row that resolves selects and shows it, or
// hides it when that same item is shown, and a gone player never changes the selection or the
// visibility.
TEST_F(FavoritesTest, PlayerAndTournamentFavouritesToggleTheBaseOverlay)
{
    addPlayer(QStringLiteral("p1"), QStringLiteral("Nowak"));
    addTournament(QStringLiteral("t1"), QStringLiteral("Candidates 2024"));
    auto& fav = favorites();
    auto& kb = registry.get<zq::KnowledgeBaseNotifier>();
    auto& base = registry.get<zq::BaseOverlayNotifier>();
    drainDatabase();
    const FavoriteItem player { 1, FavoriteKind::player, QStringLiteral("p1"), QStringLiteral("Nowak") };
    const FavoriteItem gonePlayer { 2, FavoriteKind::player, QStringLiteral("gone"), QStringLiteral("Gone") };
    const FavoriteItem tournament { 3, FavoriteKind::tournament, QStringLiteral("t1"), QStringLiteral("Cup") };
    // A selected player wins over a selected tournament; with neither, the result is the empty
    // string.
    const auto selected = [&kb]() -> QString {
        if (kb.state().selectedPlayer)
            return kb.state().selectedPlayer->playerId;
        return kb.state().selectedTournament ? kb.state().selectedTournament->tournamentId : QString();
    };
    struct Row {
        const char* name;
        FavoriteItem item;
        bool visibleAfter;
        QString selectedAfter;
    } rows[] = {
        { "a gone player with nothing selected shows nothing", gonePlayer, false, QString() },
        { "a player shows", player, true, QStringLiteral("p1") },
        { "a tournament while a player shows: selected, still shown", tournament, true, QStringLiteral("t1") },
        { "a gone player leaves the selection and the overlay", gonePlayer, true, QStringLiteral("t1") },
        { "the shown tournament hides", tournament, false, QStringLiteral("t1") },
        { "a gone player does not show the previous card", gonePlayer, false, QStringLiteral("t1") },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        await(fav.activate(r.item));
        EXPECT_EQ(base.isOverlayVisible(), r.visibleAfter);
        EXPECT_EQ(selected(), r.selectedAfter);
    }
}

// A failing overlay window makes activate log its error line rather than pass the failure to the
// caller, which awaits it here without catching.
TEST_F(FavoritesTest, AFailingOverlayIsLoggedAsAnActivateError)
{
    auto& fav = favorites();
    // The fake window port fails each call with this message.
    port->failure = QStringLiteral("no window");
    zq::test::LogCapture log;
    await(fav.activate({ 1, FavoriteKind::message, QStringLiteral("Hi"), QStringLiteral("Hi") }));
    EXPECT_TRUE(log.contains(QStringLiteral("[Favorites] activate error: "))) << log.lines().join('\n').toStdString();
}

} // namespace
