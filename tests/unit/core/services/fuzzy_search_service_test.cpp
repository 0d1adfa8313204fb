/*
 * Tests FuzzySearchService. normalize lower-cases text, trims Unicode blanks at both ends and
 * folds letters through an 80-entry table. damerauLevenshtein counts optimal string alignment
 * edits over UTF-16 units, and similarity derives a 0-to-1 score from that count. rankResults
 * scores alias candidates against a query, drops those under 0.5 and sorts the rest. The file also
 * tests ScoredResultList::dedupByBestScore and leadingUnits. Most checks are table-driven, with
 * row names streamed into failure messages.
 */
#include "core/models/scored_result_list.h"
#include "core/services/fuzzy_search_service.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <QHash>

#include <ostream>

namespace zq {
// Defined in zq so googletest finds it by argument-dependent lookup and prints failed ScoredResult
// comparisons as id:score.
void PrintTo(const ScoredResult& r, std::ostream* os) { *os << r.entityId.toStdString() << ':' << r.score; }
}

namespace {

using zq::AliasCandidate;
using zq::FuzzySearchService;
using zq::ScoredResult;
using zq::ScoredResultList;

// The literals in this file are UTF-8 bytes, so they are decoded explicitly.
QString u8(const char* s) { return QString::fromUtf8(s); }

// Dropped hard and soft signs can leave blanks at an end, and those are trimmed afterwards. Inner
// blanks are not collapsed, punctuation stays, and a letter outside the table passes through
// unchanged.
TEST(FuzzyNormalize, Examples)
{
    struct Row {
        const char* name;
        const char* input;
        const char* expected;
    } rows[] = {
        { "umlaut", "Zöllner", "zollner" },
        { "sharp s", "Straße", "strasse" },
        { "capital ae", "Æsir", "aesir" },
        { "accented capital", "ÉLAN", "elan" },
        { "cyrillic capitals", "ЩАРПОВА", "shcharpova" },
        { "cyrillic yo and dropped signs", "Ёлкин Подъём Соль", "elkin podem sol" },
        { "only hard sign", "Ъ", "" },
        { "dropped sign leaves an end blank", "Ъ Mira ь", "mira" },
        { "no entry for s comma below", "ș", "ș" },
        { "blanks at both ends", " \t Mira Tolvek \n", "mira tolvek" },
        { "inner blanks kept", "Mira  Tolvek", "mira  tolvek" },
        { "unicode blank trimmed", "\xC2\xA0mira\xE2\x80\x83", "mira" },
        { "punctuation kept", "Tolvek, Mira", "tolvek, mira" },
        { "lower case beyond the BMP", "\xF0\x90\x90\x80", "\xF0\x90\x90\xA8" },
        { "empty", "", "" },
    };
    for (const auto& r : rows)
        EXPECT_EQ(FuzzySearchService::normalize(u8(r.input)), u8(r.expected)) << r.name;
}

// Every BMP unit that lower-casing leaves alone folds exactly as the table says, and only the 80 table
// entries change: a typo or an extra case in the table fails here.
TEST(FuzzyNormalize, FoldingTableIsExactlyTheEightyEntries)
{
    const struct {
        const char* replacement;
        const char* characters;
    } table[] = {
        { "a", "àáâãäå" },
        { "ae", "æ" },
        { "c", "çćč" },
        { "e", "èéêëě" },
        { "i", "ìíîï" },
        { "d", "ðđ" },
        { "n", "ñńň" },
        { "o", "òóôõöø" },
        { "u", "ùúûüů" },
        { "y", "ýÿ" },
        { "z", "žźż" },
        { "ss", "ß" },
        { "l", "ł" },
        { "r", "ř" },
        { "s", "šś" },
        { "t", "ťţ" },
        { "a", "а" },
        { "b", "б" },
        { "v", "в" },
        { "g", "г" },
        { "d", "д" },
        { "e", "её" },
        { "zh", "ж" },
        { "z", "з" },
        { "i", "и" },
        { "y", "йы" },
        { "k", "к" },
        { "l", "л" },
        { "m", "м" },
        { "n", "н" },
        { "o", "о" },
        { "p", "п" },
        { "r", "р" },
        { "s", "с" },
        { "t", "т" },
        { "u", "у" },
        { "f", "ф" },
        { "kh", "х" },
        { "ts", "ц" },
        { "ch", "ч" },
        { "sh", "ш" },
        { "shch", "щ" },
        { "", "ъь" },
        { "e", "э" },
        { "yu", "ю" },
        { "ya", "я" },
    };
    // Maps each table character, one UTF-16 unit apiece, to its replacement.
    QHash<char16_t, QString> expected;
    for (const auto& row : table) {
        for (const QChar c : u8(row.characters))
            expected.insert(c.unicode(), QString::fromLatin1(row.replacement));
    }
    // Guards the table itself: 80 distinct units, with no character listed twice.
    ASSERT_EQ(expected.size(), 80);

    int folded = 0;
    // Scans every BMP unit. It skips surrogates and blanks, which are trimmed away, and units that
    // lower-casing changes, whose output depends on that earlier step.
    for (char32_t u = 0; u <= 0xFFFF; ++u) {
        const QChar c { char16_t(u) };
        if (c.isSurrogate() || c.isSpace())
            continue;
        const QString text(c);
        if (text.toLower() != text)
            continue;
        // A unit missing from the table must come back unchanged.
        const QString want = expected.value(char16_t(u), text);
        ASSERT_EQ(FuzzySearchService::normalize(text), want) << "U+" << QString::number(u, 16).toStdString();
        if (want != text)
            ++folded;
    }
    EXPECT_EQ(folded, 80);
}

// Optimal string alignment counts an adjacent swap as one edit but never edits a substring twice.
// So "ca" to "abc" costs 3, and "ab"/"ba" costs 1. Each pair is checked both ways, and case counts
// as an edit.
TEST(FuzzyDistance, OptimalStringAlignment)
{
    struct Row {
        const char* a;
        const char* b;
        int distance;
    } rows[] = {
        { "ab", "ba", 1 },
        { "ca", "abc", 3 },
        { "", "abc", 3 },
        { "abc", "", 3 },
        { "", "", 0 },
        { "same", "same", 0 },
        { "abcd", "acbd", 1 },
        { "kitten", "sitting", 3 },
        { "abxd", "abcdefgh", 5 },
        { "tak", "tall", 2 },
        { "tolvek", "tolvec", 1 },
        { "Tolvek", "tolvek", 1 },
    };
    for (const auto& r : rows) {
        EXPECT_EQ(FuzzySearchService::damerauLevenshtein(u8(r.a), u8(r.b)), r.distance) << r.a << " / " << r.b;
        EXPECT_EQ(FuzzySearchService::damerauLevenshtein(u8(r.b), u8(r.a)), r.distance) << r.b << " / " << r.a;
    }
}

TEST(FuzzyDistance, CountsUtf16Units)
{
    // One astral character is two units: replacing it by one BMP letter costs a substitution and a deletion.
    EXPECT_EQ(FuzzySearchService::damerauLevenshtein(u8("a😀"), u8("ab")), 2);
    // Similarity is 1 − distance / longer length. The emoji is 2 units against 1, with distance 2,
    // so 1 − 2/2 = 0.
    EXPECT_DOUBLE_EQ(FuzzySearchService::similarity(u8("😀"), u8("a")), 0.0);
}

TEST(FuzzySimilarity, Values)
{
    struct Row {
        const char* a;
        const char* b;
        double similarity;
    } rows[] = {
        { "", "", 1.0 },
        { "a", "", 0.0 },
        { "", "b", 0.0 },
        { "abc", "abc", 1.0 },
        { "abxd", "abcdefgh", 0.375 },
        { "tak", "tall", 0.5 },
        { "tolvek", "tolvec", 1.0 - 1.0 / 6.0 },
        { "karlsen", "karpov", 1.0 - 4.0 / 7.0 },
    };
    for (const auto& r : rows)
        EXPECT_DOUBLE_EQ(FuzzySearchService::similarity(u8(r.a), u8(r.b)), r.similarity) << r.a << " / " << r.b;
}

// Scores seen through the ranking of one candidate; kNone means the candidate is dropped (below 0.5).
constexpr double kNone = -1.0;

// Exact, prefix and contained matches score 1.0, 0.95 and 0.85 after normalising both sides.
// Otherwise similarity applies, reduced when the shorter/longer length ratio is under 0.75. For
// "abxd", 0.375 × 4/8 = 0.1875, while 3/4 for "tak" leaves 0.5. A query word is also matched
// against single alias words. Multi-word queries average each word's best score: "ra tol" gets
// 0.85 and 0.9 and averages 0.875, while a missing word counts 0.
TEST(FuzzyRank, ScoresOfOneCandidate)
{
    struct Row {
        const char* name;
        const char* query;
        const char* alias;
        double score;
    } rows[] = {
        { "exact", "tolvek", "Tolvek", 1.0 },
        { "exact after folding", "zollner", "  Zöllner ", 1.0 },
        { "prefix", "mira", "Mira Tolvek", 0.95 },
        { "contained", "tolv", "mira tolvek", 0.85 },
        { "one substitution", "tolvek", "Mira Tolvec", 1.0 - 1.0 / 6.0 },
        { "exactly the threshold, ratio 0.75 not reduced", "tak", "Tall", 0.5 },
        { "just under the threshold (1 - 4/7) is dropped", "karlsen", "Karpov", kNone },
        { "ratio below 0.75 reduces below the threshold", "abcx", "abcyzz", kNone },
        { "length adjusted 0.1875", "abxd", "abcdefgh", kNone },
        { "nothing alike", "zzz", "Mira Tolvek", kNone },
        { "two words, equal and prefix", "mira tolvek", "Tolvek, Mira", 0.95 },
        { "two words, one missing", "mira tolvek", "Mira", 0.5 },
        { "two words, both equal", "Mira Tolvek", "mira tolvek", 1.0 },
        { "two words, prefix scores 0.9", "mira tolv", "Mira Tolvek", 0.95 },
        { "two words, containment floor 0.85", "ra tol", "Mira Tolvek", (0.85 + 0.9) / 2 },
        { "two words, similarity", "mira tolvec", "Mira Tolvek", (1.0 + 1.0 - 1.0 / 6.0) / 2 },
        { "three words", "a b c", "a b", 2.0 / 3.0 },
        { "raw query keeps wildcards", "tolv%", "Mira Tolvek", 1.0 - 2.0 / 6.0 },
        { "alias normalising to nothing", "mira", "ъь", kNone },
    };
    const FuzzySearchService fuzzy;
    for (const auto& r : rows) {
        const QList<ScoredResult> got = fuzzy.rankResults(u8(r.query), { { QStringLiteral("p1"), u8(r.alias) } });
        if (r.score == kNone) {
            EXPECT_TRUE(got.isEmpty()) << r.name << ": scored " << (got.isEmpty() ? 0.0 : got.first().score);
            continue;
        }
        ASSERT_EQ(got.size(), 1) << r.name;
        EXPECT_EQ(got.first().entityId, QStringLiteral("p1")) << r.name;
        EXPECT_DOUBLE_EQ(got.first().score, r.score) << r.name;
    }
}

// A query that normalises to nothing yields no results, even against an empty alias.
TEST(FuzzyRank, EmptyNormalisedQueryGivesNothing)
{
    const FuzzySearchService fuzzy;
    const QList<AliasCandidate> candidates { { "p1", "Mira" }, { "p2", "ъ" }, { "p3", "" } };
    for (const char* q : { "", "   ", "ъ", " Ъь \t" })
        EXPECT_TRUE(fuzzy.rankResults(u8(q), candidates).isEmpty()) << '"' << q << '"';
}

// Results sort by descending score, with ties kept in input order (p1's 0.85 before p6's). Each
// alias gives its own entry, so p1 appears twice. The empty alias yields none. Dedup then keeps
// p1's first, best entry.
TEST(FuzzyRank, SortsHighestFirstAndKeepsEveryAlias)
{
    const FuzzySearchService fuzzy;
    const QList<AliasCandidate> candidates {
        { "p1", "Mira Tolvec" }, // 5/6
        { "p2", "Tolvek" }, // 1.0
        { "p1", "M. Tolvek" }, // 0.85
        { "p3", "Zed" }, // dropped
        { "p4", "Tolvekova" }, // 0.95
        { "p5", "" }, // skipped
        { "p6", "A. Tolvek" }, // 0.85, after p1's equal score
    };
    const QList<ScoredResult> ranked = fuzzy.rankResults(QStringLiteral("tolvek"), candidates);
    const QList<ScoredResult> expected {
        { "p2", 1.0 },
        { "p4", 0.95 },
        { "p1", 0.85 },
        { "p6", 0.85 },
        { "p1", 1.0 - 1.0 / 6.0 },
    };
    EXPECT_EQ(ranked, expected);

    const QList<ScoredResult> deduped = ScoredResultList::dedupByBestScore(ranked);
    const QList<ScoredResult> expectedDeduped { { "p2", 1.0 }, { "p4", 0.95 }, { "p1", 0.85 }, { "p6", 0.85 } };
    EXPECT_EQ(deduped, expectedDeduped);
}

// Each entity stays at its first position and takes its highest score without re-sorting, so a
// raised score can tie ahead of a later entity.
TEST(ScoredResultList, DedupByBestScore)
{
    struct Row {
        const char* name;
        QList<ScoredResult> input;
        QList<ScoredResult> expected;
    } rows[] = {
        { "best of one entity wins", { { "A", 0.85 }, { "B", 0.9 }, { "A", 0.95 } }, { { "A", 0.95 }, { "B", 0.9 } } },
        { "equal scores give one", { { "A", 0.7 }, { "A", 0.7 } }, { { "A", 0.7 } } },
        { "a later lower score is ignored", { { "A", 0.9 }, { "A", 0.6 }, { "B", 0.8 } },
            { { "A", 0.9 }, { "B", 0.8 } } },
        // A's raised score stays at A's first place, so it ties ahead of B.
        { "raised score keeps the first place", { { "A", 0.5 }, { "B", 0.7 }, { "A", 0.7 } },
            { { "A", 0.7 }, { "B", 0.7 } } },
        { "empty", {}, {} },
    };
    for (const auto& r : rows)
        EXPECT_EQ(ScoredResultList::dedupByBestScore(r.input), r.expected) << r.name;
}

// leadingUnits(text, 2) takes the first 2 UTF-16 units and takes one more unit when the cut would
// split a surrogate pair, so "a😀b" keeps 3 units. A high surrogate with no pair after it is cut
// like any other unit.
TEST(FuzzyLeadingUnits, NeverSplitsASurrogatePair)
{
    struct Row {
        const char* name;
        QString text;
        QString expected;
    } rows[] = {
        { "longer", u8("mira"), u8("mi") },
        { "exact length", u8("mi"), u8("mi") },
        { "shorter", u8("m"), u8("m") },
        { "empty", u8(""), u8("") },
        { "pair first fills two units", u8("😀ab"), u8("😀") },
        { "pair across the cut is kept whole", u8("a😀b"), u8("a😀") },
        { "lone high surrogate is cut as is", QString::fromUtf16(u"a\xD83Dx"), QString::fromUtf16(u"a\xD83D") },
    };
    for (const auto& r : rows)
        EXPECT_EQ(FuzzySearchService::leadingUnits(r.text, 2), r.expected) << r.name;
}

} // namespace
