// Includes run downward only: the core knows nothing above it, and nothing below the application frame
// reaches up into it.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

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

} // namespace
