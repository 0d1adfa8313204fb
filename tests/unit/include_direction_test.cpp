// Includes run downward only: the core knows nothing above it, and nothing below the application frame
// reaches up into it.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

namespace {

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
    static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s+\"([^/\"]+)/"),
        QRegularExpression::MultilineOption);
    for (const auto& r : rows) {
        SCOPED_TRACE(r.folder);
        const QString root = QStringLiteral(ZQ_SOURCE_DIR "/") + QString::fromLatin1(r.folder);
        int files = 0;
        QDirIterator it(root, { QStringLiteral("*.h"), QStringLiteral("*.cpp") }, QDir::Files,
            QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
            ++files;
            const QString text = QString::fromUtf8(file.readAll());
            for (auto m = include.globalMatch(text); m.hasNext();) {
                const QString top = m.next().captured(1);
                EXPECT_TRUE(r.allowed.contains(top))
                    << path.mid(QStringLiteral(ZQ_SOURCE_DIR).size() + 1).toStdString() << " includes \""
                    << top.toStdString() << "/…\"";
            }
        }
        EXPECT_GT(files, 0) << "no sources found under " << root.toStdString();
    }
}

TEST(IncludeDirection, NoTwoFeatureFoldersIncludeEachOther)
{
    // Pairs that still include each other both ways; the list only shrinks.
    const QSet<QString> stillMutual = {
        QStringLiteral("chrono|timer"),
        QStringLiteral("diagrams|favorites"),
        QStringLiteral("favorites|knowledge_base"),
        QStringLiteral("favorites|message"),
        QStringLiteral("library|message"),
    };
    static const QRegularExpression include(
        QStringLiteral("^\\s*#\\s*include\\s+\"features/([^/\"]+)/"), QRegularExpression::MultilineOption);
    const QString root = QStringLiteral(ZQ_SOURCE_DIR "/src/features");
    QMap<QString, QSet<QString>> includes; // feature folder -> the other feature folders it includes
    QDirIterator it(
        root, { QStringLiteral("*.h"), QStringLiteral("*.cpp") }, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString folder = path.mid(root.size() + 1).section(QLatin1Char('/'), 0, 0);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QString text = QString::fromUtf8(file.readAll());
        for (auto m = include.globalMatch(text); m.hasNext();) {
            const QString other = m.next().captured(1);
            if (other != folder)
                includes[folder].insert(other);
        }
    }
    ASSERT_FALSE(includes.isEmpty()) << "no feature includes found under " << root.toStdString();
    for (auto a = includes.cbegin(); a != includes.cend(); ++a) {
        for (const QString& b : a.value()) {
            if (a.key() >= b || !includes.value(b).contains(a.key()))
                continue;
            EXPECT_TRUE(stillMutual.contains(a.key() + QLatin1Char('|') + b))
                << "src/features/" << a.key().toStdString() << " and src/features/" << b.toStdString()
                << " include each other";
        }
    }
}

} // namespace
