// Includes run downward only: the core knows nothing above it, and nothing below the application frame
// reaches up into it.
#include <gtest/gtest.h>

#include <algorithm>

#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

namespace {

/// The project includes of every file below `folder` (relative to src/), each as the path it names.
QMap<QString, QStringList> projectIncludes(const QString& folder)
{
    static const QRegularExpression include(
        QStringLiteral("^\\s*#\\s*include\\s+\"([^\"]+)\""), QRegularExpression::MultilineOption);
    QMap<QString, QStringList> out;
    const QString root = QStringLiteral(ZQ_SOURCE_DIR "/src/") + folder;
    QDirIterator it(
        root, { QStringLiteral("*.h"), QStringLiteral("*.cpp") }, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QStringList& names = out[path.mid(root.size() - folder.size())];
        const QString text = QString::fromUtf8(file.readAll());
        for (auto m = include.globalMatch(text); m.hasNext();)
            names.append(m.next().captured(1));
    }
    return out;
}

TEST(IncludeDirection, NoFolderIncludesFromTheLayersAboveIt)
{
    const struct {
        const char* folder;
        QStringList allowed; // the first path segments its project includes may start with
    } rows[] = {
        { "src/core", { "core" } },
        { "src/multi_window", { "core", "multi_window" } },
        { "src/shared", { "core", "multi_window", "shared" } },
        { "src/features", { "core", "multi_window", "shared", "features" } },
        { "src/overlay", { "core", "multi_window", "shared", "overlay" } },
    };
    static const QRegularExpression include(
        QStringLiteral("^\\s*#\\s*include\\s+\"([^/\"]+)/"), QRegularExpression::MultilineOption);
    for (const auto& r : rows) {
        SCOPED_TRACE(r.folder);
        const QString root = QStringLiteral(ZQ_SOURCE_DIR "/") + QString::fromLatin1(r.folder);
        int files = 0;
        QDirIterator it(
            root, { QStringLiteral("*.h"), QStringLiteral("*.cpp") }, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
            ++files;
            const QString text = QString::fromUtf8(file.readAll());
            for (auto m = include.globalMatch(text); m.hasNext();) {
                const QString top = m.next().captured(1);
                EXPECT_TRUE(r.allowed.contains(top)) << path.mid(QStringLiteral(ZQ_SOURCE_DIR).size() + 1).toStdString()
                                                     << " includes \"" << top.toStdString() << "/…\"";
            }
        }
        EXPECT_GT(files, 0) << "no sources found under " << root.toStdString();
    }
}

TEST(IncludeDirection, FeatureFoldersStandInLayers)
{
    // folder -> the other feature folders it includes, with one file that does for the message.
    QMap<QString, QMap<QString, QString>> edges;
    const QMap<QString, QStringList> files = projectIncludes(QStringLiteral("features"));
    ASSERT_FALSE(files.isEmpty());
    for (auto file = files.cbegin(); file != files.cend(); ++file) {
        const QString from = file.key().section(QLatin1Char('/'), 1, 1);
        for (const QString& name : file.value()) {
            EXPECT_FALSE(name.startsWith(QLatin1String("app/")))
                << file.key().toStdString() << " includes the application frame: " << name.toStdString();
            if (!name.startsWith(QLatin1String("features/")))
                continue;
            const QString to = name.section(QLatin1Char('/'), 1, 1);
            if (to != from)
                edges[from].insert(to, file.key());
        }
    }
    ASSERT_TRUE(edges.contains(QStringLiteral("timer"))) << "no feature includes found";
    // The shared lower folder includes no feature.
    for (auto to = edges.value(QStringLiteral("common")).cbegin(); to != edges.value(QStringLiteral("common")).cend();
         ++to)
        ADD_FAILURE() << to.value().toStdString() << " includes the feature \"" << to.key().toStdString() << "\"";
    for (auto from = edges.cbegin(); from != edges.cend(); ++from) {
        for (auto to = from.value().cbegin(); to != from.value().cend(); ++to) {
            if (from.key() > to.key() || !edges.value(to.key()).contains(from.key()))
                continue;
            const QString pair = from.key() + QStringLiteral(" <-> ") + to.key();
            ADD_FAILURE() << "features/" << pair.toStdString() << " include each other: " << to.value().toStdString()
                          << " and " << edges.value(to.key()).value(from.key()).toStdString();
        }
    }
}

TEST(IncludeDirection, WidgetsReachTheDatabaseOnlyThroughTheirNotifiers)
{
    // The folders of views: what they show comes from a notifier or a repository, never from a DAO call. Row
    // records (core/database/tables/) are plain values and may be shown.
    const QStringList viewFolders
        = { QStringLiteral("overlay"), QStringLiteral("shared/widgets"), QStringLiteral("shared/theme") };
    static const QRegularExpression database(QStringLiteral("\\bAppDatabase\\b|\\w+Dao\\b"));
    int views = 0;
    for (const QString& top : { QStringLiteral("overlay"), QStringLiteral("shared"), QStringLiteral("features") }) {
        const QMap<QString, QStringList> files = projectIncludes(top);
        for (auto file = files.cbegin(); file != files.cend(); ++file) {
            const QString& path = file.key();
            const bool view = path.contains(QLatin1String("/presentation/widgets/"))
                || std::any_of(viewFolders.cbegin(), viewFolders.cend(),
                    [&](const QString& folder) { return path.startsWith(folder + QLatin1Char('/')); });
            if (!view)
                continue;
            ++views;
            for (const QString& name : file.value())
                EXPECT_FALSE(name == QLatin1String("core/database/app_database.h")
                    || name.startsWith(QLatin1String("core/database/daos/")))
                    << path.toStdString() << " includes " << name.toStdString();
            QFile text(QStringLiteral(ZQ_SOURCE_DIR "/src/") + path);
            ASSERT_TRUE(text.open(QIODevice::ReadOnly)) << path.toStdString();
            EXPECT_FALSE(database.match(QString::fromUtf8(text.readAll())).hasMatch())
                << path.toStdString() << " uses the database directly";
        }
    }
    EXPECT_GT(views, 50) << "too few view sources found";
}

} // namespace
