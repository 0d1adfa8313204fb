/*
 * Checks the text lookups tr, trCount and fillPlaceholders, the TextTable they read from, and
 * accessibleName. A lookup picks the language's text for a key. An unknown, empty or differently
 * cased language code falls back to French, and a key that no language has comes back as the key
 * itself. Placeholders %d and %s are filled by kind from the values given, and trCount also picks
 * a plural form per language. The table tests hold every language to the French entries: same
 * keys, same placeholders, same line breaks, no blank or padded texts, and Russian kept in
 * Cyrillic.
 */
#include "core/constants/app_constants.h"
#include "core/l10n/accessible_names.h"
#include "core/l10n/text_table.h"
#include "core/l10n/tr.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <array>

namespace {

// Turns the UTF-8 literals in the rows into QString, so accented, guillemet and Cyrillic texts
// compare as the same characters.
QString u(const char* utf8) { return QString::fromUtf8(utf8); }

TEST(Tr, LookupAndFallbacks)
{
    // The fallback rows show that "xx", "" and "EN" all yield the French text. An unknown key
    // comes back unchanged even when it holds "%d", since no values are given to fill it.
    struct Row {
        const char* name;
        const char* key;
        const char* lang;
        const char* expected;
    } rows[] = {
        { "english", "tab_settings", "en", "Settings" },
        { "french", "tab_settings", "fr", "Réglages" },
        { "russian", "tab_settings", "ru", "Настройки" },
        { "german", "tab_settings", "de", "Einstellungen" },
        { "unknown language falls back to French", "tab_settings", "xx", "Réglages" },
        { "empty language falls back to French", "tab_settings", "", "Réglages" },
        { "language code is case-sensitive", "tab_settings", "EN", "Réglages" },
        { "unknown key is returned as is", "no_such_key", "en", "no_such_key" },
        { "unknown key in unknown language", "Some Key %d", "zz", "Some Key %d" },
        { "wording differs, english", "chrono", "en", "Stopwatch" },
        { "wording differs, french", "chrono", "fr", "Chrono" },
        { "dotted file name", "library_import_invalid", "fr", "Fichier .zelqorin invalide" },
        { "straight quotes in english", "add_player_suggest", "en", "Add \"%s\"?" },
        { "guillemets with plain spaces in french", "add_player_suggest", "fr", "Ajouter « %s » ?" },
        { "phrase preview russian", "phrase_preview", "ru", "Фраза: «%s»" },
        { "line break", "fen_import_hint", "ru", "Одна позиция на строку:\nFEN | название (необязательно)" },
        { "english delete confirmation", "delete_confirm", "en",
            "Delete \"%s\" and all its phrases?\nThis action cannot be undone." },
        { "editor help has five lines", "editor_help", "fr",
            "Clic gauche : placer/retirer une pièce\nClic droit : colorier une case\nClic droit glissé : dessiner une "
            "flèche\nAlt / Ctrl / Shift : couleur de flèche\nMolette : changer de pièce" },
    };
    for (const auto& r : rows)
        EXPECT_EQ(zq::tr(u(r.key), u(r.lang)), u(r.expected)) << r.name;
}

TEST(Tr, FillsPlaceholders)
{
    // Values after the language fill placeholders in order: 1 and 5 go to the two %d of
    // "duration_min_sec".
    EXPECT_EQ(zq::tr("duration_min_sec", "en", 1, 5), u("1 min 5s"));
    EXPECT_EQ(zq::tr("duration_min_sec", "ru", 2, 30), u("2 мин 30с"));
    EXPECT_EQ(zq::tr("max_presets", "fr", 6), u("Maximum 6 préréglages"));
    // Through tr, not trCount, no plural form is chosen, so 0 in the French fallback keeps the
    // plural template. A qint64 beyond the 32-bit range is printed in full.
    EXPECT_EQ(zq::tr("results_count", "xx", 0), u("0 résultats"));
    EXPECT_EQ(zq::tr("players_count", "en", qint64(12345678901)), u("12345678901 players"));
    EXPECT_EQ(zq::tr("add_player_suggest", "fr", QStringLiteral("Capablanca")), u("Ajouter « Capablanca » ?"));
    EXPECT_EQ(zq::tr("phrase_preview", "en", "Bonne partie"), u("Phrase: \"Bonne partie\""));
    // A number value leaves "%s" alone, and a text value leaves "%d" alone.
    EXPECT_EQ(zq::tr("add_player_suggest", "en", 3), u("Add \"%s\"?"));
    EXPECT_EQ(zq::tr("results_count", "en", "x"), u("%d results"));
}

TEST(FillPlaceholders, Rules)
{
    // With "%s=%d, %s=%d" and a, 1, b, 2, each kind keeps its own position: %s takes a then b, and
    // %d takes 1 then 2. With "%d %d %d" and 1, 2, the third %d reuses the last number, 2. Text
    // put in, such as "100%d", is not filled again. A lone %, %x, and a trailing % stay as
    // written.
    struct Row {
        const char* name;
        const char* text;
        std::initializer_list<zq::TrValue> values;
        const char* expected;
    } rows[] = {
        { "no values leaves the text", "%d min %ds", {}, "%d min %ds" },
        { "first %d takes the first number", "%d min %ds", { qint64(2), qint64(30) }, "2 min 30s" },
        { "one value fills every occurrence", "%s / %s", { QStringLiteral("a") }, "a / a" },
        { "surplus occurrences take the last value", "%d %d %d", { qint64(1), qint64(2) }, "1 2 2" },
        { "kinds are counted apart", "%s=%d, %s=%d", { QStringLiteral("a"), qint64(1), QStringLiteral("b"), qint64(2) },
            "a=1, b=2" },
        { "negative number", "%d", { qint64(-7) }, "-7" },
        { "inserted text is not scanned again", "%s (%d)", { QStringLiteral("100%d"), qint64(5) }, "100%d (5)" },
        { "lone percent and other conversions stay", "50% %x %", { qint64(1) }, "50% %x %" },
        { "trailing percent", "%d%", { qint64(9) }, "9%" },
    };
    for (const auto& r : rows)
        EXPECT_EQ(zq::fillPlaceholders(u(r.text), r.values), u(r.expected)) << r.name;
}

// Lists every %d and %s in order of appearance. Comparing two such lists checks both the count and
// the order of placeholders, and so which value each one receives.
QStringList placeholders(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("%[ds]"));
    QStringList found;
    for (auto it = re.globalMatch(text); it.hasNext();)
        found.append(it.next().captured());
    return found;
}

// Pins the language list to AppConstants::languageCodes, and pins the key count and the first and
// last keys, so adding, removing or moving a key makes this test fail until it is updated.
TEST(TextTable, EveryLanguageHasExactlyTheFrenchKeysWithTheSamePlaceholders)
{
    const auto& table = zq::TextTable::instance();
    ASSERT_EQ(table.languages(), zq::AppConstants::languageCodes());
    ASSERT_EQ(table.keys().size(), 177);
    EXPECT_EQ(table.keys().first(), u("tab_display"));
    EXPECT_EQ(table.keys().last(), u("editor_help"));

    const auto* french = table.language(u("fr"));
    ASSERT_NE(french, nullptr);
    // Every key is checked below to be in French, so a key listed twice would make the key list
    // longer than the French map.
    EXPECT_EQ(french->size(), table.keys().size()) << "duplicate key";
    // Keys are lower-case words joined by single underscores: "tab_settings" matches, while "Tab"
    // or "a__b" would not.
    static const QRegularExpression keyShape(QStringLiteral("^[a-z]+(_[a-z]+)*$"));
    for (const auto& key : table.keys()) {
        EXPECT_TRUE(keyShape.match(key).hasMatch()) << key.toStdString();
        EXPECT_TRUE(french->contains(key)) << key.toStdString();
    }

    // For each language: the same key set as French, sorted so the comparison does not depend on
    // the order keys come back in. Each text must be non-blank and carry the same %d/%s sequence
    // and number of line breaks as its French text. It must also have no leading or trailing
    // whitespace and no carriage return.
    for (const auto& lang : table.languages()) {
        const auto* texts = table.language(lang);
        ASSERT_NE(texts, nullptr) << lang.toStdString();
        auto keys = texts->keys();
        auto frenchKeys = french->keys();
        keys.sort();
        frenchKeys.sort();
        EXPECT_EQ(keys, frenchKeys) << lang.toStdString();
        for (auto it = french->cbegin(); it != french->cend(); ++it) {
            const QString where = lang + QLatin1Char('/') + it.key();
            const QString text = texts->value(it.key());
            EXPECT_FALSE(text.trimmed().isEmpty()) << where.toStdString();
            EXPECT_EQ(placeholders(text), placeholders(it.value())) << where.toStdString();
            EXPECT_EQ(text.count(u'\n'), it.value().count(u'\n')) << where.toStdString();
            EXPECT_EQ(text, text.trimmed()) << where.toStdString();
            EXPECT_FALSE(text.contains(u'\r')) << where.toStdString();
        }
    }
}

TEST(TextTable, RussianIsWrittenInCyrillic)
{
    // Every Russian text is Cyrillic except names and abbreviations kept in Latin letters.
    const auto& table = zq::TextTable::instance();
    const auto* russian = table.language(u("ru"));
    static const QRegularExpression cyrillic(QStringLiteral("\\p{Cyrillic}"));
    // Only runs of two or more Latin letters are checked, so a single Latin letter passes while a
    // whole word must be in latinAllowed: "Ctrl" passes, "Tab" would fail.
    static const QRegularExpression latinWord(QStringLiteral("[A-Za-z]{2,}"));
    static const QStringList latinAllowed { u("FEN"), u("PGN"), u("Alt"), u("Ctrl"), u("Shift"), u("zelqorin") };
    for (auto it = russian->cbegin(); it != russian->cend(); ++it) {
        EXPECT_TRUE(cyrillic.match(it.value()).hasMatch()) << it.key().toStdString();
        for (auto m = latinWord.globalMatch(it.value()); m.hasNext();) {
            const QString word = m.next().captured();
            EXPECT_TRUE(latinAllowed.contains(word)) << it.key().toStdString() << ": " << word.toStdString();
        }
    }
}

TEST(TextTable, BuildLanguageIsInTheTable)
{
    // The build language must be a table language. Its "tab_display" text is expected to be the
    // Cyrillic one, tying this check to a build whose language resolves to the Russian table.
    EXPECT_NE(zq::TextTable::instance().language(zq::AppConstants::buildLanguage()), nullptr);
    EXPECT_EQ(zq::tr("tab_display", zq::AppConstants::buildLanguage()), u("Экран"));
}

} // namespace

TEST(Tr, CountTextsTakeTheNumbersPluralForm)
{
    // One row per language: the count text for 1, 2, 5, 11, 21, 22, 25, 92, 101.
    const qint64 numbers[] = { 1, 2, 5, 11, 21, 22, 25, 92, 101 };
    // Each row gives the expected text for every entry of numbers, in the same order. In Russian,
    // 21 and 101 take the form used for 1, 22 and 92 the form used for 2, and 11 and 25 the form
    // used for 5. German "Spieler" is the same in every case, and "xx" falls back to the French
    // forms.
    struct Row {
        const char* lang;
        const char* key;
        std::array<const char*, std::size(numbers)> expected;
    } rows[] = {
        { "ru", "players_count",
            { "1 игрок", "2 игрока", "5 игроков", "11 игроков", "21 игрок", "22 игрока", "25 игроков", "92 игрока",
                "101 игрок" } },
        { "ru", "tournaments_count",
            { "1 турнир", "2 турнира", "5 турниров", "11 турниров", "21 турнир", "22 турнира", "25 турниров",
                "92 турнира", "101 турнир" } },
        { "ru", "duration_minutes",
            { "1 минута", "2 минуты", "5 минут", "11 минут", "21 минута", "22 минуты", "25 минут", "92 минуты",
                "101 минута" } },
        { "en", "results_count",
            { "1 result", "2 results", "5 results", "11 results", "21 results", "22 results", "25 results",
                "92 results", "101 results" } },
        { "fr", "tournaments_count",
            { "1 tournoi", "2 tournois", "5 tournois", "11 tournois", "21 tournois", "22 tournois", "25 tournois",
                "92 tournois", "101 tournois" } },
        { "de", "players_count",
            { "1 Spieler", "2 Spieler", "5 Spieler", "11 Spieler", "21 Spieler", "22 Spieler", "25 Spieler",
                "92 Spieler", "101 Spieler" } },
        { "de", "tournaments_count",
            { "1 Turnier", "2 Turniere", "5 Turniere", "11 Turniere", "21 Turniere", "22 Turniere", "25 Turniere",
                "92 Turniere", "101 Turniere" } },
        { "es", "players_count",
            { "1 jugador", "2 jugadores", "5 jugadores", "11 jugadores", "21 jugadores", "22 jugadores", "25 jugadores",
                "92 jugadores", "101 jugadores" } },
        { "it", "players_count",
            { "1 giocatore", "2 giocatori", "5 giocatori", "11 giocatori", "21 giocatori", "22 giocatori",
                "25 giocatori", "92 giocatori", "101 giocatori" } },
        { "pt", "results_count",
            { "1 resultado", "2 resultados", "5 resultados", "11 resultados", "21 resultados", "22 resultados",
                "25 resultados", "92 resultados", "101 resultados" } },
        { "xx", "players_count",
            { "1 joueur", "2 joueurs", "5 joueurs", "11 joueurs", "21 joueurs", "22 joueurs", "25 joueurs",
                "92 joueurs", "101 joueurs" } },
    };
    for (const auto& r : rows) {
        for (std::size_t i = 0; i < std::size(numbers); ++i)
            EXPECT_EQ(zq::trCount(u(r.key), u(r.lang), numbers[i]), u(r.expected[i])) << r.lang << ' ' << r.key;
    }
    // Where the languages part: French and Portuguese count 0 as one, Spanish and English do not; Russian
    // endings in 11 to 14 take the "many" form; a key without forms of its own keeps its text.
    EXPECT_EQ(zq::trCount("results_count", "fr", 0), u("0 résultat"));
    EXPECT_EQ(zq::trCount("results_count", "pt", 0), u("0 resultado"));
    EXPECT_EQ(zq::trCount("results_count", "es", 0), u("0 resultados"));
    EXPECT_EQ(zq::trCount("results_count", "en", 0), u("0 results"));
    EXPECT_EQ(zq::trCount("results_count", "ru", 112), u("112 результатов"));
    // The last two digits decide: 1012 ends in 12 and takes the "many" form, while 1004 ends in 4
    // and takes the form used for 2. -1 takes the same form as 1.
    EXPECT_EQ(zq::trCount("results_count", "ru", 1012), u("1012 результатов"));
    EXPECT_EQ(zq::trCount("results_count", "ru", 1004), u("1004 результата"));
    EXPECT_EQ(zq::trCount("results_count", "ru", -1), u("-1 результат"));
    EXPECT_EQ(zq::trCount("tab_settings", "ru", 2), u("Настройки"));
}

// Every listed name must exist in each table language, differ from its key, and contain no Latin
// letter in Russian. "xx" falls back to French, and an unknown name comes back as the key.
TEST(AccessibleNames, EveryNameInEveryLanguage)
{
    const char* keys[] = { "minimize", "maximize", "restore", "previous_tournament", "next_tournament", "previous_move",
        "next_move", "last_move", "text_size", "opacity" };
    const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    for (const char* key : keys) {
        for (const QString& lang : zq::TextTable::instance().languages()) {
            const QString name = zq::accessibleName(u(key), lang);
            EXPECT_FALSE(name.isEmpty()) << key << ' ' << lang.toStdString();
            EXPECT_NE(name, u(key)) << key << ' ' << lang.toStdString() << " has a name of its own";
            if (lang == u"ru") {
                EXPECT_FALSE(name.contains(latin)) << key << " in Russian: " << name.toStdString();
            }
        }
    }
    EXPECT_EQ(zq::accessibleName("next_move", "ru"), u("Следующий ход"));
    EXPECT_EQ(zq::accessibleName("next_move", "xx"), u("Coup suivant"));
    EXPECT_EQ(zq::accessibleName("no_such_name", "en"), u("no_such_name"));
}
