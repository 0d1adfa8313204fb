// Checks the shipped knowledge base and reference diagrams against the forms the importers read, plus the
// content rules the import cannot see (links between files, real squares, texts in their own language).
//
//   check_content <assets-folder>               every problem on its own line; exit 1 when there is one
//   check_content --self-test <assets-folder>   the checker's own rule tables and planted faults
#include "core/utils/fen_utils.h"
#include "features/knowledge_base/presentation/kb_text_rules.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <functional>
#include <map>
#include <set>

using json = nlohmann::ordered_json;

namespace {

// Loads the shipped knowledge-base and reference-card JSON from an assets folder and reports every
// rule breach as one "path [id]: message" line. loadContent reads the fact files, the per-language
// text files and the manifest, then each card file the manifest names, into a Content map keyed by
// relative path. A Checker walks that map in a fixed order: player facts, then tournament facts,
// then each language's text files, then the cards. Earlier passes collect ids and names that later
// passes check links against. main either prints the problems with a coverage summary, or runs the
// self test, which checks the rule tables and plants faults into copies of the loaded content.
const QStringList kLanguages = { "fr", "en", "es", "de", "ru", "it", "pt" };
const QStringList kTournamentTypes = { "wcc", "wwcc", "candidates", "wcandidates" };
const QStringList kColors = { "green", "red", "blue", "yellow" };
// Paths are relative to the assets folder and double as keys of Content::files, so loaders and
// checks must build them the same way.
const QString kPlayerFacts = "knowledge_base/_shared/players_facts.json";
const QString kTournamentFacts = "knowledge_base/_shared/tournaments_facts.json";
const QString kManifest = "reference_cards/_manifest.json";

QString playersFile(const QString& lang) { return "knowledge_base/" + lang + "/players.json"; }
QString tournamentsFile(const QString& lang) { return "knowledge_base/" + lang + "/tournaments.json"; }
QString cardFile(const QString& slug) { return "reference_cards/" + slug + ".json"; }

// Converts the UTF-8 std::string that nlohmann returns into a QString for messages and set
// lookups.
QString q(const std::string& s) { return QString::fromStdString(s); }

/// The shipped files by their path under the assets folder; a file that could not be read or parsed
/// is absent from `files` and has its reason in `loadErrors`.
struct Content {
    std::map<QString, json> files;
    QStringList loadErrors;
};

// A card's FEN must read as a board and also be a sensible position: one king per side, no pawn on the
// first or last rank, and further fields, when present, start with the side to move.
bool strictFen(const QString& fen)
{
    // zq::looksLikeFen runs first; the checks below only tighten what it accepts.
    if (!zq::looksLikeFen(fen))
        return false;
    const QStringList fields = fen.split(' ', Qt::SkipEmptyParts);
    // A FEN has at most six fields, so a seventh is rejected even when the board part reads.
    if (fields.size() > 6)
        return false;
    // Only the second field is checked here; the castling, en passant and move-count fields are
    // not inspected. For example, "4k3/8/8/8/8/8/8/4K3 x" fails on "x".
    if (fields.size() > 1 && fields[1] != "w" && fields[1] != "b")
        return false;
    const zq::Board board = zq::parseFen(fen);
    int whiteKings = 0;
    int blackKings = 0;
    // Rows 0 and 7 are the two outer ranks, so a pawn of either colour on them rejects the
    // position; which of them is white's first rank does not matter here.
    for (int r = 0; r < 8; ++r) {
        for (const QChar c : board[r]) {
            if ((c == 'p' || c == 'P') && (r == 0 || r == 7))
                return false;
            whiteKings += c == 'K';
            blackKings += c == 'k';
        }
    }
    // Exactly one king per side: "8/8/8/8/8/8/8/4K3" fails on zero black kings, and "...3KK3"
    // fails on two white ones.
    return whiteKings == 1 && blackKings == 1;
}

bool realSquare(const json& v)
{
    if (!v.is_string())
        return false;
    const std::string s = v.get<std::string>();
    // Only a two-character lower-case square passes: "e4" is accepted, while "i9", "E4" and "e10"
    // are not.
    return s.size() == 2 && s[0] >= 'a' && s[0] <= 'h' && s[1] >= '1' && s[1] <= '8';
}

// Case folding of the letters A to Z only, so a runner-up link never relies on wider folding in the store.
QString asciiLower(const QString& s)
{
    QString out = s;
    for (QChar& c : out) {
        if (c >= 'A' && c <= 'Z')
            c = QChar(c.unicode() + 32);
    }
    return out;
}

// Holds the problem list and the cross-file indexes for one pass over a Content. run() must be
// used because it resets m_problems and fills the indexes in dependency order.
class Checker {
public:
    explicit Checker(const Content& content)
        : m_content(content)
    {
    }

    QStringList run()
    {
        // Load failures come first and are not reported again; a file that failed to load is
        // absent, so the checks that need it silently skip.
        m_problems = m_content.loadErrors;
        // Player facts must be checked before tournament facts and player texts, since those read
        // m_playerIds, m_fullNames and m_nameIndex filled here.
        checkPlayerFacts();
        // Fills m_tournamentIds, which the tournament text check of each language relies on.
        checkTournamentFacts();
        for (const QString& lang : kLanguages) {
            checkPlayerTexts(lang);
            checkTournamentTexts(lang);
        }
        checkCards();
        return m_problems;
    }

private:
    void problem(const QString& where, const QString& what) { m_problems << where + ": " + what; }

    // Returns a pointer into the shared Content, or null when the file was not loaded; the load
    // error is already in the list, so callers return without a new problem.
    const json* file(const QString& path)
    {
        const auto it = m_content.files.find(path);
        return it == m_content.files.end() ? nullptr : &it->second;
    }

    // Top level must be an array of objects, each with a text "id" (the importer fails the file otherwise).
    const json* entries(const QString& path)
    {
        // A null result can mean the file is missing or that its top level is not an array; in the
        // second case the problem has already been recorded.
        const json* doc = file(path);
        if (!doc)
            return nullptr;
        if (!doc->is_array()) {
            problem(path, "top level is not an array");
            return nullptr;
        }
        return doc;
    }

    // Builds the "where" prefix of a message: "path [id]" when the entry has a text id, otherwise
    // "path [#3]" with the zero-based position, so broken entries can still be found.
    QString label(const QString& path, const json& entry, size_t index)
    {
        if (entry.is_object() && entry.contains("id") && entry["id"].is_string())
            return path + " [" + q(entry["id"].get<std::string>()) + "]";
        return path + " [#" + QString::number(index) + "]";
    }

    bool objectWithId(const QString& where, const json& entry)
    {
        if (!entry.is_object()) {
            problem(where, "entry is not an object");
            return false;
        }
        // An empty id counts as missing, so every id collected later is non-empty.
        if (!entry.contains("id") || !entry["id"].is_string() || entry["id"].get<std::string>().empty()) {
            problem(where, "\"id\" is missing or not a text");
            return false;
        }
        return true;
    }

    void onlyKeys(const QString& where, const json& entry, const QStringList& allowed)
    {
        // Each unknown key gives its own problem line, so a misspelt key such as "birthyear" is
        // named even when the correct key is also present.
        for (const auto& [key, value] : entry.items()) {
            if (!allowed.contains(q(key)))
                problem(where, "unknown key \"" + q(key) + "\"");
        }
    }

    void textOrNull(const QString& where, const json& entry, const char* key)
    {
        // An absent key is accepted; only a present value that is neither null nor a string is
        // reported.
        if (entry.contains(key) && !entry[key].is_null() && !entry[key].is_string())
            problem(where, QString("\"%1\" is neither a text nor null").arg(key));
    }

    void integerOrNull(const QString& where, const json& entry, const char* key)
    {
        // is_number_integer rejects both 1836.5 and the text "1836", so a year written as a
        // fraction or in quotes is caught.
        if (entry.contains(key) && !entry[key].is_null() && !entry[key].is_number_integer())
            problem(where, QString("\"%1\" is neither an integer nor null").arg(key));
    }

    QString text(const json& entry, const char* key)
    {
        // An absent, null or non-text value all yield an empty QString, so the checks below treat
        // them alike as "empty".
        return entry.contains(key) && entry[key].is_string() ? q(entry[key].get<std::string>()) : QString();
    }

    void listOfTexts(const QString& where, const json& entry, const char* key)
    {
        // An absent list is allowed; a present one must be an array whose items are all strings
        // with something left after trimming.
        if (!entry.contains(key))
            return;
        if (!entry[key].is_array()) {
            problem(where, QString("\"%1\" is not an array").arg(key));
            return;
        }
        for (const json& item : entry[key]) {
            // A blank item such as " " counts as empty and is reported, once for each bad item.
            if (!item.is_string() || q(item.get<std::string>()).trimmed().isEmpty())
                problem(where, QString("\"%1\" holds an item that is not a non-empty text").arg(key));
        }
    }

    void articleTitles(const QString& where, const json& entry)
    {
        // The field is optional: absent or null passes, and only a present non-null value must be
        // an object.
        if (!entry.contains("wikipediaUrls") || entry["wikipediaUrls"].is_null())
            return;
        const json& titles = entry["wikipediaUrls"];
        if (!titles.is_object()) {
            problem(where, "\"wikipediaUrls\" is neither an object nor null");
            return;
        }
        // Keys must be codes from kLanguages; a key outside that list and a bad value each give
        // their own problem.
        for (const auto& [lang, title] : titles.items()) {
            if (!kLanguages.contains(q(lang)))
                problem(where, "\"wikipediaUrls\" names an unknown language \"" + q(lang) + "\"");
            if (!title.is_string() || title.get<std::string>().empty())
                problem(where, "\"wikipediaUrls\" holds a value that is not a non-empty text");
        }
    }

    // Returns the ids of the valid entries; an id seen again is reported and ignored, so the set
    // keeps the first occurrence. Entries that fail objectWithId are reported here too.
    std::set<QString> collectIds(const QString& path, const json* doc)
    {
        std::set<QString> ids;
        if (!doc)
            return ids;
        size_t index = 0;
        for (const json& entry : *doc) {
            const QString where = label(path, entry, index++);
            if (!objectWithId(where, entry))
                continue;
            if (!ids.insert(q(entry["id"].get<std::string>())).second)
                problem(where, "the id appears twice");
        }
        return ids;
    }

    void checkPlayerFacts()
    {
        const json* doc = entries(kPlayerFacts);
        // The set is assigned even when the file is missing, so later link checks see no players
        // and report every reference.
        m_playerIds = collectIds(kPlayerFacts, doc);
        if (!doc)
            return;
        size_t index = 0;
        for (const json& e : *doc) {
            const QString where = label(kPlayerFacts, e, index++);
            if (!objectWithId(where, e))
                continue;
            onlyKeys(where, e,
                { "id", "lastName", "firstName", "fullName", "country", "birthYear", "deathYear", "peakRating",
                    "titles", "worldChampion", "wikipediaUrls", "gender", "aliases" });
            for (const char* key : { "lastName", "firstName", "fullName", "country", "gender" })
                textOrNull(where, e, key);
            for (const char* key : { "birthYear", "deathYear", "peakRating" })
                integerOrNull(where, e, key);
            listOfTexts(where, e, "titles");
            listOfTexts(where, e, "aliases");
            articleTitles(where, e);
            // "titles" is required here, while listOfTexts above only checks it when present.
            if (!e.contains("titles") || !e["titles"].is_array())
                problem(where, "\"titles\" must be an array");
            if (!e.contains("worldChampion") || !e["worldChampion"].is_boolean())
                problem(where, "\"worldChampion\" must be true or false");

            const QString fullName = text(e, "fullName");
            // The full name must be non-empty and already trimmed, because winnerName is compared
            // against it exactly.
            if (fullName.trimmed().isEmpty() || fullName != fullName.trimmed())
                problem(where, "\"fullName\" is empty or has blanks at its ends");
            // A missing country reads as an empty text and fails the pattern, so "country" is in
            // effect required.
            if (!QRegularExpression("^[A-Z]{2}$").match(text(e, "country")).hasMatch())
                problem(where, "\"country\" is not a two-letter upper-case code");
            // Only when both years are integers; equal years pass, so only a death year strictly
            // earlier is reported.
            if (e.contains("birthYear") && e["birthYear"].is_number_integer() && e.contains("deathYear")
                && e["deathYear"].is_number_integer() && e["deathYear"].get<int>() < e["birthYear"].get<int>())
                problem(where, "\"deathYear\" is before \"birthYear\"");
            if (e.contains("peakRating") && e["peakRating"].is_number_integer()) {
                const int rating = e["peakRating"].get<int>();
                // The range is inclusive: 1000 and 3000 pass, 999 and 3001 do not.
                if (rating < 1000 || rating > 3000)
                    problem(where, "\"peakRating\" is out of range");
            }
            bool championTitle = false;
            if (e.contains("titles") && e["titles"].is_array()) {
                // Exact, case-sensitive comparison of each title; for example ["Grandmaster",
                // "World Champion"] sets the flag, and a "worldChampion" of false then disagrees.
                for (const json& t : e["titles"])
                    championTitle |= t == "World Champion" || t == "Women's World Champion";
            }
            if (e.contains("worldChampion") && e["worldChampion"].is_boolean()
                && e["worldChampion"].get<bool>() != championTitle)
                problem(where, "\"worldChampion\" disagrees with the champion title in \"titles\"");

            const QString id = text(e, "id");
            // Keyed by id; if an id appears twice the later entry's name replaces the earlier one.
            m_fullNames[id] = fullName;
            // Full names and aliases share one lower-cased index, so a runner-up may be written
            // with any A to Z capitalisation of either.
            m_nameIndex.insert(asciiLower(fullName.trimmed()));
            if (e.contains("aliases") && e["aliases"].is_array()) {
                for (const json& a : e["aliases"]) {
                    if (a.is_string())
                        m_nameIndex.insert(asciiLower(q(a.get<std::string>()).trimmed()));
                }
            }
        }
    }

    void checkTournamentFacts()
    {
        const json* doc = entries(kTournamentFacts);
        m_tournamentIds = collectIds(kTournamentFacts, doc);
        if (!doc)
            return;
        size_t index = 0;
        for (const json& e : *doc) {
            const QString where = label(kTournamentFacts, e, index++);
            if (!objectWithId(where, e))
                continue;
            onlyKeys(where, e,
                { "id", "name", "type", "year", "location", "format", "winnerId", "winnerName", "runnerUpName",
                    "participants", "wikipediaUrls", "aliases" });
            for (const char* key :
                { "name", "type", "location", "format", "winnerId", "winnerName", "runnerUpName", "participants" })
                textOrNull(where, e, key);
            integerOrNull(where, e, "year");
            listOfTexts(where, e, "aliases");
            articleTitles(where, e);

            // An absent or null name reads as empty, so "name" is in effect required even though
            // textOrNull accepts null.
            if (text(e, "name").trimmed().isEmpty())
                problem(where, "\"name\" is empty");
            if (!kTournamentTypes.contains(text(e, "type")))
                problem(where, "\"type\" is not one of " + kTournamentTypes.join(", "));
            // 1800 is the lowest year accepted; a missing or non-integer year gets the same
            // message.
            if (!e.contains("year") || !e["year"].is_number_integer() || e["year"].get<int>() < 1800)
                problem(where, "\"year\" is missing or implausible");
            const QString winnerId = text(e, "winnerId");
            // The winner is optional, but when given it must be a known player id, and
            // "winnerName" must then match that player's stored full name exactly, case included.
            if (!winnerId.isEmpty()) {
                if (!m_playerIds.count(winnerId))
                    problem(where, "\"winnerId\" \"" + winnerId + "\" names no player");
                else if (text(e, "winnerName") != m_fullNames[winnerId])
                    problem(where, "\"winnerName\" is not the full name of the winner");
            }
            // The runner-up is trimmed and lower-cased before the lookup, so " Some Name " matches
            // an entry whose full name or alias is "some name".
            const QString runnerUp = text(e, "runnerUpName").trimmed();
            if (!runnerUp.isEmpty() && !m_nameIndex.count(asciiLower(runnerUp)))
                problem(where, "\"runnerUpName\" \"" + runnerUp + "\" is neither a player's full name nor an alias");
        }
    }

    // Validates one translatable field: null or absent is fine, a blank text must be written as
    // null, and a real text must pass zq::kbSeemsUntranslated for the file's language.
    void shippedText(const QString& where, const json& entry, const char* key, const QString& lang)
    {
        textOrNull(where, entry, key);
        if (!entry.contains(key) || !entry[key].is_string())
            return;
        const QString value = q(entry[key].get<std::string>());
        if (value.trimmed().isEmpty())
            problem(where, QString("\"%1\" is an empty text (write null instead)").arg(key));
        else if (zq::kbSeemsUntranslated(value, lang))
            problem(where, QString("\"%1\" does not read as %2").arg(key, lang));
    }

    // Shared by player and tournament texts of one language. Each entry's id must appear in the
    // matching facts set, and only the given text keys, "id" and "tags" are allowed.
    void checkTexts(const QString& path, const QString& lang, const std::set<QString>& known, const QString& kind,
        const QStringList& textKeys)
    {
        const json* doc = entries(path);
        if (!doc)
            return;
        // Called only to report duplicate and malformed ids; the returned set is not needed here.
        collectIds(path, doc);
        size_t index = 0;
        for (const json& e : *doc) {
            const QString where = label(path, e, index++);
            if (!objectWithId(where, e))
                continue;
            QStringList allowed = textKeys;
            allowed << "id"
                    << "tags";
            onlyKeys(where, e, allowed);
            if (!known.count(text(e, "id")))
                problem(where, "the id names no " + kind);
            for (const QString& key : textKeys)
                shippedText(where, e, key.toUtf8().constData(), lang);
            listOfTexts(where, e, "tags");
        }
    }

    void checkPlayerTexts(const QString& lang)
    {
        checkTexts(playersFile(lang), lang, m_playerIds, "player", { "bio", "style", "contributions" });
    }

    void checkTournamentTexts(const QString& lang)
    {
        const QString path = tournamentsFile(lang);
        // The generic checks run first; the pass below then adds the line-count rule that only
        // tournament texts have.
        checkTexts(path, lang, m_tournamentIds, "tournament", { "summary", "notableFacts" });
        const json* doc = file(path);
        if (!doc || !doc->is_array())
            return;
        for (size_t index = 0; index < doc->size(); ++index) {
            const json& e = (*doc)[index];
            if (!e.is_object() || !e.contains("notableFacts") || !e["notableFacts"].is_string())
                continue;
            // Empty lines are dropped before counting, so "A\n\nB\nC" counts as 3 lines and
            // passes, while a single line such as "Un fait." fails.
            const QStringList lines = q(e["notableFacts"].get<std::string>()).split('\n', Qt::SkipEmptyParts);
            if (lines.size() < 3 || lines.size() > 5)
                problem(label(path, e, index), "\"notableFacts\" should hold 3 to 5 lines");
        }
    }

    // Unlike wikipediaUrls, a card's language map is required and must hold a non-empty text for
    // every language in kLanguages. Keys outside that list are reported too.
    void languageMap(const QString& where, const json& card, const char* key)
    {
        if (!card.contains(key) || !card[key].is_object()) {
            problem(where, QString("\"%1\" is not an object").arg(key));
            return;
        }
        for (const QString& lang : kLanguages) {
            const std::string l = lang.toStdString();
            if (!card[key].contains(l) || !card[key][l].is_string() || card[key][l].get<std::string>().empty()) {
                problem(where, QString("\"%1\" has no text for %2").arg(key, lang));
                continue;
            }
            // The language test only runs on a text that is present, so a missing language gives
            // one problem, not two.
            if (zq::kbSeemsUntranslated(q(card[key][l].get<std::string>()), lang))
                problem(where, QString("\"%1\" for %2 does not read as %2").arg(key, lang));
        }
        for (const auto& [lang, value] : card[key].items()) {
            if (!kLanguages.contains(q(lang)))
                problem(where, QString("\"%1\" names an unknown language \"%2\"").arg(key, q(lang)));
        }
    }

    // One routine serves highlights and arrows; squareKeys is {"square"} for a highlight and
    // {"from", "to"} for an arrow. An absent list is allowed.
    void annotations(const QString& where, const json& card, const char* key, const QStringList& squareKeys)
    {
        if (!card.contains(key))
            return;
        if (!card[key].is_array()) {
            problem(where, QString("\"%1\" is not an array").arg(key));
            return;
        }
        for (const json& a : card[key]) {
            if (!a.is_object()) {
                problem(where, QString("\"%1\" holds an item that is not an object").arg(key));
                continue;
            }
            QStringList allowed = squareKeys;
            allowed << "color";
            onlyKeys(where, a, allowed);
            for (const QString& s : squareKeys) {
                const std::string k = s.toStdString();
                // Each required square key is reported on its own, so an arrow missing both ends
                // gives two problems.
                if (!a.contains(k) || !realSquare(a[k]))
                    problem(where, QString("\"%1\" item has no real square in \"%2\"").arg(key, s));
            }
            if (!a.contains("color") || !a["color"].is_string() || !kColors.contains(q(a["color"].get<std::string>())))
                problem(where, QString("\"%1\" item has a colour other than %2").arg(key, kColors.join(", ")));
            // Two square keys mark an arrow; an arrow such as from "a1" to "a1" is reported.
            if (squareKeys.size() == 2 && a.contains("from") && a.contains("to") && a["from"] == a["to"])
                problem(where, "an arrow starts and ends on the same square");
        }
    }

    void checkCards()
    {
        const json* manifest = entries(kManifest);
        if (!manifest)
            return;
        // The manifest must list 5 or 6 categories; an out-of-range count is reported but checking
        // goes on.
        if (manifest->size() < 5 || manifest->size() > 6)
            problem(kManifest, "there should be 5 or 6 categories");
        std::set<QString> slugs;
        std::set<QString> cardIds;
        for (const json& entry : *manifest) {
            if (!entry.is_object()) {
                problem(kManifest, "entry is not an object");
                continue;
            }
            onlyKeys(kManifest, entry, { "slug", "name", "names", "sortOrder" });
            // The slug pattern matches the one loadContent uses, so every slug that passes here
            // had its card file attempted.
            if (!entry.contains("slug") || !entry["slug"].is_string()
                || !QRegularExpression("^[a-z0-9_]+$").match(q(entry["slug"].get<std::string>())).hasMatch()) {
                problem(kManifest, "\"slug\" is missing or not a plain lower-case name");
                // Without a usable slug there is no card file to check, so the rest of the entry
                // is skipped.
                continue;
            }
            const QString slug = q(entry["slug"].get<std::string>());
            const QString where = kManifest + " [" + slug + "]";
            if (!slugs.insert(slug).second)
                problem(where, "the slug appears twice");
            if (!entry.contains("name") || !entry["name"].is_string())
                problem(where, "\"name\" is missing or not a text");
            if (entry.contains("sortOrder") && !entry["sortOrder"].is_null() && !entry["sortOrder"].is_number())
                problem(where, "\"sortOrder\" is not a number");
            languageMap(where, entry, "names");

            const QString path = cardFile(slug);
            const json* cards = entries(path);
            // A null result with the file present means the top level was not an array, which
            // entries() already reported; only a truly absent file gets the "missing" message.
            if (!cards) {
                if (!file(path))
                    problem(path, "card file of the category is missing");
                continue;
            }
            // Both bounds are inclusive: 8 and 12 cards pass.
            if (cards->size() < 8 || cards->size() > 12)
                problem(path, "a category should hold 8 to 12 cards");
            size_t index = 0;
            for (const json& card : *cards) {
                const QString cardWhere = label(path, card, index++);
                if (!objectWithId(cardWhere, card))
                    continue;
                // Card ids must be unique across all categories, not just within one file, because
                // cardIds spans the whole manifest loop.
                if (!cardIds.insert(q(card["id"].get<std::string>())).second)
                    problem(cardWhere, "the card id appears twice");
                onlyKeys(
                    cardWhere, card, { "id", "fen", "highlights", "arrows", "orientation", "names", "descriptions" });
                if (!card.contains("fen") || !card["fen"].is_string() || !strictFen(q(card["fen"].get<std::string>())))
                    problem(cardWhere, "\"fen\" is missing or not a legal piece placement");
                annotations(cardWhere, card, "highlights", { "square" });
                annotations(cardWhere, card, "arrows", { "from", "to" });
                if (card.contains("orientation") && !card["orientation"].is_boolean())
                    problem(cardWhere, "\"orientation\" is not true or false");
                languageMap(cardWhere, card, "names");
                languageMap(cardWhere, card, "descriptions");
            }
        }
    }

    // Held by reference; the Content must outlive the Checker, which every caller ensures by
    // running the checker within one expression or scope.
    const Content& m_content;
    QStringList m_problems;
    std::set<QString> m_playerIds;
    std::set<QString> m_tournamentIds;
    // Maps player id to the stored full name, untrimmed, for the exact winnerName comparison.
    std::map<QString, QString> m_fullNames;
    std::set<QString> m_nameIndex;
};

// Stores the parsed document under its relative path. A read failure or a parse error becomes a
// load error and leaves no entry in files.
void loadFile(Content& content, const QString& root, const QString& path)
{
    QFile f(QDir(root).filePath(path));
    if (!f.open(QIODevice::ReadOnly)) {
        content.loadErrors << path + ": cannot be read";
        return;
    }
    const QByteArray bytes = f.readAll();
    try {
        // nlohmann throws on malformed input, so a broken file is recorded and the remaining files
        // still load.
        content.files[path] = json::parse(bytes.constData(), bytes.constData() + bytes.size());
    } catch (const json::exception& e) {
        content.loadErrors << path + ": not JSON: " + QString::fromUtf8(e.what());
    }
}

// Card files are only known from the manifest, so they are loaded after it. A missing or non-array
// manifest means no cards are loaded at all.
Content loadContent(const QString& root)
{
    Content content;
    for (const QString& path : { kPlayerFacts, kTournamentFacts, kManifest })
        loadFile(content, root, path);
    for (const QString& lang : kLanguages) {
        loadFile(content, root, playersFile(lang));
        loadFile(content, root, tournamentsFile(lang));
    }
    const auto manifest = content.files.find(kManifest);
    if (manifest != content.files.end() && manifest->second.is_array()) {
        for (const json& entry : manifest->second) {
            if (entry.is_object() && entry.contains("slug") && entry["slug"].is_string()) {
                const QString slug = q(entry["slug"].get<std::string>());
                // Slugs failing the pattern are not loaded; checkCards reports them from the
                // manifest itself.
                if (QRegularExpression("^[a-z0-9_]+$").match(slug).hasMatch())
                    loadFile(content, root, cardFile(slug));
            }
        }
    }
    return content;
}

// How many entries of each language file carry their texts; printed so writers see what is left.
void printCoverage(const Content& content)
{
    // Prints one line per language, for example "texts fr: players 12/15, tournaments 4/10". Files
    // that are missing or not arrays are left out of the line.
    for (const QString& lang : kLanguages) {
        QStringList parts;
        // The std::map orders the two paths, so the players file is listed before the tournaments
        // file.
        for (const auto& [path, keys] :
            std::map<QString, QStringList> { { playersFile(lang), { "bio", "style", "contributions" } },
                { tournamentsFile(lang), { "summary", "notableFacts" } } }) {
            const auto it = content.files.find(path);
            if (it == content.files.end() || !it->second.is_array())
                continue;
            int complete = 0;
            for (const json& e : it->second) {
                // An entry is complete only if it is an object and every listed key holds a
                // string; null or absent texts leave it incomplete.
                bool all = e.is_object();
                for (const QString& k : keys)
                    all = all && e.contains(k.toStdString()) && e[k.toStdString()].is_string();
                complete += all;
            }
            parts << QString("%1 %2/%3").arg(QFileInfo(path).baseName()).arg(complete).arg(it->second.size());
        }
        std::printf("texts %s: %s\n", qPrintable(lang), qPrintable(parts.join(", ")));
    }
}

// --- self test ------------------------------------------------------------------------------------------

int g_failures = 0;

// Records a failure instead of stopping, so one run reports every failing row on stderr.
void expect(bool ok, const QString& row)
{
    if (!ok) {
        std::fprintf(stderr, "FAILED: %s\n", qPrintable(row));
        ++g_failures;
    }
}

// Checks fixed cases of zq::kbSeemsUntranslated, zq::kbShowSection and strictFen against their
// expected results, independent of the shipped content.
void selfTestRules()
{
    struct Row {
        const char* name;
        QString text;
        QString lang;
        bool untranslated;
    };
    const Row rows[] = {
        { "french is never untranslated", "Le meilleur joueur d'échecs du monde", "fr", false },
        { "two markers in english", "He won the championnat with a great jeu ", "en", true },
        { "du and echecs in english", "A game du siècle in the world of échecs", "en", true },
        { "one marker only", "He played the ouverture well", "en", false },
        { "a marker counts once", "Louis du Pont and Marie du Bois", "de", false },
        { "markers ignore case", "JOUEUR D'ÉCHECS", "it", true },
        { "russian without cyrillic", "A Russian grandmaster", "ru", true },
        { "russian with cyrillic", "Гроссмейстер from Moscow", "ru", false },
        { "markers need their blanks", "durable desktop", "es", false },
    };
    // Each row is compared both ways, so a text wrongly flagged and a text wrongly passed both
    // count as failures.
    for (const Row& r : rows)
        expect(zq::kbSeemsUntranslated(r.text, r.lang) == r.untranslated, QString("untranslated: ") + r.name);

    expect(!zq::kbShowSection(std::nullopt, "en"), "show: absent text");
    expect(!zq::kbShowSection(QString(), "fr"), "show: empty text");
    expect(zq::kbShowSection(QString("Any text"), "fr"), "show: french text in french");
    expect(!zq::kbShowSection(QString("English only"), "ru"), "show: latin text in russian");

    struct FenRow {
        const char* name;
        QString fen;
        bool ok;
    };
    // Several rows aim at a single rule each: an unknown letter, a bad side to move, a missing
    // king or a pawn on an outer rank.
    const FenRow fens[] = {
        { "start position", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", true },
        { "placement only", "4k3/8/8/8/8/8/8/4K3", true },
        { "seven ranks", "4k3/8/8/8/8/8/4K3", false },
        { "nine squares", "4k4/8/8/8/8/8/8/4K3", false },
        { "two digits in a row", "44k3/8/8/8/8/8/8/4K3", false },
        { "no black king", "8/8/8/8/8/8/8/4K3", false },
        { "two white kings", "4k3/8/8/8/8/8/8/3KK3", false },
        { "pawn on the last rank", "P3k3/8/8/8/8/8/8/4K3", false },
        { "unknown letter", "4k3/8/8/8/8/8/8/4X2K", false },
        { "bad side to move", "4k3/8/8/8/8/8/8/4K3 x", false },
    };
    for (const FenRow& r : fens)
        expect(strictFen(r.fen) == r.ok, QString("fen: ") + r.name);
}

// Each row plants one fault in the real content and expects the checker to name it.
void selfTestPlantedFaults(const Content& original)
{
    // Each fault is planted into the first entry, so every target file needs at least one entry;
    // at() throws on an empty array.
    const auto firstOf = [](json& doc) -> json& { return doc.at(0); };
    struct Row {
        const char* name;
        QString file;
        std::function<void(json&)> plant;
        QString expected;
    };
    const Row rows[] = {
        { "birth year in quotes", kPlayerFacts, [&](json& d) { firstOf(d)["birthYear"] = "1836"; }, "\"birthYear\"" },
        { "birth year with a fraction", kPlayerFacts, [&](json& d) { firstOf(d)["birthYear"] = 1836.5; },
            "\"birthYear\"" },
        { "champion flag as text", kPlayerFacts, [&](json& d) { firstOf(d)["worldChampion"] = "true"; },
            "\"worldChampion\"" },
        { "misspelt key", kPlayerFacts, [&](json& d) { firstOf(d)["birthyear"] = 1836; }, "unknown key" },
        { "id that is a number", kPlayerFacts, [&](json& d) { firstOf(d)["id"] = 7; }, "\"id\"" },
        { "top level object", kTournamentFacts, [&](json& d) { d = json::object(); }, "not an array" },
        { "unknown winner", kTournamentFacts, [&](json& d) { firstOf(d)["winnerId"] = "nobody_at_all"; },
            "names no player" },
        { "runner-up without a player", kTournamentFacts,
            [&](json& d) { firstOf(d)["runnerUpName"] = "Nobody At All"; }, "\"runnerUpName\"" },
        { "translation of no player", playersFile("en"), [&](json& d) { firstOf(d)["id"] = "nobody_at_all"; },
            "names no player" },
        { "french text in english", playersFile("en"),
            [&](json& d) { firstOf(d)["bio"] = "Un joueur d'échecs très connu."; }, "does not read as en" },
        { "latin text in russian", tournamentsFile("ru"), [&](json& d) { firstOf(d)["summary"] = "A famous match."; },
            "does not read as ru" },
        { "bio as a number", playersFile("fr"), [&](json& d) { firstOf(d)["bio"] = 3; }, "\"bio\"" },
        { "too few notable facts", tournamentsFile("fr"), [&](json& d) { firstOf(d)["notableFacts"] = "Un fait."; },
            "3 to 5 lines" },
        { "card with seven ranks", cardFile("checkmate_patterns"),
            [&](json& d) { firstOf(d)["fen"] = "8/8/8/8/8/8/k6K w - - 0 1"; }, "\"fen\"" },
        { "square off the board", cardFile("checkmate_patterns"),
            [&](json& d) { firstOf(d)["highlights"] = json::parse(R"([{"square":"i9","color":"red"}])"); },
            "real square" },
        { "unknown colour", cardFile("checkmate_patterns"),
            [&](json& d) { firstOf(d)["arrows"] = json::parse(R"([{"from":"a1","to":"a2","color":"purple"}])"); },
            "colour" },
        { "missing language", cardFile("checkmate_patterns"), [&](json& d) { firstOf(d)["names"].erase("pt"); },
            "no text for pt" },
    };

    // The unmodified content must give no problems at all, otherwise the planted rows below could
    // pass on problems that were already there.
    expect(Checker(original).run().isEmpty(), "the shipped content itself is clean");
    for (const Row& r : rows) {
        // Each row works on its own copy of the content, so one planted fault never leaks into the
        // next row.
        Content planted = original;
        const auto it = planted.files.find(r.file);
        // A target file absent from the loaded content, such as a card category not in the
        // manifest, counts as a failed row.
        if (it == planted.files.end()) {
            expect(false, QString("planted: ") + r.name + " (file missing)");
            continue;
        }
        r.plant(it->second);
        const QStringList problems = Checker(planted).run();
        // A row passes when some problem line names both the planted file and the expected phrase.
        // For tournament-fact rows, the phrase alone in any line is enough.
        const bool named = !problems.filter(r.file).filter(r.expected).isEmpty()
            || (r.file == kTournamentFacts && !problems.filter(r.expected).isEmpty());
        expect(named, QString("planted: ") + r.name + " -> " + problems.join(" | "));
    }

    // Simulates an unreadable file by removing it and adding the load error loadFile would have
    // produced; the checker must pass that error through.
    Content missing = original;
    missing.files.erase(tournamentsFile("de"));
    missing.loadErrors << tournamentsFile("de") + ": cannot be read";
    expect(!Checker(missing).run().filter("cannot be read").isEmpty(), "planted: missing file");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    // "--self-test" is recognised only as the first argument; exactly one assets folder must
    // follow either way, otherwise the usage message is printed and the exit code is 2.
    const bool selfTest = !args.isEmpty() && args.first() == "--self-test";
    const QStringList rest = selfTest ? args.mid(1) : args;
    if (rest.size() != 1) {
        std::fprintf(stderr, "usage: check_content [--self-test] <assets-folder>\n");
        return 2;
    }
    const Content content = loadContent(rest.first());
    // The self test reuses the content loaded from the given folder, since the planted-fault rows
    // start from the real files.
    if (selfTest) {
        selfTestRules();
        selfTestPlantedFaults(content);
        std::printf(g_failures ? "self test: %d failure(s)\n" : "self test: passed\n", g_failures);
        return g_failures ? 1 : 0;
    }
    const QStringList problems = Checker(content).run();
    // Problems go to stderr, while the coverage lines and the count go to stdout, so the two can
    // be captured separately.
    for (const QString& p : problems)
        std::fprintf(stderr, "%s\n", qPrintable(p));
    printCoverage(content);
    std::printf("%d problem(s)\n", int(problems.size()));
    return problems.isEmpty() ? 0 : 1;
}
