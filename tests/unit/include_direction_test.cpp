// Includes run downward only: the core knows nothing above it, and nothing below the application frame
// reaches up into it.
#include "source_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

#include <QDir>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

namespace {

using zq::test::SourceText;

struct Include {
    int line;
    QString path; // below src/
};

/// The tree's files each source includes, in either form, as the compiler finds them: a quoted name first
/// beside the including file, then, like an angled one, below src/. Names found in neither (Qt's, the
/// standard library's, a moc output) are not the tree's.
QMap<QString, QList<Include>> treeIncludes(const QList<SourceText>& sources)
{
    // The pattern allows spaces or tabs before and after the '#' and after "include", and
    // MultilineOption makes '^' match at each line start. Group 1 is the opening delimiter and
    // group 2 the name, so "  #  include  <shared/theme/x.h>" gives "<" and "shared/theme/x.h".
    static const QRegularExpression include(
        QStringLiteral("^[ \\t]*#[ \\t]*include[ \\t]*([<\"])([^>\"\\n]+)[>\"]"), QRegularExpression::MultilineOption);
    // Only paths in this set can resolve, so any name outside the scanned tree is dropped rather
    // than reported.
    QSet<QString> files;
    for (const SourceText& source : sources)
        files.insert(source.path);
    QMap<QString, QList<Include>> out;
    for (const SourceText& source : sources) {
        // operator[] creates an entry even for a source with no tree includes, so every scanned
        // path gets a key.
        QList<Include>& found = out[source.path];
        // Unlike the database scan in checkIncludes, this call passes true: the quoted names the
        // pattern captures must still be in the returned text. A commented-out directive is not
        // matched, as the planted "none of these" row requires.
        const QString code = zq::test::codeOnly(source.text, true);
        for (auto m = include.globalMatch(code); m.hasNext();) {
            const auto match = m.next();
            const QString name = match.captured(2).trimmed();
            // Joins the including file's folder with the name and cleans the result. For example,
            // shared/services/sound.cpp including "../../app/main_window.h" gives
            // "shared/services/../../app/main_window.h", which cleans to "app/main_window.h".
            const QString beside
                = QDir::cleanPath(source.path.section(QLatin1Char('/'), 0, -2) + QLatin1Char('/') + name);
            QString path;
            // A quoted name is tried beside the file first; an angled name, or a quoted one not
            // found there, is tried from src/.
            if (match.captured(1) == QLatin1String("\"") && files.contains(beside))
                path = beside;
            else if (files.contains(QDir::cleanPath(name)))
                path = QDir::cleanPath(name);
            // A name that resolves to neither candidate yields an empty path and is skipped.
            if (!path.isEmpty())
                found.append({ zq::test::lineOf(code, match.capturedStart()), path });
        }
    }
    return out;
}

// Returns the first path segment, so "features/timer/x.h" gives "features". A path with no '/'
// comes back whole.
QString top(const QString& path) { return path.section(QLatin1Char('/'), 0, 0); }

/// The features another one builds on, by that one: each other include between two feature folders is a
/// breach, but for features/common/, which they all share and which includes none.
const QMap<QString, QStringList>& featuresBuiltOn()
{
    // The keys are the building features and the values are those they may include. So settings
    // may include chrono, but chrono, having no entry, may include no other feature except common.
    static const QMap<QString, QStringList> builtOn = {
        { QStringLiteral("diagrams"), { "favorites" } },
        { QStringLiteral("knowledge_base"), { "favorites" } },
        { QStringLiteral("library"), { "diagrams", "favorites" } },
        { QStringLiteral("message"), { "favorites", "library" } },
        { QStringLiteral("settings"), { "chrono", "knowledge_base", "message", "timer" } },
        { QStringLiteral("timer"), { "chrono" } },
    };
    return builtOn;
}

// Each rule keys its own list of breaches, so every test can report one rule alone.
enum class Rule { Layers, Features, ViewsAndDatabase };

// breaches holds readable "path:line includes ..." texts for each rule. views counts the sources
// judged to be views, which serves as a floor against a scan that checks nothing.
struct IncludeCheck {
    QMap<Rule, QStringList> breaches;
    int views = 0;
};

/// Each include against the layers: a folder includes only from itself and the folders below it; a feature
/// includes no other feature but features/common/, which includes none; a view reaches no database.
IncludeCheck checkIncludes(const QList<SourceText>& sources)
{
    // Maps each top folder to the top folders it may include. A top folder missing from this map,
    // such as app, is not checked by the layer rule. Under this map overlay may not include
    // features, and features may not include overlay.
    const QMap<QString, QStringList> allowed = {
        { QStringLiteral("core"), { "core" } },
        { QStringLiteral("multi_window"), { "core", "multi_window" } },
        { QStringLiteral("shared"), { "core", "multi_window", "shared" } },
        { QStringLiteral("features"), { "core", "multi_window", "shared", "features" } },
        { QStringLiteral("overlay"), { "core", "multi_window", "shared", "overlay" } },
    };
    // The folders of views: what they show comes from a notifier or a repository, never from a DAO call.
    // Row records (core/database/tables/) are plain values and may be shown.
    const QStringList viewFolders
        = { QStringLiteral("overlay/"), QStringLiteral("shared/widgets/"), QStringLiteral("shared/theme/") };
    // A path counts as a view when any of its folders is presentation/widgets, or when it starts
    // with one of viewFolders. For example, features/timer/presentation/widgets/timer_tab.cpp is a
    // view, while features/timer/presentation/... outside widgets/ is not.
    const auto isView = [&](const QString& path) {
        return path.contains(QLatin1String("/presentation/widgets/"))
            || std::any_of(viewFolders.cbegin(), viewFolders.cend(),
                [&](const QString& folder) { return path.startsWith(folder); });
    };
    // Returns the feature folder's name for paths below features/, and an empty string for
    // everything else.
    const auto feature = [](const QString& path) {
        return path.startsWith(QLatin1String("features/")) ? path.section(QLatin1Char('/'), 1, 1) : QString();
    };
    // Matches AppDatabase as a whole word, or any identifier ending in "Dao", such as SettingsDao.
    static const QRegularExpression database(QStringLiteral("\\bAppDatabase\\b|\\w+Dao\\b"));
    const QMap<QString, QList<Include>> includes = treeIncludes(sources);
    IncludeCheck check;
    for (const SourceText& source : sources) {
        const QString& from = source.path;
        // The bool adds 0 or 1.
        check.views += isView(from);
        for (const Include& include : includes.value(from)) {
            const QString where
                = from + QLatin1Char(':') + QString::number(include.line) + QStringLiteral(" includes ") + include.path;
            const QString to = include.path;
            // Only sources whose top folder appears in allowed are judged here. Includes between
            // two features both fall under "features", so they pass this rule and are left to the
            // feature rule.
            if (allowed.contains(top(from)) && !allowed.value(top(from)).contains(top(to)))
                check.breaches[Rule::Layers].append(where + QStringLiteral(", a layer above it"));
            const QString ownFeature = feature(from);
            const QString otherFeature = feature(to);
            // An include of features/common from another feature is allowed. When common includes
            // any other feature, ownFeature is "common", which has no entry in featuresBuiltOn, so
            // that include is always a breach.
            const bool shared = otherFeature == QLatin1String("common") && ownFeature != otherFeature;
            // For example, chrono including timer: both names are non-empty, they differ, timer is
            // not common, and chrono has no built-on list, so this is one Features breach.
            // Settings including chrono passes because chrono is on settings' list.
            if (!ownFeature.isEmpty() && !otherFeature.isEmpty() && otherFeature != ownFeature && !shared
                && !featuresBuiltOn().value(ownFeature).contains(otherFeature))
                check.breaches[Rule::Features].append(where + QStringLiteral(", another feature's"));
            // Only app_database.h and headers under daos/ are barred; row records under
            // core/database/tables/ are not matched.
            if (isView(from)
                && (to == QLatin1String("core/database/app_database.h")
                    || to.startsWith(QLatin1String("core/database/daos/"))))
                check.breaches[Rule::ViewsAndDatabase].append(where + QStringLiteral(", the database from a view"));
        }
        // Beyond includes, the code-only text of each view is searched, and only the first hit per
        // file is reported. The planted "none of these" row expects neither a string literal nor a
        // comment naming AppDatabase or a Dao to count.
        if (isView(from)) {
            const QString code = zq::test::codeOnly(source.text);
            if (const auto m = database.match(code); m.hasMatch())
                check.breaches[Rule::ViewsAndDatabase].append(from + QLatin1Char(':')
                    + QString::number(zq::test::lineOf(code, m.capturedStart()))
                    + QStringLiteral(" uses the database from a view: ") + m.captured(0));
        }
    }
    return check;
}

// The real tree is scanned once for the whole suite, and every test reads the shared statics tree
// and found.
class IncludeDirection : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        const QList<SourceText> sources = zq::test::sourcesBelow(zq::test::sourceRoot());
        tree = checkIncludes(sources);
        // The includes are resolved a second time only to count them for the floor in expectNone.
        const QMap<QString, QList<Include>> includes = treeIncludes(sources);
        found = 0;
        for (const QList<Include>& each : includes)
            found += each.size();
    }
    static void expectNone(Rule rule)
    {
        // If 500 or fewer includes are found, the scan is judged broken: the ASSERT returns at
        // once and no breaches are listed.
        ASSERT_GT(found, 500) << "the scan no longer finds the tree's includes";
        for (const QString& breach : tree.breaches.value(rule))
            ADD_FAILURE() << "src/" << breach.toStdString();
    }
    static inline IncludeCheck tree;
    static inline int found = 0;
};

// Each row checks its planted source together with six sources that have empty text. Those six
// exist only so include names resolve to tree files. A row expects exactly one breach of its own
// rule and none of the other two.
TEST_F(IncludeDirection, EachPlantedBreachIsFound)
{
    const SourceText theme { QStringLiteral("shared/theme/zelqorin_theme.h"), {} };
    const SourceText timerState { QStringLiteral("features/timer/domain/timer_state.h"), {} };
    const SourceText commonPort { QStringLiteral("features/common/overlay_window_port.h"), {} };
    const SourceText dao { QStringLiteral("core/database/daos/settings_dao.h"), {} };
    const SourceText frame { QStringLiteral("app/main_window.h"), {} };
    const SourceText chronoState { QStringLiteral("features/chrono/domain/chrono_state.h"), {} };
    const QString timerInclude = QStringLiteral("#include \"features/timer/domain/timer_state.h\"\n");
    // Each row pairs a planted source with the one rule it should break, or with none.
    const struct {
        const char* name;
        SourceText planted;
        std::optional<Rule> breaks; // none: no breach
    } rows[] = {
        { "a quoted include upward", { "core/utils/colors.cpp", "#include \"shared/theme/zelqorin_theme.h\"\n" },
            Rule::Layers },
        { "an angled include upward", { "core/utils/colors.cpp", "#include <shared/theme/zelqorin_theme.h>\n" },
            Rule::Layers },
        { "a spaced directive", { "core/utils/colors.cpp", "  #  include  <shared/theme/zelqorin_theme.h>\n" },
            Rule::Layers },
        { "a name beside the file", { "shared/services/sound.cpp", "#include \"../../app/main_window.h\"\n" },
            Rule::Layers },
        { "a feature into the frame",
            { "features/timer/data/timer_repository_impl.cpp", "#include \"app/main_window.h\"\n" }, Rule::Layers },
        { "an overlay into a feature", { "overlay/widgets/timer_overlay.cpp", timerInclude }, Rule::Layers },
        { "one feature into another, one way", { "features/chrono/presentation/chrono_notifier.cpp", timerInclude },
            Rule::Features },
        { "the shared feature folder into a feature", { "features/common/overlay_control.cpp", timerInclude },
            Rule::Features },
        { "a feature into one it does not build on",
            { "features/message/presentation/message_notifier.cpp", timerInclude }, Rule::Features },
        { "a feature into one it builds on",
            { "features/settings/presentation/settings_tab.cpp",
                "#include \"features/chrono/domain/chrono_state.h\"\n" },
            std::nullopt },
        { "a view including a DAO",
            { "features/timer/presentation/widgets/timer_tab.cpp", "#include \"core/database/daos/settings_dao.h\"\n" },
            Rule::ViewsAndDatabase },
        { "a view naming the database", { "shared/widgets/chip.cpp", "void f(zq::db::AppDatabase& database);\n" },
            Rule::ViewsAndDatabase },
        { "none of these",
            { "features/timer/presentation/widgets/timer_tab.cpp",
                "// #include \"app/main_window.h\"\n#include \"features/common/overlay_window_port.h\"\n#include "
                "\"features/timer/domain/timer_state.h\"\n#include <QWidget>\n#include \"moc_timer_tab.cpp\"\nconst "
                "char* t = \"AppDatabase\"; /* SettingsDao */\n" },
            std::nullopt },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // For example, in "an overlay into a feature" the overlay may not include features, which
        // is one Layers breach. The including file belongs to no feature, so the feature rule
        // stays silent.
        const IncludeCheck check
            = checkIncludes({ theme, timerState, commonPort, dao, frame, chronoState, row.planted });
        for (const Rule rule : { Rule::Layers, Rule::Features, Rule::ViewsAndDatabase }) {
            // A nullopt breaks compares unequal to every rule, so such rows expect zero breaches
            // everywhere.
            EXPECT_EQ(check.breaches.value(rule).size(), row.breaks == rule ? 1 : 0)
                << static_cast<int>(rule) << ": " << check.breaches.value(rule).join(QLatin1Char('\n')).toStdString();
        }
    }
}

TEST_F(IncludeDirection, NoFolderIncludesFromTheLayersAboveIt) { expectNone(Rule::Layers); }

TEST_F(IncludeDirection, NoFeatureIncludesAnotherButThoseItBuildsOn) { expectNone(Rule::Features); }

// The first loop walks depth-first from every key, with path holding the chain from the start; a
// next feature already in the chain is a cycle. The second loop checks that every named feature
// has a folder.
TEST_F(IncludeDirection, TheFeaturesOthersBuildOnStandInLayers)
{
    // No feature builds on itself through others: a walk down from each never comes back to it.
    const QMap<QString, QStringList>& builtOn = featuresBuiltOn();
    for (auto from = builtOn.cbegin(); from != builtOn.cend(); ++from) {
        QStringList path { from.key() };
        // This is a std::function rather than a plain lambda so that it can call itself.
        std::function<void(const QString&)> walk = [&](const QString& feature) {
            for (const QString& next : builtOn.value(feature)) {
                // A cycle is reported and not followed, which is what ends the recursion.
                if (path.contains(next)) {
                    ADD_FAILURE() << "the features build on each other: "
                                  << (path.join(QStringLiteral(" -> ")) + QStringLiteral(" -> ") + next).toStdString();
                    continue;
                }
                path.append(next);
                walk(next);
                // Backtracking keeps sibling branches from seeing each other's chains. Library
                // builds on diagrams and favorites: after library → diagrams → favorites,
                // favorites must leave the path, or library's own favorites would look like a
                // cycle.
                path.removeLast();
            }
        };
        walk(from.key());
    }
    for (auto from = builtOn.cbegin(); from != builtOn.cend(); ++from) {
        // Covers every feature named either as a builder or as built on.
        for (const QString& feature : from.value() + QStringList { from.key() })
            EXPECT_TRUE(QDir(zq::test::sourceRoot() + QStringLiteral("features/") + feature).exists())
                << "no feature " << feature.toStdString();
    }
}

TEST_F(IncludeDirection, WidgetsReachTheDatabaseOnlyThroughTheirNotifiers)
{
    expectNone(Rule::ViewsAndDatabase);
    // A floor against folder renames that would leave the view rule checking nothing.
    EXPECT_GT(tree.views, 50) << "too few view sources found";
}

} // namespace
