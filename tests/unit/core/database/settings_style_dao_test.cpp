/*
 * Tests the settings and style DAOs through the worker. Setting keys match exactly, setValue
 * rewrites the existing row, and deleteKey returns how many rows it removed. Writes queued with
 * db.run land in the order they were issued. Style upserts fill column defaults, then merge later
 * forms into the same row. A throwing transaction leaves the earlier value in place.
 */
#include "db_test_support.h"

#include <gtest/gtest.h>

using namespace zq::db;
using zq::test::result;

namespace {

class SettingsStyleDaoTest : public zq::test::DatabaseTest { };

TEST_F(SettingsStyleDaoTest, ValuesAreReadWrittenAndDeletedByExactKey)
{
    const auto values = onWorker([](AppDatabase& d) {
        const auto& s = d.settingsDao;
        std::vector<std::optional<QString>> out;
        out.push_back(s.getValue(QStringLiteral("timerPresets")));
        // An empty QString is stored as present, empty text rather than NULL, so the next read
        // gives an empty optional value, not nullopt.
        s.setValue(QStringLiteral("timerPresets"), QString());
        out.push_back(s.getValue(QStringLiteral("timerPresets")));
        // The lowercase key misses because lookup is case-sensitive; the seeded isDarkMode holds
        // "true".
        out.push_back(s.getValue(QStringLiteral("isdarkmode")));
        out.push_back(s.getValue(QStringLiteral("isDarkMode")));
        return out;
    });
    EXPECT_EQ(values[0], std::nullopt);
    EXPECT_EQ(values[1], QString(""));
    EXPECT_TRUE(values[1].has_value() && values[1]->isEmpty());
    EXPECT_EQ(values[2], std::nullopt);
    EXPECT_EQ(values[3], QStringLiteral("true"));

    const auto [idBefore, idAfter, rows, value] = onWorker([](AppDatabase& d) {
        const auto& t = d.appSettingsTable;
        // The id is compared after setValue to show the row is updated in place rather than
        // replaced by a new one.
        const qint64 before = t.selectOne(t.key, QStringLiteral("isDarkMode"))->id;
        d.settingsDao.setValue(QStringLiteral("isDarkMode"), QStringLiteral("false"));
        const auto rows = t.selectWhere(t.key, QStringLiteral("isDarkMode"));
        return std::make_tuple(before, rows.at(0).id, rows.size(), rows.at(0).value);
    });
    EXPECT_EQ(idBefore, idAfter);
    EXPECT_EQ(rows, 1u);
    EXPECT_EQ(value, QStringLiteral("false"));

    const auto deleted = onWorker([](AppDatabase& d) {
        // The first delete removes the one row and returns 1; the repeat finds nothing and returns
        // 0.
        const int first = d.settingsDao.deleteKey(QStringLiteral("isDarkMode"));
        const int second = d.settingsDao.deleteKey(QStringLiteral("isDarkMode"));
        return std::make_tuple(first, second, d.settingsDao.getValue(QStringLiteral("isDarkMode")));
    });
    EXPECT_EQ(std::get<0>(deleted), 1);
    EXPECT_EQ(std::get<1>(deleted), 0);
    EXPECT_EQ(std::get<2>(deleted), std::nullopt);
}

TEST_F(SettingsStyleDaoTest, WritesOfOneKeyLandInTheOrderIssued)
{
    std::vector<QFuture<void>> writes;
    // Twenty writes are queued without waiting between them. The last one issued, "19", must be
    // the value stored, which shows the jobs ran in submission order.
    for (int i = 0; i < 20; ++i)
        writes.push_back(db.run(
            [i](AppDatabase& d) { d.settingsDao.setValue(QStringLiteral("timerExtendSeconds"), QString::number(i)); }));
    // result blocks until each future has finished.
    for (auto& w : writes)
        result(w);
    EXPECT_EQ(onWorker([](AppDatabase& d) { return d.settingsDao.getValue(QStringLiteral("timerExtendSeconds")); }),
        QStringLiteral("19"));
}

TEST_F(SettingsStyleDaoTest, StylesHaveColumnDefaultsAndUpsertKeepsTheRow)
{
    const auto [diagram, baseBefore, inserted, updated, partial] = onWorker([](AppDatabase& d) {
        const auto& s = d.styleDao;
        // Neither "diagram" nor "base" is among the seeded targets, so both lookups give nullopt.
        const auto diagram = s.getStyleFor(QStringLiteral("diagram"));
        const auto baseBefore = s.getStyleFor(QStringLiteral("base"));
        // A form holding only the target inserts a row that takes every column default.
        s.upsertStyle(StyleConfigsCompanion::insert(QStringLiteral("base")));
        const auto inserted = *s.getStyleFor(QStringLiteral("base"));
        s.upsertStyle(StyleConfigsCompanion::insert(
            QStringLiteral("base"), QStringLiteral("Serif"), 30.0, QStringLiteral("#112233"), 0.5));
        const auto updated = *s.getStyleFor(QStringLiteral("base"));
        // Only color is present, so the upsert keeps the row's Serif font and other fields.
        s.upsertStyle(StyleConfigsCompanion { .target = "base", .color = "#445566" });
        return std::make_tuple(diagram, baseBefore, inserted, updated, *s.getStyleFor(QStringLiteral("base")));
    });
    EXPECT_EQ(diagram, std::nullopt);
    EXPECT_EQ(baseBefore, std::nullopt);
    EXPECT_EQ(inserted.fontFamily, QStringLiteral("Roboto"));
    EXPECT_EQ(inserted.fontSize, 44.0);
    EXPECT_EQ(inserted.color, QStringLiteral("#E8E4DD"));
    EXPECT_EQ(inserted.opacity, 0.75);
    EXPECT_EQ(updated.id, inserted.id);
    EXPECT_EQ(updated.fontFamily, QStringLiteral("Serif"));
    EXPECT_EQ(updated.fontSize, 30.0);
    EXPECT_EQ(updated.color, QStringLiteral("#112233"));
    EXPECT_EQ(updated.opacity, 0.5);
    EXPECT_EQ(partial.id, inserted.id);
    EXPECT_EQ(partial.color, QStringLiteral("#445566"));
    EXPECT_EQ(partial.fontFamily, QStringLiteral("Serif"));
    // The three seeded rows plus "base" make 4, so the upserts never added a second "base" row.
    EXPECT_EQ(onWorker([](AppDatabase& d) { return d.styleConfigs.select().size(); }), 4u);
}

TEST_F(SettingsStyleDaoTest, AFailedWriteKeepsThePreviousValue)
{
    onWorker([](AppDatabase& d) { d.settingsDao.setValue(QStringLiteral("timeMode"), QStringLiteral("timer")); });
    // The lambda throws after setValue, so the transaction rolls back. errorOf returns the
    // exception's message.
    const auto error = zq::test::errorOf(db.transaction([](AppDatabase& d) {
        d.settingsDao.setValue(QStringLiteral("timeMode"), QStringLiteral("chrono"));
        throw std::runtime_error("later step failed");
    }));
    EXPECT_EQ(error, "later step failed");
    EXPECT_EQ(onWorker([](AppDatabase& d) { return d.settingsDao.getValue(QStringLiteral("timeMode")); }),
        QStringLiteral("timer"));
}

} // namespace
