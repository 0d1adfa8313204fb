// The libraries compile as unity batches: two sources of one library that define the same file-local name
// (in an anonymous namespace, or `static` at namespace scope) compile only as long as no batch holds both.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

namespace {

/// The text with comments, string and character literals and preprocessor lines blanked, so that only
/// code is left for the brace walk.
QString codeOnly(const QString& text)
{
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    bool lineStart = true;
    for (qsizetype i = 0; i < n;) {
        const QChar c = text[i];
        const QChar next = i + 1 < n ? text[i + 1] : QChar();
        if (lineStart && c == QLatin1Char('#')) {
            // A directive runs to the end of its line, continued lines included.
            while (i < n && !(text[i] == QLatin1Char('\n') && text[i - 1] != QLatin1Char('\\')))
                ++i;
            continue;
        }
        if (c == QLatin1Char('/') && next == QLatin1Char('/')) {
            while (i < n && text[i] != QLatin1Char('\n'))
                ++i;
            continue;
        }
        if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            const qsizetype end = text.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 2;
            out += QLatin1Char(' ');
            continue;
        }
        const bool afterIdentifier = i > 0 && (text[i - 1].isLetterOrNumber() || text[i - 1] == QLatin1Char('_'));
        if (c == QLatin1Char('R') && next == QLatin1Char('"') && !afterIdentifier) {
            // R"delim( ... )delim"
            const qsizetype open = text.indexOf(QLatin1Char('('), i + 2);
            const QString close = QLatin1Char(')') + text.mid(i + 2, open - i - 2) + QLatin1Char('"');
            const qsizetype end = open < 0 ? -1 : text.indexOf(close, open);
            i = end < 0 ? n : end + close.size();
            out += QStringLiteral("\"\"");
            continue;
        }
        if (c == QLatin1Char('"') || (c == QLatin1Char('\'') && !afterIdentifier)) {
            // A quote after a digit is a digit separator (1'000), not a character literal.
            ++i;
            while (i < n && text[i] != c) {
                if (text[i] == QLatin1Char('\\'))
                    ++i;
                ++i;
            }
            ++i;
            out += QStringLiteral("\"\"");
            continue;
        }
        if (c == QLatin1Char('\n'))
            lineStart = true;
        else if (!c.isSpace())
            lineStart = false;
        out += c;
        ++i;
    }
    return out;
}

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
    head = head.simplified();
    head.remove(templateHead);
    if (const auto m = alias.match(head); m.hasMatch()) {
        *aliased = head.mid(m.capturedEnd());
        return m.captured(1);
    }
    if (head.startsWith(QLatin1String("using ")))
        return {};
    if (head.contains(QLatin1String("operator")))
        return {}; // overloads of one operator for different types live side by side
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
    enum class Scope { Named, Anonymous, Other };
    const QString code = codeOnly(source);
    QList<Scope> scopes;
    QMap<QString, QString> names;
    qsizetype headStart = 0;
    const auto atNamespaceScope = [&] { return scopes.isEmpty() || scopes.last() != Scope::Other; };
    const auto inAnonymous = [&] { return scopes.contains(Scope::Anonymous); };
    const auto take = [&](qsizetype end) {
        QString head = code.mid(headStart, end - headStart).simplified();
        bool isStatic = false;
        static const QRegularExpression specifiers(
            QStringLiteral("^((static|inline|constexpr|constinit|const|thread_local)\\s+)+"));
        if (const auto m = specifiers.match(head); m.hasMatch())
            isStatic = m.captured(0).contains(QLatin1String("static"));
        if (head.startsWith(QLatin1String("template")) && head.contains(QLatin1String("> static ")))
            isStatic = true;
        if (!isStatic && !inAnonymous())
            return;
        QString aliased;
        if (const QString name = declaredName(head, &aliased); !name.isEmpty())
            names.insert(name, aliased);
    };
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == QLatin1Char('{')) {
            const QString head = code.mid(headStart, i - headStart).simplified();
            if (atNamespaceScope()) {
                static const QRegularExpression namespaceHead(QStringLiteral("^(inline\\s+)?namespace(\\s+[\\w:]+)?$"));
                if (const auto m = namespaceHead.match(head); m.hasMatch()) {
                    scopes.append(m.captured(2).isEmpty() ? Scope::Anonymous : Scope::Named);
                    headStart = i + 1;
                    continue;
                }
                if (head.startsWith(QLatin1String("extern \"\""))) {
                    scopes.append(Scope::Named);
                    headStart = i + 1;
                    continue;
                }
                take(i);
            }
            scopes.append(Scope::Other);
            headStart = i + 1;
        } else if (c == QLatin1Char('}')) {
            if (!scopes.isEmpty())
                scopes.removeLast();
            headStart = i + 1;
        } else if (c == QLatin1Char(';')) {
            if (atNamespaceScope())
                take(i);
            headStart = i + 1;
        }
    }
    return names;
}

struct NamedSource {
    QString path;
    QString text;
};

/// name -> the sources that define it, for every file-local name two sources define. Two aliases of one type
/// are no clash: C++ lets an alias be declared again for the same type.
QMap<QString, QStringList> clashingNames(const QList<NamedSource>& sources)
{
    QMap<QString, QStringList> definers;
    QMap<QString, QSet<QString>> meanings;
    for (const auto& source : sources) {
        const auto names = fileLocalNames(source.text);
        for (auto it = names.cbegin(); it != names.cend(); ++it) {
            definers[it.key()].append(source.path);
            meanings[it.key()].insert(it.value());
        }
    }
    for (auto it = definers.begin(); it != definers.end();) {
        const QSet<QString>& meaning = meanings.value(it.key());
        const bool sameAlias = meaning.size() == 1 && !meaning.begin()->isEmpty();
        it = it.value().size() > 1 && !sameAlias ? std::next(it) : definers.erase(it);
    }
    return definers;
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
            "A&);\n    static_assert(sizeof(int) == 4);\n    void Bar::run() { }\n    using namespace std;\n}\n}\n",
            {} },
        { "named namespace", "namespace zq::ui {\nQString shared(const QString& s) { return s; }\n}\n", {} },
        { "comments, literals and directives",
            "// static void fake();\n/* namespace { int hidden; } */\nconst char* t = \"namespace { int quoted; "
            "}\";\nconst char* r = R\"x(namespace { int raw; })x\";\nconst char c = '{';\n#define OPEN namespace "
            "{\nint n = 1'000;\n",
            {} },
        { "nested in anonymous", "namespace {\nnamespace detail {\n    int deep(int);\n}\n}\n", { "deep" } },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QStringList found = fileLocalNames(QString::fromUtf8(row.source)).keys();
        QStringList expected = row.expected;
        expected.sort();
        EXPECT_EQ(found, expected) << found.join(QLatin1Char(' ')).toStdString();
    }
}

TEST(FileLocalNames, TwoSourcesClashOnOneNameUnlessBothAliasOneType)
{
    const struct {
        const char* name;
        const char* first;
        const char* second;
        QStringList expected;
    } rows[] = {
        { "same function", "namespace {\nvoid logError(int);\n}\n", "static void logError(int) { }\n", { "logError" } },
        { "constant and function", "namespace {\nconstexpr int kGap = 6;\n}\n",
            "namespace {\nint kGap() { return 1; "
            "}\n}\n",
            { "kGap" } },
        { "same alias", "namespace {\nusing Json = nlohmann::ordered_json;\n}\n",
            "namespace {\nusing Json = nlohmann::ordered_json;\n}\n", {} },
        { "different aliases", "namespace {\nusing Json = nlohmann::json;\n}\n",
            "namespace {\nusing Json = nlohmann::ordered_json;\n}\n", { "Json" } },
        { "different names", "namespace {\nint a;\n}\n", "namespace {\nint b;\n}\n", {} },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto clashes = clashingNames({ { QStringLiteral("first.cpp"), QString::fromUtf8(row.first) },
            { QStringLiteral("second.cpp"), QString::fromUtf8(row.second) } });
        EXPECT_EQ(clashes.keys(), row.expected);
    }
}

TEST(FileLocalNames, NoTwoSourcesOfOneLibraryDefineTheSameOne)
{
    // The libraries built in unity batches; the platform layer is not (its X11 headers' macros).
    const struct {
        const char* library;
        QStringList folders; // below src/
        QString excluded; // a folder below them that belongs to another library
    } libraries[] = {
        { "zelqorin_core", { "core" }, {} },
        { "zelqorin_ui", { "app", "features", "overlay", "shared", "multi_window" },
            QStringLiteral("shared/services/platform/") },
    };
    const QString src = QStringLiteral(ZQ_SOURCE_DIR "/src/");
    for (const auto& library : libraries) {
        SCOPED_TRACE(library.library);
        QList<NamedSource> sources;
        for (const QString& folder : library.folders) {
            QDirIterator it(src + folder, { QStringLiteral("*.h"), QStringLiteral("*.cpp") }, QDir::Files,
                QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                const QString relative = path.mid(src.size());
                if (!library.excluded.isEmpty() && relative.startsWith(library.excluded))
                    continue;
                QFile file(path);
                ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
                sources.append({ relative, QString::fromUtf8(file.readAll()) });
            }
        }
        EXPECT_GT(sources.size(), 10) << "no sources found under " << src.toStdString();
        const auto clashes = clashingNames(sources);
        for (auto it = clashes.cbegin(); it != clashes.cend(); ++it)
            ADD_FAILURE() << "\"" << it.key().toStdString() << "\" is file-local in "
                          << it.value().join(QStringLiteral(" and ")).toStdString();
    }
}

} // namespace
