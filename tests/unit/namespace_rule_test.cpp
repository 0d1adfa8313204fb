// Widgets are in zq::ui, and what is not a widget is there only beside the widgets it serves.
#include "source_scan.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

namespace {

using zq::test::SourceText;

// One class or struct definition found in a source, with the line where its head ends.
struct ClassDefinition {
    QString file;
    int line;
    QString name;
    QString ns; // the named namespaces around it ("zq::ui"); anonymous ones add nothing
    QStringList bases; // unqualified names, template arguments dropped
};

/// The unqualified names of a base list ("public QObject, private ui::Row<int>" -> QObject, Row).
QStringList baseNames(const QString& list)
{
    static const QRegularExpression keywords(QStringLiteral("\\b(public|protected|private|virtual)\\b"));
    QString flat = list;
    // Template arguments, nested ones first, so that their commas do not split the list.
    static const QRegularExpression arguments(QStringLiteral("<[^<>]*>"));
    // Removes the innermost brackets on each pass: "Row<std::pair<int, int>>" loses "<int, int>"
    // first, then "<std::pair>", leaving "Row".
    while (flat.contains(arguments))
        flat.remove(arguments);
    QStringList out;
    for (QString base : flat.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        base.remove(keywords);
        // Keeps the part after the last "::", so " ui::Row" becomes "Row", the form in which class
        // names are stored.
        base = base.trimmed().section(QStringLiteral("::"), -1).trimmed();
        if (!base.isEmpty())
            out.append(base);
    }
    return out;
}

/// Every class or struct a source defines, at any depth (in a namespace, a class, a function), with the
/// namespace it is in.
QList<ClassDefinition> classDefinitions(const SourceText& source)
{
    // A head must start the text or follow whitespace, ':', ';', '>' or ')', so "template <...>
    // class" matches while the lookbehind excludes "enum class"; attributes and final are skipped,
    // group 1 is the possibly qualified name and group 2 the base list after a single colon, the
    // (?!:) keeping "::" from being read as that colon.
    static const QRegularExpression classHead(QStringLiteral("(?:^|[\\s:;>)])(?<!enum )(?:class|struct) "
                                                             "(?:\\[\\[[^\\]]*\\]\\] )*([\\w:]+)(?: final)?"
                                                             "(?: ?:(?!:) ?([^{};()]*?))? ?$"));
    // Heads are searched in the code only; the last planted row relies on this to ignore a class
    // inside a comment and another inside a string.
    const QString code = zq::test::codeOnly(source.text);
    QList<ClassDefinition> out;
    for (const zq::test::DeclarationHead& head : zq::test::declarationHeads(code)) {
        // Only heads that open a block define a class; the others are skipped.
        if (!head.opensBlock)
            continue;
        if (const auto m = classHead.match(head.text); m.hasMatch()) {
            QStringList names = head.namespaces;
            // Anonymous namespaces are listed as empty names; dropping them turns { "zq", "" }
            // into "zq".
            names.removeAll(QString());
            // Only the last part of a qualified name is kept, so it matches bases as baseNames
            // gives them.
            out.append({ source.path, zq::test::lineOf(code, head.end), m.captured(1).section(QStringLiteral("::"), -1),
                names.join(QStringLiteral("::")), baseNames(m.captured(2)) });
        }
    }
    return out;
}

/// Qt's classes by name with their bases, from the headers of every Qt module installed beside QtWidgets.
const QMap<QString, QStringList>& qtClassBases()
{
    // Built once per process: each Qt* folder under ZQ_QT_HEADERS_DIR is scanned for q*.h headers.
    static const QMap<QString, QStringList> bases = [] {
        static const QRegularExpression exported(
            QStringLiteral("^class Q_\\w+_EXPORT (Q\\w+)(?:\\s+final)?\\s*:\\s*([^{;]*)"),
            QRegularExpression::MultilineOption);
        QMap<QString, QStringList> out;
        const QDir headers(QStringLiteral(ZQ_QT_HEADERS_DIR));
        for (const QString& module : headers.entryList({ QStringLiteral("Qt*") }, QDir::Dirs)) {
            const QDir folder(headers.filePath(module));
            for (const QString& name : folder.entryList({ QStringLiteral("q*.h") }, QDir::Files)) {
                QFile file(folder.filePath(name));
                if (!file.open(QIODevice::ReadOnly))
                    continue;
                const QByteArray bytes = file.readAll();
                // A cheap byte test skips headers with no export macro before any UTF-8 decoding.
                if (!bytes.contains("_EXPORT"))
                    continue;
                for (auto m = exported.globalMatch(QString::fromUtf8(bytes)); m.hasNext();) {
                    const auto found = m.next();
                    // A name found twice keeps its last base list.
                    out.insert(found.captured(1), baseNames(found.captured(2)));
                }
            }
        }
        return out;
    }();
    return bases;
}

/// The names of the classes that derive from QWidget, directly or through others, Qt's and the sources' own.
QSet<QString> widgetClasses(const QList<ClassDefinition>& classes)
{
    // A copy, so the cached Qt map stays untouched; a source class sharing a name has its bases
    // appended to the same entry.
    QMap<QString, QStringList> bases = qtClassBases();
    for (const ClassDefinition& c : classes)
        bases[c.name].append(c.bases);
    QSet<QString> widgets = { QStringLiteral("QWidget") };
    // Passes repeat until one adds nothing, because QMap walks keys alphabetically and a class can
    // come before its base is known: with BigChip : Chip : QPushButton : QAbstractButton :
    // QWidget, QAbstractButton and QPushButton join in pass one, Chip in pass two, BigChip in pass
    // three, and pass four ends the loop.
    for (bool grew = true; grew;) {
        grew = false;
        for (auto c = bases.cbegin(); c != bases.cend(); ++c) {
            if (widgets.contains(c.key()))
                continue;
            for (const QString& base : c.value()) {
                if (widgets.contains(base)) {
                    widgets.insert(c.key());
                    grew = true;
                    break;
                }
            }
        }
    }
    return widgets;
}

// Paths are relative to src/: the four roots match by prefix, and any path with
// /presentation/widgets/ in it also counts; "features/timer/data/timer_rows.h" is neither.
bool isViewFolder(const QString& file)
{
    static const QStringList roots = { QStringLiteral("overlay/"), QStringLiteral("shared/widgets/"),
        QStringLiteral("shared/theme/"), QStringLiteral("app/main_screen/") };
    for (const QString& root : roots) {
        if (file.startsWith(root))
            return true;
    }
    return file.contains(QLatin1String("/presentation/widgets/"));
}

// The breach messages, and how many widget classes were seen, which serves as a sanity floor.
struct NamespaceCheck {
    QStringList breaches;
    int widgets = 0;
};

/// Each widget of the sources (paths below src/) outside zq::ui, and each class in zq::ui that is no widget
/// outside the views' folders.
NamespaceCheck checkNamespaces(const QList<SourceText>& sources)
{
    QList<ClassDefinition> classes;
    for (const SourceText& source : sources)
        classes.append(classDefinitions(source));
    const QSet<QString> widgets = widgetClasses(classes);
    NamespaceCheck check;
    for (const ClassDefinition& c : classes) {
        // Every message starts with "file:line: "; the planted test reads class names after it.
        const QString where = c.file + QLatin1Char(':') + QString::number(c.line) + QStringLiteral(": ");
        if (widgets.contains(c.name)) {
            ++check.widgets;
            // A widget breaches unless its namespace is exactly "zq::ui": the global namespace
            // (empty) and "zq" both fail.
            if (c.ns != QLatin1String("zq::ui"))
                check.breaches.append(
                    where + QStringLiteral("the widget ") + c.name + QStringLiteral(" is in \"") + c.ns + '"');
        } else if (c.ns == QLatin1String("zq::ui") && !isViewFolder(c.file)) {
            // A class that is no widget may sit in zq::ui only inside a views folder.
            check.breaches.append(
                where + c.name + QStringLiteral(" is no widget, in zq::ui outside the views' folders"));
        }
    }
    return check;
}

// Checks the header scan itself: classes several steps below QWidget, and QSvgWidget from the
// QtSvg folder, must be found, while QObject, QLayout, QWindow and QAction must not.
TEST(NamespaceRule, QtsWidgetClassesComeFromItsHeaders)
{
    const QSet<QString> widgets = widgetClasses({});
    for (const char* name :
        { "QFrame", "QSplitter", "QFileDialog", "QMainWindow", "QAbstractScrollArea", "QSvgWidget" })
        EXPECT_TRUE(widgets.contains(QString::fromLatin1(name))) << name << " under " << ZQ_QT_HEADERS_DIR;
    for (const char* name : { "QObject", "QLayout", "QWindow", "QAction" })
        EXPECT_FALSE(widgets.contains(QString::fromLatin1(name))) << name;
}

// Each row is checked alone, as one source at its path; the names found in breach must equal the
// expected list, in order.
TEST(NamespaceRule, EachPlantedBreachIsFound)
{
    const struct {
        const char* name;
        const char* path;
        const char* source;
        QStringList expected; // the classes found in breach
    } rows[] = {
        { "a widget in the global namespace", "features/timer/presentation/widgets/panel.h",
            "#pragma once\nclass Panel : public QWidget {\n    Q_OBJECT\n};\n", { "Panel" } },
        { "a Qt base no list names", "features/diagrams/presentation/widgets/split.h",
            "namespace zq {\n\nclass Split : public QSplitter {\n};\n\n} // namespace zq\n", { "Split" } },
        { "declared in a source", "features/library/presentation/library_dialogs.cpp",
            "namespace zq {\nnamespace {\n    class SaveDialog final : public QFileDialog {\n    public:\n        "
            "using QFileDialog::QFileDialog;\n    };\n}\n}\n",
            { "SaveDialog" } },
        { "a base list wrapped onto the next line", "shared/widgets/wide.h",
            "namespace zq {\nclass Wide\n    : public QObject\n    , public QLabel {\n};\n}\n", { "Wide" } },
        { "a block closed without its comment", "app/frame.h",
            "namespace zq::ui {\n}\nnamespace zq {\nclass Frame : public QFrame {\n};\n}\n", { "Frame" } },
        { "through one of our widgets", "shared/widgets/chip.h",
            "namespace zq::ui {\nclass Chip : public QPushButton { };\n}\nnamespace zq {\nclass BigChip : public "
            "ui::Chip { };\n}\n",
            { "BigChip" } },
        { "a template", "shared/widgets/holder.h",
            "namespace zq {\ntemplate <typename T, int N = 2>\nclass Holder : public QWidget { T t; };\n}\n",
            { "Holder" } },
        { "a widget local to a function", "app/startup.cpp", "void run()\n{\n    struct Splash : QLabel {\n    };\n}\n",
            { "Splash" } },
        { "no widget in zq::ui outside the views", "features/timer/data/timer_rows.h",
            "namespace zq { namespace ui {\nstruct TimerRow {\n    int seconds;\n};\n} }\n", { "TimerRow" } },
        { "none of these", "features/timer/presentation/widgets/timer_view.h",
            "// class Commented : public QWidget { };\nnamespace zq {\nclass TimerNotifier : public QObject {\n    "
            "const char* text = \"class Quoted : public QWidget {\";\n};\nenum class Mode : int { A };\nnamespace "
            "ui {\nclass TimerView\n    : public QWidget {\n    struct Cell { };\n};\n}\n}\n",
            {} },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const NamespaceCheck check
            = checkNamespaces({ { QString::fromLatin1(row.path), QString::fromUtf8(row.source) } });
        QStringList found;
        for (const QString& breach : check.breaches) {
            // Exactly one group captures for each message form, so joining both captures gives the
            // class name.
            static const QRegularExpression named(QStringLiteral("(?:the widget (\\w+) is in|: (\\w+) is no widget)"));
            const auto m = named.match(breach);
            found.append(m.captured(1) + m.captured(2));
        }
        EXPECT_EQ(found, row.expected) << check.breaches.join(QLatin1Char('\n')).toStdString();
    }
}

// The real scan of every source below the root: each breach is its own failure, and more than 50
// widgets must be seen so that a scan reading nothing cannot pass.
TEST(NamespaceRule, WidgetsAreInUiAndUiHoldsOnlyWhatServesThem)
{
    const NamespaceCheck check = checkNamespaces(zq::test::sourcesBelow(zq::test::sourceRoot()));
    for (const QString& breach : check.breaches)
        ADD_FAILURE() << "src/" << breach.toStdString();
    EXPECT_GT(check.widgets, 50) << "too few widgets found: the scan no longer reads the sources";
}

} // namespace
