/*
 * Table tests for the free knowledge-base card functions. They cover birth and subtitle texts,
 * formatting of notable facts, badge sizes, trophy colours and match types, the localised count
 * line, plain-text copies of player and tournament cards, name splitting, title handling in the
 * edit dialog, reading the dialog fields, and the edit filters for number and country fields. Each
 * function is checked alone with literal inputs and expected outputs, so the tables double as a
 * record of the rules.
 */
#include "features/knowledge_base/presentation/kb_card_rules.h"

#include <gtest/gtest.h>

using namespace zq;
using zq::db::Player;
using zq::db::PlayerTranslation;
using zq::db::Tournament;
using zq::db::TournamentTranslation;

namespace {

// Builds a minimal player with no first name. Only the birth and death years, peak rating and
// titles vary between rows.
Player player(qint64 birth, std::optional<qint64> death, qint64 rating = 0, const QString& titles = {})
{
    return Player { .playerId = QStringLiteral("p"),
        .lastName = QStringLiteral("Tal"),
        .fullName = QStringLiteral("Mikhail Tal"),
        .country = QStringLiteral("LV"),
        .birthYear = birth,
        .deathYear = death,
        .peakRating = rating,
        .titles = titles };
}

// The birth text puts spaces around the en dash, while the list subtitle does not. A death year of
// 0 counts as none. Subtitle parts are joined with " · ", and an empty or zero part is dropped, as
// the first two rows show.
TEST(KbCardRules, BirthTextAndListSubtitle)
{
    struct Row {
        const char* name;
        Player p;
        const char16_t* birth;
        const char16_t* subtitle;
    } rows[] = {
        { "no birth year", player(0, std::nullopt), u"", u"" },
        { "no birth year but a death year", player(0, 1990, 0, "GM"), u"", u"GM" },
        { "alive", player(1950, std::nullopt), u"1950 \u2013", u"1950\u2013" },
        { "death year 0 counts as none", player(1921, 0), u"1921 \u2013", u"1921\u2013" },
        { "dead", player(1921, 2008), u"1921 \u2013 2008", u"1921\u20132008" },
        { "all three parts", player(1950, 2010, 2700, "GM"), u"1950 \u2013 2010",
            u"GM \u00b7 1950\u20132010 \u00b7 Elo max 2700" },
        { "titles kept as stored", player(0, std::nullopt, 2500, "GM,World Champion"), u"",
            u"GM,World Champion \u00b7 Elo max 2500" },
    };
    for (const Row& r : rows) {
        EXPECT_EQ(kbBirthText(r.p), QString::fromUtf16(r.birth)) << r.name;
        EXPECT_EQ(kbPlayerSubtitle(r.p), QString::fromUtf16(r.subtitle)) << r.name;
    }
}

// Each row builds a tournament with year 1948. An empty location or winner is left out together
// with its separator.
TEST(KbCardRules, TournamentSubtitleLeavesEmptyPartsOut)
{
    struct Row {
        const char* name;
        QString location, winner;
        const char16_t* expected;
    } rows[] = {
        { "all", "Moscow", "Botvinnik", u"1948 \u00b7 Moscow \u00b7 Botvinnik" },
        { "no location", "", "Botvinnik", u"1948 \u00b7 Botvinnik" },
        { "no winner", "Moscow", "", u"1948 \u00b7 Moscow" },
    };
    for (const Row& r : rows) {
        const Tournament t { .year = 1948, .location = r.location, .winnerName = r.winner };
        EXPECT_EQ(kbTournamentSubtitle(t), QString::fromUtf16(r.expected)) << r.name;
    }
}

// Each line is trimmed, blank lines are dropped, and every remaining line ends with exactly one
// period. The lines are then joined with single spaces. For example, "Won.\n\n  Unbeaten
// \nRecord" gives "Won. Unbeaten. Record.", and "Won." is not given a second period.
TEST(KbCardRules, NotableFactsBecomeOneParagraph)
{
    struct Row {
        const char* name;
        QString in, out;
    } rows[] = {
        { "four lines with a blank one", "Won.\n\n  Unbeaten  \nRecord", "Won. Unbeaten. Record." },
        { "only blanks", "\n  \n", "" },
        { "Cyrillic, dot kept once", "Победа.\nРекорд", "Победа. Рекорд." },
        { "carriage returns trimmed", "One\r\nTwo\r\n", "One. Two." },
    };
    for (const Row& r : rows)
        EXPECT_EQ(kbFormatNotableFacts(r.in), r.out) << r.name;
}

TEST(KbCardRules, BadgeSizesAndTrophyColours)
{
    // Width is 1.2 times the given size and height 0.8 times. For example, 24 gives 28.8 by 19.2.
    EXPECT_EQ(kbBadgeSize(24), QSizeF(28.8, 19.2));
    EXPECT_EQ(kbBadgeSize(36), QSizeF(43.2, 28.8));
    // Type matching is case-sensitive. "WCC" and the empty type get the same colour as
    // "candidates" and "olympiad". Only "wcc" and "wwcc" count as matches.
    struct Row {
        const char* type;
        quint32 colour;
        bool match;
    } rows[] = {
        { "wcc", 0xFFF59E0B, true },
        { "wwcc", 0xFFE91E63, true },
        { "candidates", 0xFFB8965A, false },
        { "wcandidates", 0xFFAB47BC, false },
        { "olympiad", 0xFFB8965A, false },
        { "WCC", 0xFFB8965A, false },
        { "", 0xFFB8965A, false },
    };
    for (const Row& r : rows) {
        EXPECT_EQ(kbTrophyColor(QString::fromLatin1(r.type)), r.colour) << r.type;
        EXPECT_EQ(kbIsMatch(QString::fromLatin1(r.type)), r.match) << r.type;
    }
}

// Without results only the two totals appear. With results, the result count is shown first even
// when it is 0. Each count takes its own plural form: in Russian, 1, 92 and 90 take three
// different forms, and in English 1 takes the singular.
TEST(KbCardRules, CountLineInTwoLanguages)
{
    struct Row {
        const char* name;
        bool hasResults;
        qint64 shown;
        const char* lang;
        const char16_t* expected;
    } rows[] = {
        { "totals only", false, 0, "en", u"92 players \u00b7 90 tournaments" },
        { "results first", true, 3, "en", u"3 results \u00b7 92 players \u00b7 90 tournaments" },
        { "filter passes none", true, 0, "en", u"0 results \u00b7 92 players \u00b7 90 tournaments" },
        { "French", true, 3, "fr", u"3 résultats \u00b7 92 joueurs \u00b7 90 tournois" },
        { "Russian, each count in its own form", true, 1, "ru", u"1 результат \u00b7 92 игрока \u00b7 90 турниров" },
        { "English, one result", true, 1, "en", u"1 result \u00b7 92 players \u00b7 90 tournaments" },
    };
    for (const Row& r : rows)
        EXPECT_EQ(
            kbCountLine(r.hasResults, r.shown, 92, 90, QString::fromLatin1(r.lang)), QString::fromUtf16(r.expected))
            << r.name;
}

// The copy starts with "name (country)", keeping the parentheses even when the country is empty.
// Then comes one line of birth text, titles joined with ", " and the Elo peak, separated by " · ".
// When that line is empty it is left out entirely. Translation sections follow under English
// headings, leaving out empty texts and texts not in the requested language.
TEST(KbCardRules, PlayerCopyText)
{
    const PlayerTranslation english { .bio = QStringLiteral("Attacking genius."),
        .style = QStringLiteral("Sacrifices."),
        .contributions = QStringLiteral("") };
    const PlayerTranslation french { .bio = QStringLiteral("Un joueur des échecs."),
        .style = QStringLiteral("Sacrifices.") };
    Player noCountry = player(0, std::nullopt);
    noCountry.country.clear();
    struct Row {
        const char* name;
        Player p;
        QStringList titles;
        std::optional<PlayerTranslation> tr;
        const char* lang;
        const char16_t* expected;
    } rows[] = {
        { "no translation: two lines", player(1921, 0, 2700), { "GM", "World Champion" }, std::nullopt, "en",
            u"Mikhail Tal (LV)\n1921 \u2013 \u00b7 GM, World Champion \u00b7 Elo max 2700" },
        { "no birth year: no leading dot", player(0, std::nullopt, 2700), { "GM" }, std::nullopt, "en",
            u"Mikhail Tal (LV)\nGM \u00b7 Elo max 2700" },
        { "nothing under the name, empty country", noCountry, {}, std::nullopt, "en", u"Mikhail Tal ()" },
        { "sections shown, empty one left out", player(1936, 1992), {}, english, "en",
            u"Mikhail Tal (LV)\n1936 \u2013 1992\n\nBiography\nAttacking genius.\n\nPlaying style\nSacrifices." },
        { "French bio hidden in English", player(1936, 1992), {}, french, "en",
            u"Mikhail Tal (LV)\n1936 \u2013 1992\n\nPlaying style\nSacrifices." },
        { "no Cyrillic: hidden in Russian", player(1936, 1992), {}, english, "ru",
            u"Mikhail Tal (LV)\n1936 \u2013 1992" },
    };
    for (const Row& r : rows)
        EXPECT_EQ(kbPlayerCopyText(r.p, r.titles, r.tr, QString::fromLatin1(r.lang)), QString::fromUtf16(r.expected))
            << r.name;
}

// A "wcc" tournament labels the runner-up "Challenger" and prints no ranking. Another type labels
// it "Runner-up" and adds the participants under "Ranking". An empty runner-up line is dropped,
// but an empty location stays in the subtitle between its separators. Notable facts go through the
// same formatting as `kbFormatNotableFacts`.
TEST(KbCardRules, TournamentCopyText)
{
    const Tournament match { .name = QStringLiteral("WCh 1960"),
        .type = QStringLiteral("wcc"),
        .year = 1960,
        .location = QStringLiteral("Moscow"),
        .format = QStringLiteral("Match"),
        .winnerName = QStringLiteral("Tal"),
        .runnerUpName = QStringLiteral("Botvinnik"),
        .participants = QStringLiteral("1. Tal") };
    Tournament candidates = match;
    candidates.type = QStringLiteral("candidates");
    Tournament bare = candidates;
    bare.location.clear();
    bare.runnerUpName.clear();
    bare.participants.clear();
    const TournamentTranslation texts { .summary = QStringLiteral("A duel."),
        .notableFacts = QStringLiteral("Won\n\n Fast ") };
    struct Row {
        const char* name;
        Tournament t;
        std::optional<TournamentTranslation> tr;
        const char16_t* expected;
    } rows[] = {
        { "match: challenger, no ranking", match, std::nullopt,
            u"WCh 1960\n1960 \u00b7 Moscow \u00b7 Match\n\nWinner : Tal\nChallenger : Botvinnik" },
        { "tournament: runner-up and ranking", candidates, std::nullopt,
            u"WCh 1960\n1960 \u00b7 Moscow \u00b7 Match\n\nWinner : Tal\nRunner-up : Botvinnik\n\nRanking\n1. Tal" },
        { "empty parts written as they are, texts formatted", bare, texts,
            u"WCh 1960\n1960 \u00b7  \u00b7 Match\n\nWinner : Tal\n\nHistorical summary\nA duel.\n\nNotable "
            u"facts\nWon. Fast." },
    };
    for (const Row& r : rows)
        EXPECT_EQ(kbTournamentCopyText(r.t, r.tr, QStringLiteral("en")), QString::fromUtf16(r.expected)) << r.name;
}

// After trimming, the last word is the last name and all words before it form the first name. A
// single word is a last name only.
TEST(KbCardRules, NameSplit)
{
    struct Row {
        const char* name;
        QString in, first, last;
    } rows[] = {
        { "empty", "", "", "" },
        { "one word", "Carlsen", "", "Carlsen" },
        { "three words with spaces around", "  Jose Raul Capablanca ", "Jose Raul", "Capablanca" },
        { "Cyrillic and accents", "Михаил Таль", "Михаил", "Таль" },
        { "accents", "José Raúl", "José", "Raúl" },
    };
    for (const Row& r : rows) {
        EXPECT_EQ(kbExtractFirstName(r.in), r.first) << r.name;
        EXPECT_EQ(kbExtractLastName(r.in), r.last) << r.name;
    }
}

// The primary title is the first entry of the titles text that appears, with exact case, in the
// dialog list. On edit, the chosen title goes first, other dialog-list titles are removed, and the
// remaining entries keep their order, trimmed, with empty ones dropped. An empty choice keeps only
// the non-list entries. For example, choosing "IM" for "gm,IM" gives "IM,gm".
TEST(KbCardRules, PrimaryTitleAndTitlesKeptOnEdit)
{
    struct Row {
        const char* name;
        QString titles;
        std::optional<QString> primary;
        QString chosen, stored;
    } rows[] = {
        { "IM before GM", "IM, GM", "IM", "GM", "GM" },
        { "none of the list", "World Champion", std::nullopt, "", "World Champion" },
        { "case counts", "gm,IM", "IM", "IM", "IM,gm" },
        { "champion kept after the chosen title", "GM,World Champion", "GM", "GM", "GM,World Champion" },
        { "none chosen drops the drop-down titles only", " GM , , World Champion,Olympiad winner", "GM", "",
            "World Champion,Olympiad winner" },
        { "empty", "", std::nullopt, "WGM", "WGM" },
    };
    for (const Row& r : rows) {
        EXPECT_EQ(kbPrimaryTitle(r.titles), r.primary) << r.name;
        EXPECT_EQ(kbTitlesOnEdit(r.chosen, r.titles), r.stored) << r.name;
    }
    EXPECT_EQ(kbDialogTitles(), (QStringList { "GM", "IM", "FM", "CM", "WGM", "WIM", "WFM", "WCM" }));
}

// Text fields are trimmed and markup is kept. A field of only spaces counts as empty. The year and
// Elo fields are read as whole numbers. An Elo or birth year that is not a number becomes 0, while
// a death year that is not a number, or is 0 or "0000", becomes none.
TEST(KbCardRules, DialogValuesRead)
{
    struct Row {
        const char* name;
        KbPlayerDialogTexts in;
        zq::PlayerFields out;
    } rows[] = {
        { "empty fields", { .lastName = "Tal" }, { .lastName = "Tal" } },
        { "trimmed, numbers read, texts kept as typed",
            { .firstName = " Mikhail ",
                .lastName = " Tal ",
                .country = " LV",
                .title = "GM",
                .elo = "2705",
                .birthYear = "1936",
                .deathYear = "1992",
                .bio = " <b>Line one</b>\nLine two ",
                .style = "  ",
                .contributions = "Ideas" },
            { .bio = "<b>Line one</b>\nLine two",
                .birthYear = 1936,
                .contributions = "Ideas",
                .country = "LV",
                .deathYear = 1992,
                .firstName = "Mikhail",
                .lastName = "Tal",
                .peakRating = 2705,
                .titles = "GM" } },
        { "death year 0 is none", { .lastName = "Tal", .deathYear = "0" }, { .lastName = "Tal" } },
        { "death year 0000 is none", { .lastName = "Tal", .deathYear = "0000" }, { .lastName = "Tal" } },
        { "not numbers read as 0 and none", { .lastName = "Tal", .elo = "x", .birthYear = "19a", .deathYear = "?" },
            { .lastName = "Tal" } },
    };
    for (const Row& r : rows)
        EXPECT_EQ(kbReadPlayerDialog(r.in), r.out) << r.name;
}

// Each filter gets the field text before and after an edit and returns the text to keep. Number
// fields keep only ASCII digits, at most four. A paste is filtered first and then cut to four
// characters, but typing a fifth digit into a full field keeps the old text. Country fields keep
// ASCII letters in their typed case, at most two. A shorter text from deleting is always kept.
TEST(KbCardRules, InputFilters)
{
    struct Row {
        const char* name;
        bool country;
        QString before, after, kept;
    } rows[] = {
        { "digit typed", false, "27", "270", "270" },
        { "letter typed into a number", false, "27", "27a", "27" },
        { "fifth digit into a full field", false, "2700", "27005", "2700" },
        { "five digits pasted into an empty field", false, "", "12345", "1234" },
        { "paste with refused characters", false, "", "2 7-0x5", "2705" },
        { "full-width digits refused", false, "", "\uFF11\uFF12", "" },
        { "lower-case letters stay", true, "", "ru", "ru" },
        { "third letter typed", true, "RU", "RUS", "RU" },
        { "three letters pasted", true, "", "USA", "US" },
        { "accented and Cyrillic letters refused", true, "", "éЖd", "d" },
        { "digits refused in the country", true, "R", "R1", "R" },
        { "deleting is kept", true, "RU", "R", "R" },
    };
    for (const Row& r : rows) {
        const QString kept = r.country ? kbFilterCountryEdit(r.before, r.after) : kbFilterNumberEdit(r.before, r.after);
        EXPECT_EQ(kept, r.kept) << r.name;
    }
}

} // namespace
