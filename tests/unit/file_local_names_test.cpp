// The libraries and test areas compile as unity batches: two sources of one of them that define the same
// file-local name (in an anonymous namespace, or `static` at namespace scope) compile only as long as no batch
// holds both.
#include "source_scan.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

namespace {

/// The name one declaration at namespace scope introduces (`head` is its text up to the `;` or `{` that
/// ends it), or "" when it introduces none. An alias's name comes with the type it names in `aliased`.
QString declaredName(QString head, QString* aliased)
{
    static const QRegularExpression templateHead(QStringLiteral("^template\\s*<([^<>]|<[^<>]*>)*>\\s*"));
    static const QRegularExpression typeHead(
        QStringLiteral("^(struct|class|union|enum(\\s+(class|struct))?)\\s+([A-Za-z_]\\w*)"));
    static const QRegularExpression alias(QStringLiteral("^using\\s+([A-Za-z_]\\w*)\\s*="));
    static const QRegularExpression lastIdentifier(
        QStringLiteral("(^|[^:\\w])([A-Za-z_]\\w*)\\s*(\\[[^\\]]*\\]\\s*)*$"));
    static const QStringList notDeclarations { "namespace", "extern", "friend", "static_assert", "enum", "struct",
        "class", "union" };
    // GoogleTest's macros define a class, or a generator function, named after their first arguments.
    static const QRegularExpression testMacro(
        QStringLiteral("^(TEST|TEST_F|TEST_P|TYPED_TEST)\\s*\\(\\s*(\\w+)\\s*,\\s*(\\w+)\\s*\\)$"));
    static const QRegularExpression instantiation(
        QStringLiteral("^INSTANTIATE_TEST_SUITE_P\\s*\\(\\s*(\\w+)\\s*,\\s*(\\w+)\\s*,"));
    static const QRegularExpression otherMacro(QStringLiteral("^[A-Z][A-Z0-9_]*\\s*\\("));
    head = head.simplified();
    head.remove(templateHead);
    if (const auto m = testMacro.match(head); m.hasMatch())
        return m.captured(2) + QLatin1Char('_') + m.captured(3) + QStringLiteral("_Test");
    if (const auto m = instantiation.match(head); m.hasMatch())
        return QStringLiteral("gtest_") + m.captured(1) + m.captured(2) + QStringLiteral("_EvalGenerator_");
    if (otherMacro.match(head).hasMatch())
        return {}; // what a macro defines is its own
    if (const auto m = alias.match(head); m.hasMatch()) {
        *aliased = head.mid(m.capturedEnd());
        return m.captured(1);
    }
    if (head.startsWith(QLatin1String("using ")))
        return {};
    if (head.contains(QLatin1String("operator")) || head.contains(QLatin1String("PrintTo(")))
        return {}; // overloads of one operator, or of GoogleTest's printer, for different types live side by side
    if (const auto type = typeHead.match(head); type.hasMatch())
        return type.captured(4);
    const qsizetype paren = head.indexOf(QLatin1Char('('));
    const qsizetype assign = head.indexOf(QLatin1Char('='));
    QString before = head;
    if (assign >= 0 && (paren < 0 || assign < paren))
        before = head.left(assign);
    else if (paren >= 0)
        before = head.left(paren);
    // A qualified name (`Foo::run`) defines a member, not a new name.
    const QString name = lastIdentifier.match(before.trimmed()).captured(2);
    return notDeclarations.contains(name) ? QString() : name;
}

/// The file-local names a source defines: at the top level of an anonymous namespace, or declared `static`
/// outside any class or function. Each maps to the type it names when it is an alias, else to "".
QMap<QString, QString> fileLocalNames(const QString& source)
{
    static const QRegularExpression specifiers(
        QStringLiteral("^((static|inline|constexpr|constinit|const|thread_local)\\s+)+"));
    QMap<QString, QString> names;
    for (const zq::test::DeclarationHead& declaration : zq::test::declarationHeads(zq::test::codeOnly(source))) {
        if (!declaration.atNamespaceScope)
            continue;
        const QString& head = declaration.text;
        bool isStatic = false;
        if (const auto m = specifiers.match(head); m.hasMatch())
            isStatic = m.captured(0).contains(QLatin1String("static"));
        if (head.startsWith(QLatin1String("template")) && head.contains(QLatin1String("> static ")))
            isStatic = true;
        if (!isStatic && !declaration.namespaces.contains(QString()))
            continue;
        QString aliased;
        if (const QString name = declaredName(head, &aliased); !name.isEmpty())
            names.insert(name, aliased);
    }
    return names;
}

/// The builds a source is compiled in: CMake leaves out the other system's folders below src/ (win32/ or
/// x11/ and posix/) and the other system's test files (`_windows_test.cpp`, or `x11_*` and `_linux_test.cpp`).
enum System { Linux = 1, Windows = 2, BothSystems = Linux | Windows };

struct NamedSource {
    QString path;
    QString text;
    int systems = BothSystems;
};

/// name -> the sources that define it, for every file-local name that two sources of one build define. Two
/// aliases of one type are no clash (C++ lets an alias be declared again for the same type), nor are two
/// sources that no build holds together (a posix/ source and its win32/ twin).
QMap<QString, QStringList> clashingNames(const QList<NamedSource>& sources)
{
    struct Definition {
        const NamedSource* source;
        QString aliased;
    };
    QMap<QString, QList<Definition>> definitions;
    for (const auto& source : sources) {
        const auto names = fileLocalNames(source.text);
        for (auto it = names.cbegin(); it != names.cend(); ++it)
            definitions[it.key()].append({ &source, it.value() });
    }
    QMap<QString, QStringList> clashes;
    for (auto it = definitions.cbegin(); it != definitions.cend(); ++it) {
        const QList<Definition>& all = it.value();
        QStringList paths;
        for (qsizetype a = 0; a < all.size(); ++a) {
            for (qsizetype b = a + 1; b < all.size(); ++b) {
                const bool together = all[a].source->systems & all[b].source->systems;
                const bool sameAlias = !all[a].aliased.isEmpty() && all[a].aliased == all[b].aliased;
                if (!together || sameAlias)
                    continue;
                for (const Definition* d : { &all[a], &all[b] }) {
                    if (!paths.contains(d->source->path))
                        paths.append(d->source->path);
                }
            }
        }
        if (!paths.isEmpty())
            clashes.insert(it.key(), paths);
    }
    return clashes;
}

int systemsOf(const QRegularExpression& linuxOnly, const QRegularExpression& windowsOnly, const QString& path)
{
    if (linuxOnly.match(path).hasMatch())
        return Linux;
    return windowsOnly.match(path).hasMatch() ? Windows : BothSystems;
}

/// The sources one target compiles in batches, by their paths below the tree's root.
struct BatchSet {
    QString target;
    QList<NamedSource> sources;
};

/// What this test reads: the libraries built in batches (the platform layer is not: its X11 headers' macros),
/// by the folders CMakeLists.txt gives them, and the unit and widget test areas as tests/CMakeLists.txt forms
/// them (the first folder below the label; the files right under it make `<label>_tests`).
QList<BatchSet> batchSets()
{
    const QString root = QStringLiteral(ZQ_SOURCE_DIR "/");
    static const QRegularExpression linuxFolder(QStringLiteral("(^|/)(x11|posix)/"));
    static const QRegularExpression windowsFolder(QStringLiteral("(^|/)win32/"));
    const struct {
        const char* target;
        QStringList folders;
        QString excluded; // a folder below them that belongs to another library
    } libraries[] = {
        { "zelqorin_core", { "src/core/" }, {} },
        { "zelqorin_ui", { "src/app/", "src/features/", "src/overlay/", "src/shared/", "src/multi_window/" },
            QStringLiteral("src/shared/services/platform/") },
    };
    QList<BatchSet> sets;
    for (const auto& library : libraries) {
        BatchSet set { QString::fromLatin1(library.target), {} };
        for (const QString& folder : library.folders) {
            for (const auto& source : zq::test::sourcesBelow(root, folder)) {
                if (library.excluded.isEmpty() || !source.path.startsWith(library.excluded))
                    set.sources.append(
                        { source.path, source.text, systemsOf(linuxFolder, windowsFolder, source.path) });
            }
        }
        sets.append(set);
    }
    static const QRegularExpression linuxTest(QStringLiteral("(/x11_[^/]*|_linux_test\\.cpp)$"));
    static const QRegularExpression windowsTest(QStringLiteral("_windows_test\\.cpp$"));
    for (const QString& label : { QStringLiteral("unit"), QStringLiteral("widget") }) {
        QMap<QString, BatchSet> areas;
        const QString folder = QStringLiteral("tests/") + label + QLatin1Char('/');
        for (const auto& source : zq::test::sourcesBelow(root, folder)) {
            // A test area compiles its *_test.cpp files, and the headers among them with them.
            if (!source.path.endsWith(QLatin1String("_test.cpp")) && !source.path.endsWith(QLatin1String(".h")))
                continue;
            const QString relative = source.path.mid(folder.size());
            const QString area = relative.contains(QLatin1Char('/'))
                ? label + QLatin1Char('_') + relative.section(QLatin1Char('/'), 0, 0) + QStringLiteral("_tests")
                : label + QStringLiteral("_tests");
            areas[area].target = area;
            areas[area].sources.append({ source.path, source.text, systemsOf(linuxTest, windowsTest, source.path) });
        }
        sets.append(areas.values());
    }
    return sets;
}

TEST(FileLocalNames, TheScannerFindsEachKindOfDefinition)
{
    const struct {
        const char* name;
        const char* source;
        QStringList expected;
    } rows[] = {
        { "anonymous function",
            "namespace zq {\nnamespace {\n    QString fromUtf8(const std::string& t) { return {}; "
            "}\n}\n}\n",
            { "fromUtf8" } },
        { "static function", "static void logError(const QString& a, const QString& b)\n{\n}\n", { "logError" } },
        { "constants and types",
            "namespace {\n    const QString kTag = QStringLiteral(\"}\");\n    constexpr int limit = 4;\n    struct "
            "Row : Base {\n        int x;\n    };\n    enum class Mode { A, B };\n    using Names = "
            "QStringList;\n    const Row rows[] = { { 1 }, { 2 } };\n    QLabel* iconLabel(QWidget* parent);\n}\n",
            { "kTag", "limit", "Row", "Mode", "Names", "rows", "iconLabel" } },
        { "template function", "namespace {\n    template <typename T> T clampTo(T v) { return v; }\n}\n",
            { "clampTo" } },
        { "braced constant and lambda",
            "namespace {\n    const QList<int> defaults { 1, 2 };\n    const auto twice = [](int x) { return 2 * x; "
            "};\n}\n",
            { "defaults", "twice" } },
        { "members, locals, operators and assertions are not",
            "namespace zq {\nclass Foo {\n    static int count();\n    int helper(int);\n};\nint Foo::helper(int "
            "x)\n{\n    static int calls = 0;\n    return x;\n}\nnamespace {\n    bool operator==(const A&, const "
            "A&);\n    static_assert(sizeof(int) == 4);\n    void Bar::run() { }\n    using namespace std;\n    void "
            "PrintTo(const Row& row, std::ostream* os) { }\n}\n}\n",
            {} },
        { "named namespace", "namespace zq::ui {\nQString shared(const QString& s) { return s; }\n}\n", {} },
        { "comments, literals and directives",
            "// static void fake();\n/* namespace { int hidden; } */\nconst char* t = \"namespace { int quoted; "
            "}\";\nconst char* r = R\"x(namespace { int raw; })x\";\nconst char c = '{';\n#define OPEN namespace "
            "{\nint n = 1'000;\n",
            {} },
        { "nested in anonymous", "namespace {\nnamespace detail {\n    int deep(int);\n}\n}\n", { "deep" } },
        { "tests and their fixtures",
            "namespace {\nclass RecorderTest : public ::testing::Test { };\nTEST_F(RecorderTest, Keys)\n{\n}\n"
            "TEST(Recorder, Clears) { }\nINSTANTIATE_TEST_SUITE_P(Rows, RecorderTest, ::testing::Values(1, "
            "2));\nQ_DECLARE_LOGGING_CATEGORY(lc)\n}\nTEST(Outside, IsNot) { }\n",
            { "RecorderTest", "RecorderTest_Keys_Test", "Recorder_Clears_Test",
                "gtest_RowsRecorderTest_EvalGenerator_" } },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QStringList found = fileLocalNames(QString::fromUtf8(row.source)).keys();
        QStringList expected = row.expected;
        expected.sort();
        EXPECT_EQ(found, expected) << found.join(QLatin1Char(' ')).toStdString();
    }
}

TEST(FileLocalNames, TwoSourcesClashOnOneNameUnlessBothAliasOneTypeOrNoBuildHoldsBoth)
{
    const struct {
        const char* name;
        const char* first;
        const char* second;
        int secondSystems;
        QStringList expected;
    } rows[] = {
        { "same function", "namespace {\nvoid logError(int);\n}\n", "static void logError(int) { }\n", BothSystems,
            { "logError" } },
        { "constant and function", "namespace {\nconstexpr int kGap = 6;\n}\n",
            "namespace {\nint kGap() { return 1; }\n}\n", BothSystems, { "kGap" } },
        { "same alias", "namespace {\nusing Json = nlohmann::ordered_json;\n}\n",
            "namespace {\nusing Json = nlohmann::ordered_json;\n}\n", BothSystems, {} },
        { "different aliases", "namespace {\nusing Json = nlohmann::json;\n}\n",
            "namespace {\nusing Json = nlohmann::ordered_json;\n}\n", BothSystems, { "Json" } },
        { "different names", "namespace {\nint a;\n}\n", "namespace {\nint b;\n}\n", BothSystems, {} },
        { "one test name", "namespace {\nTEST(Seed, Rows) { }\n}\n", "namespace {\nTEST(Seed, Rows) { }\n}\n",
            BothSystems, { "Seed_Rows_Test" } },
        // The first source is built by both systems, the second by one: the Linux build holds both.
        { "a shared source and a system's one", "namespace {\nint peer();\n}\n", "namespace {\nint peer();\n}\n", Linux,
            { "peer" } },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto clashes = clashingNames({ { QStringLiteral("first.cpp"), QString::fromUtf8(row.first) },
            { QStringLiteral("second.cpp"), QString::fromUtf8(row.second), row.secondSystems } });
        EXPECT_EQ(clashes.keys(), row.expected);
    }
    // A posix/ source and its win32/ twin are never in one build.
    const QString twin = QStringLiteral("namespace {\nbool samePeer(int fd);\n}\n");
    EXPECT_TRUE(clashingNames(
        { { QStringLiteral("posix/peer.cpp"), twin, Linux }, { QStringLiteral("win32/peer.cpp"), twin, Windows } })
                    .isEmpty());
}

TEST(FileLocalNames, TheScanReadsEverySourceOfEachTargetBuiltInBatches)
{
    // CMake's own source lists of those targets (tests/CMakeLists.txt writes them), "<target> <path>" a line:
    // a folder CMake adds to a library, or a new test area, cannot stay out of the scan unseen.
    QFile listing(QStringLiteral(ZQ_UNITY_SOURCES));
    ASSERT_TRUE(listing.open(QIODevice::ReadOnly)) << ZQ_UNITY_SOURCES;
    const QString root = QStringLiteral(ZQ_SOURCE_DIR "/");
    // What the build generates (moc output, the batches themselves) is not the tree's.
    const QString generated = QStringLiteral(ZQ_UNITY_SOURCES).section(QLatin1Char('/'), 0, -2) + QLatin1Char('/');
    QMap<QString, QStringList> listed; // target -> its sources below the tree's root
    for (const QString& line : QString::fromUtf8(listing.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString target = line.section(QLatin1Char(' '), 0, 0);
        const QString path = QDir::cleanPath(line.section(QLatin1Char(' '), 1));
        listed[target];
        if (path.startsWith(root) && !path.startsWith(generated))
            listed[target].append(path.mid(root.size()));
    }
    for (const QString& target : { QStringLiteral("zelqorin_core"), QStringLiteral("zelqorin_ui"),
             QStringLiteral("unit_tests"), QStringLiteral("unit_core_tests") })
        ASSERT_GT(listed.value(target).size(), 1) << "no sources listed for " << target.toStdString();
    QMap<QString, QSet<QString>> scanned;
    for (const BatchSet& set : batchSets()) {
        for (const NamedSource& source : set.sources)
            scanned[set.target].insert(source.path);
    }
    for (auto target = listed.cbegin(); target != listed.cend(); ++target) {
        QMap<QString, int> missed; // folder -> its sources the scan leaves out
        for (const QString& path : target.value()) {
            if (!scanned.value(target.key()).contains(path))
                ++missed[path.section(QLatin1Char('/'), 0, -2) + QLatin1Char('/')];
        }
        for (auto folder = missed.cbegin(); folder != missed.cend(); ++folder)
            ADD_FAILURE() << target.key().toStdString() << " builds " << folder.value() << " sources of "
                          << folder.key().toStdString() << " that the scan does not read";
    }
    for (auto set = scanned.cbegin(); set != scanned.cend(); ++set)
        EXPECT_TRUE(listed.contains(set.key()))
            << "the scan reads " << set.key().toStdString() << ", which CMake does not build in batches";
}

TEST(FileLocalNames, NoTwoSourcesOfOneLibraryOrTestAreaDefineTheSameOne)
{
    for (const BatchSet& set : batchSets()) {
        SCOPED_TRACE(set.target.toStdString());
        EXPECT_FALSE(set.sources.isEmpty());
        const auto clashes = clashingNames(set.sources);
        for (auto it = clashes.cbegin(); it != clashes.cend(); ++it)
            ADD_FAILURE() << "\"" << it.key().toStdString() << "\" is file-local in "
                          << it.value().join(QStringLiteral(" and ")).toStdString();
    }
}

} // namespace
