// The tree also builds as a subproject of another one: its own CMake files then name its own folders
// (PROJECT_SOURCE_DIR, PROJECT_BINARY_DIR), never the top-level project's, or files land in the parent's.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

namespace {

TEST(ProjectFolders, TheProjectsCMakeFilesNameOnlyItsOwnFolders)
{
    static const QRegularExpression topLevelFolder(QStringLiteral("\\bCMAKE_(BINARY|SOURCE)_DIR\\b"));
    const QString root = QStringLiteral(ZQ_SOURCE_DIR "/");
    QStringList files { root + QStringLiteral("CMakeLists.txt") };
    QDirIterator it(root + QStringLiteral("cmake"), { QStringLiteral("*.cmake") }, QDir::Files);
    while (it.hasNext())
        files << it.next();
    ASSERT_GT(files.size(), 1) << "no CMake modules found under " << root.toStdString() << "cmake";
    for (const QString& path : files) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (lines[i].trimmed().startsWith(QLatin1Char('#')))
                continue;
            EXPECT_FALSE(lines[i].contains(topLevelFolder))
                << path.mid(root.size()).toStdString() << ":" << i + 1 << ": " << lines[i].trimmed().toStdString();
        }
    }
}

} // namespace
