/*
 * Tests OverlayStyle defaults and StyleRepositoryImpl backed by an AppDatabase in a temporary
 * support folder. The fixture's members are built in declaration order, so the repository always
 * sees a database rooted at a fresh folder. Repository calls return awaitables that are resolved
 * with await, and store failures surface as exceptions. The last test checks that a
 * registry-provided repository follows whichever AppDatabase the registry currently holds after a
 * reset.
 */
#include "shared/repositories/style_repository_impl.h"

#include "core/providers/provider_registry.h"

#include "../../core/database/db_test_support.h"

#include <QFile>

#include <gtest/gtest.h>

using zq::OverlayStyle;
using zq::db::AppDatabase;
using zq::test::await;

namespace {

// Renders a style for failure messages, with "none" for an empty optional.
std::string describeStyle(const std::optional<OverlayStyle>& style)
{
    if (!style)
        return "none";
    return QStringLiteral("%1 %2 %3 %4")
        .arg(style->fontFamily)
        .arg(style->fontSize)
        .arg(style->color)
        .arg(style->opacity)
        .toStdString();
}

// defaultFor matches kinds exactly: "Base" and "" get no default.
TEST(OverlayStyle, DefaultsBelongToTheFiveKindsOnly)
{
    struct Row {
        const char* kind;
        std::optional<OverlayStyle> expected;
    };
    const OverlayStyle text { QStringLiteral("Roboto"), 44.0, QStringLiteral("#E8E4DD"), 0.75 };
    const Row rows[] = {
        { "base", OverlayStyle { QStringLiteral("Roboto"), 44.0, QStringLiteral("#F59E0B"), 0.75 } },
        { "diagram", OverlayStyle { QStringLiteral("Roboto"), 44.0, QStringLiteral("#E8E4DD"), 1.0 } },
        { "message", text },
        { "timer", text },
        { "chrono", text },
        { "Base", std::nullopt },
        { "editor", std::nullopt },
        { "", std::nullopt },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.kind);
        const auto actual = OverlayStyle::defaultFor(QString::fromLatin1(row.kind));
        EXPECT_EQ(actual, row.expected) << describeStyle(actual);
    }
}

// Each test gets its own empty folder, database and repository.
class StyleRepositoryTest : public ::testing::Test {
protected:
    zq::test::TempSupportFolder folder;
    AppDatabase db { folder.path() };
    zq::StyleRepositoryImpl repository { db };

    std::optional<OverlayStyle> load(const char* target)
    {
        return await(repository.loadStyle(QString::fromLatin1(target)));
    }
};

// Only message, timer and chrono rows exist in a fresh store, each with the column defaults. Base
// and diagram stay absent until they are saved, even though defaultFor knows them.
TEST_F(StyleRepositoryTest, ANewStoreHoldsOnlyTheThreeCreatedKinds)
{
    // The created rows carry the column defaults.
    const OverlayStyle created { QStringLiteral("Roboto"), 44.0, QStringLiteral("#E8E4DD"), 0.75 };
    struct Row {
        const char* target;
        std::optional<OverlayStyle> expected;
    };
    const Row rows[] = {
        { "message", created },
        { "timer", created },
        { "chrono", created },
        { "base", std::nullopt },
        { "diagram", std::nullopt },
        { "", std::nullopt },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.target);
        const auto actual = load(row.target);
        EXPECT_EQ(actual, row.expected) << describeStyle(actual);
    }
}

TEST_F(StyleRepositoryTest, SavedStylesReadBackFieldForFieldByExactTarget)
{
    const OverlayStyle first { QStringLiteral("Roboto"), 44.0, QStringLiteral("#F59E0B"), 0.75 };
    const OverlayStyle second { QStringLiteral("Noto Sans"), 31.5, QStringLiteral("#0A0b0C"), 0.0 };
    await(repository.saveStyle(QStringLiteral("base"), first));
    EXPECT_EQ(load("base"), first) << describeStyle(load("base"));
    // The first row's id is kept to prove that the second save updates the row in place.
    const qint64 firstId
        = zq::test::result(db.run([](AppDatabase& d) { return d.styleDao.getStyleFor(QStringLiteral("base"))->id; }));

    await(repository.saveStyle(QStringLiteral("base"), second));

    struct Row {
        const char* target;
        std::optional<OverlayStyle> expected;
    };
    // Target lookup is exact, so a case change or a trailing space finds nothing. Message is
    // compared with its own earlier read.
    const Row rows[] = {
        { "base", second },
        { "Base", std::nullopt },
        { "base ", std::nullopt },
        { "diagram", std::nullopt },
        { "message", load("message") },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.target);
        const auto actual = load(row.target);
        EXPECT_EQ(actual, row.expected) << describeStyle(actual);
    }
    // Reads the table directly. A single base row with the original id shows that the save did not
    // insert a duplicate.
    const auto [rowsForBase, id] = zq::test::result(db.run([](AppDatabase& d) {
        const auto& t = d.styleConfigs;
        const auto found = t.selectWhere(t.target, QStringLiteral("base"));
        return std::make_pair(found.size(), found.empty() ? qint64 {} : found.front().id);
    }));
    EXPECT_EQ(rowsForBase, 1u);
    EXPECT_EQ(id, firstId);
}

TEST_F(StyleRepositoryTest, StoreErrorsReachTheCaller)
{
    // A plain file named data sits where the database needs its data folder, so opening the store
    // fails for both load and save.
    QFile blocker(folder.path() + QStringLiteral("/data"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // the data folder cannot be made
    blocker.close();
    EXPECT_ANY_THROW(load("base"));
    EXPECT_ANY_THROW(
        await(repository.saveStyle(QStringLiteral("base"), *OverlayStyle::defaultFor(QStringLiteral("base")))));
}

TEST(StyleRepositoryProvider, FollowsTheRegistrysCurrentDatabase)
{
    zq::test::TempSupportFolder first;
    zq::test::TempSupportFolder second;
    QString current = first.path();
    zq::ProviderRegistry registry;
    // The factory captures current by reference, so each rebuild uses the path held at that
    // moment.
    registry.override<AppDatabase>(
        [&current](zq::ProviderRegistry&) { return std::make_unique<AppDatabase>(current); });
    auto& repository = registry.get<zq::StyleRepository>();

    const OverlayStyle style { QStringLiteral("Roboto"), 50.0, QStringLiteral("#123456"), 0.5 };
    await(repository.saveStyle(QStringLiteral("base"), style));
    EXPECT_EQ(await(repository.loadStyle(QStringLiteral("base"))), style);

    // After the reset, the same repository reference reads from the second, empty folder, so base
    // is absent.
    current = second.path();
    registry.reset<AppDatabase>();
    EXPECT_EQ(await(repository.loadStyle(QStringLiteral("base"))), std::nullopt);
    // Releases the providers while both temporary folders still exist.
    registry.dispose();
}

} // namespace
