// What differs between Linux and Windows lives in the folders the build picks by system (x11/, posix/,
// win32/), behind a header both share; no other source chooses by itself.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>

namespace {

TEST(SystemFolders, OnlyTheyAndAFewOneLinersChooseBySystem)
{
    // A one-line difference that reads better in place than behind a seam, with why it differs.
    const QMap<QString, const char*> inPlace = {
        { QStringLiteral("core/database/daos/alias_index.cpp"), "mingw's C library has no memmem" },
        { QStringLiteral("core/l10n/qt_translations.cpp"), "Qt's catalogues are packed only where Qt is not" },
        { QStringLiteral("shared/theme/shipped_fonts.cpp"), "Roboto is packed only where the system lacks it" },
        { QStringLiteral("overlay/editor/editor_window_input.cpp"), "each system numbers the keys its own way" },
        { QStringLiteral("overlay/widgets/base_overlay.cpp"), "each system has its own colour emoji font" },
    };
    static const QRegularExpression systemFolder(QStringLiteral("(^|/)(x11|posix|win32)/"));
    static const QRegularExpression choice(QStringLiteral("\\bQ_OS_\\w+|\\b_WIN32\\b"));
    const QString root = QStringLiteral(ZQ_SOURCE_DIR "/src/");
    QMap<QString, int> choosing; // file below src/ -> lines that choose
    int files = 0;
    QDirIterator it(
        root, { QStringLiteral("*.h"), QStringLiteral("*.cpp") }, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = path.mid(root.size());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        ++files;
        if (systemFolder.match(relative).hasMatch())
            continue;
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (!choice.match(lines.at(i)).hasMatch())
                continue;
            ++choosing[relative];
            EXPECT_TRUE(inPlace.contains(relative)) << "src/" << relative.toStdString() << ":" << i + 1
                                                    << " chooses by system: " << lines.at(i).toStdString();
        }
    }
    EXPECT_GT(files, 0) << "no sources found under " << root.toStdString();
    for (auto kept = inPlace.cbegin(); kept != inPlace.cend(); ++kept)
        EXPECT_EQ(choosing.value(kept.key()), 1) << "src/" << kept.key().toStdString() << " (" << kept.value() << ")";
}

} // namespace
