/*
 * Checks KnowledgeBaseRepositoryImpl's player writes on a real database from DatabaseTest. The
 * tests cover how addPlayer derives ids from names and what it stores for names, aliases and
 * texts, and what updatePlayer replaces or keeps on an existing row. The fixture's helpers await
 * the repository's results and read rows back through onWorker.
 */
#include "features/knowledge_base/data/knowledge_base_repository_impl.h"

#include "../../core/database/db_test_support.h"
#include "../../core/database/kb_test_rows.h"

using zq::KnowledgeBaseRepositoryImpl;
using zq::PlayerFields;
using Set = std::set<QString>;

namespace {

class KbRepositoryTest : public zq::test::DatabaseTest {
protected:
    KnowledgeBaseRepositoryImpl repo { db };

    // Texts default to fr when a test gives no language.
    QString add(PlayerFields fields, const QString& lang = QStringLiteral("fr"))
    {
        return zq::test::await(repo.addPlayer(std::move(fields), lang));
    }
    std::set<QString> column(const QString& sql)
    {
        return onWorker([sql](zq::db::AppDatabase& d) { return zq::test::columnSet(d, sql); });
    }
    zq::db::Player player(const QString& id)
    {
        // Dereferences the lookup, so callers must pass an id that exists.
        return *onWorker([id](zq::db::AppDatabase& d) { return d.playerDao.getPlayer(id); });
    }
};

// The id is the lowercased last name, then an underscore and the first name, with non-letters
// removed and Cyrillic transliterated. For example, "van der Berg" and "Max" give
// "vanderberg_max". Taken ids, shipped ones included, get _2, _3 and so on. Names with no Latin
// letter give an empty base, so the second one becomes "_2".
TEST_F(KbRepositoryTest, AddedPlayerIds)
{
    struct Row {
        const char* name;
        QString first;
        QString last;
        QString id;
    };
    const Row rows[] = {
        { "accents", "José Raúl", "Capablanca", "capablanca_joseraul" },
        { "a hyphen", "Anna", "Ushenina-Zatonskih", "usheninazatonskih_anna" },
        { "two words in the last name", "Max", "van der Berg", "vanderberg_max" },
        { "an apostrophe and capitals", "", "O'Kelly", "okelly" },
        { "Cyrillic", "Михаил", "Таль", "tal_mikhail" },
        { "the same names again", "Михаил", "Таль", "tal_mikhail_2" },
        { "and a third time", "Михаил", "Таль", "tal_mikhail_3" },
        { "a shipped id is taken too", "Wilhelm", "Steinitz", "steinitz_wilhelm_2" },
        { "no Latin letter", "", "谢军", "" },
        { "no Latin letter again", "", "侯逸凡", "_2" },
    };
    // Seeds a shipped steinitz_wilhelm so that adding the same names must produce the _2 variant.
    onWorker([](zq::db::AppDatabase& d) {
        zq::test::addPlayer(d, QStringLiteral("steinitz_wilhelm"), QStringLiteral("Wilhelm Steinitz"));
    });
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(add({ .firstName = row.first, .lastName = row.last }), row.id);
        EXPECT_TRUE(player(row.id).isCustom);
    }
}

// Texts are trimmed, a whitespace-only contributions becomes NULL, tags are empty, and the country
// is upper-cased. The aliases are the lowercased "first last" and "last first". A bio of spaces
// alone stores no translation row, and a lone last name gives a single alias.
TEST_F(KbRepositoryTest, AnAddedPlayerKeepsItsNamesAndTexts)
{
    const QString id = add({ .bio = QStringLiteral("  Восьмой чемпион мира.\n"),
                               .birthYear = 1936,
                               .contributions = QStringLiteral("   "),
                               .country = QStringLiteral("lv"),
                               .firstName = QStringLiteral("Михаил"),
                               .lastName = QStringLiteral("Таль"),
                               .titles = QStringLiteral("GM") },
        QStringLiteral("ru"));
    const auto p = player(id);
    EXPECT_EQ(p.fullName, QStringLiteral("Михаил Таль"));
    EXPECT_EQ(p.country, QStringLiteral("LV"));
    EXPECT_EQ(p.birthYear, 1936);
    EXPECT_FALSE(p.deathYear);
    EXPECT_FALSE(p.worldChampion);
    EXPECT_FALSE(p.wikipediaUrls);
    EXPECT_EQ(column("SELECT alias FROM player_aliases WHERE player_id = '" + id + "'"),
        (Set { "михаил таль", "таль михаил" }));
    EXPECT_EQ(column("SELECT lang || '|' || bio || '|' || ifnull(contributions, 'none') || '|' || tags "
                     "FROM player_translations WHERE player_id = '"
                  + id + "'"),
        (Set { "ru|Восьмой чемпион мира.|none|" }));

    const QString blank = add({ .bio = QStringLiteral(" "), .lastName = QStringLiteral("Nobody") });
    EXPECT_EQ(column("SELECT count(*) FROM player_translations WHERE player_id = '" + blank + "'"), (Set { "0" }));
    EXPECT_EQ(column("SELECT alias FROM player_aliases WHERE player_id = '" + blank + "'"), (Set { "nobody" }));
}

// Editing a shipped player replaces its names, aliases and fr text, including its tags. It keeps
// worldChampion, wikipediaUrls, gender and is_custom false. Editing a custom player keeps it
// custom.
TEST_F(KbRepositoryTest, AnEditKeepsTheFlagsTitlesAndGender)
{
    onWorker([](zq::db::AppDatabase& d) {
        d.playerDao.upsertPlayer({ .playerId = QStringLiteral("lasker_emanuel"),
            .lastName = QStringLiteral("Lasker"),
            .firstName = QStringLiteral("Emanuel"),
            .fullName = QStringLiteral("Emanuel Lasker"),
            .worldChampion = true,
            .wikipediaUrls = QStringLiteral(R"({"en":"Emanuel Lasker"})"),
            .isCustom = false,
            .gender = QStringLiteral("male") });
        d.playerDao.upsertTranslation({ .playerId = QStringLiteral("lasker_emanuel"),
            .lang = QStringLiteral("fr"),
            .bio = QStringLiteral("Ancien"),
            .tags = QStringLiteral("a,b") });
    });
    zq::test::await(repo.updatePlayer(QStringLiteral("lasker_emanuel"),
        { .bio = QStringLiteral(" Nouveau "),
            .firstName = QStringLiteral("Emanuel"),
            .lastName = QStringLiteral("Lasker II") },
        QStringLiteral("fr")));
    const auto p = player(QStringLiteral("lasker_emanuel"));
    EXPECT_EQ(p.fullName, QStringLiteral("Emanuel Lasker II"));
    EXPECT_TRUE(p.worldChampion);
    EXPECT_FALSE(p.isCustom);
    EXPECT_EQ(p.wikipediaUrls, QStringLiteral(R"({"en":"Emanuel Lasker"})"));
    EXPECT_EQ(p.gender, QStringLiteral("male"));
    EXPECT_EQ(column("SELECT bio || '|' || tags FROM player_translations WHERE player_id = 'lasker_emanuel'"),
        (Set { "Nouveau|" }));
    EXPECT_EQ(column("SELECT alias FROM player_aliases WHERE player_id = 'lasker_emanuel'"),
        (Set { "emanuel lasker ii", "lasker ii emanuel" }));

    const QString mine = add({ .lastName = QStringLiteral("Mine") });
    zq::test::await(repo.updatePlayer(
        mine, { .firstName = QStringLiteral("Ana"), .lastName = QStringLiteral("Mine") }, QStringLiteral("fr")));
    EXPECT_TRUE(player(mine).isCustom);
    EXPECT_EQ(player(mine).fullName, QStringLiteral("Ana Mine"));
}

} // namespace
