// Which program the main window starts its sub-windows with, and how a sub-window logs Qt's own messages.
#include "app/window_entry.h"

#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Windows tells a program by its name's suffix, Linux by the file's permissions.
#ifdef Q_OS_WIN
const QString kProgramSuffix = QStringLiteral(".exe");
#else
// Empty on Linux, so the program names below carry no suffix there.
const QString kProgramSuffix;
#endif

TEST(SubWindowExecutableBeside, OnlyAnExecutableFileBesideTheMainProgramIsTaken)
{
    // Each row puts one kind of entry at the sub-window program's path. The main program itself is
    // never written, so the lookup works from its path alone.
    enum class Beside { Nothing, Executable, PlainFile, Folder };
    const struct {
        const char* name;
        Beside beside;
        bool taken;
    } rows[] = {
        { "nothing beside", Beside::Nothing, false },
        { "an executable", Beside::Executable, true },
        { "a file nobody may run", Beside::PlainFile, false },
        { "a folder of that name", Beside::Folder, false },
    };
    for (const auto& r : rows) {
        // Each row gets a fresh temporary directory, removed at the end of the iteration, so one
        // row's entry is never seen by the next.
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString sibling = dir.filePath(QStringLiteral("zelqorin-window") + kProgramSuffix);
        if (r.beside == Beside::Folder) {
            ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("zelqorin-window") + kProgramSuffix));
        }
        if (r.beside == Beside::Executable || r.beside == Beside::PlainFile) {
            // On Windows a file nobody may run is one without the suffix.
            QFile file(r.beside == Beside::PlainFile && !kProgramSuffix.isEmpty()
                    ? dir.filePath(QStringLiteral("zelqorin-window"))
                    : sibling);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.close();
            // Every file gets owner read and write, and the executable row also gets owner
            // execute. On Linux the missing execute bit is what makes the plain file one nobody
            // may run.
            const auto readWrite = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
            ASSERT_TRUE(
                file.setPermissions(r.beside == Beside::Executable ? readWrite | QFileDevice::ExeOwner : readWrite));
        }
        const QString mainProgram = dir.filePath(QStringLiteral("zelqorin") + kProgramSuffix);
        // An empty result means nothing usable was found. Otherwise the row expects the sibling's
        // absolute path.
        const QString found = zq::subWindowExecutableBeside(mainProgram);
        EXPECT_EQ(found, r.taken ? QFileInfo(sibling).absoluteFilePath() : QString()) << r.name;
        // subWindowProgram falls back to the main program's own path when no sub-window program is
        // beside it.
        EXPECT_EQ(zq::subWindowProgram(mainProgram), r.taken ? QFileInfo(sibling).absoluteFilePath() : mainProgram)
            << r.name;
    }
}

// This relies on the build placing both programs in one directory, whose paths test support
// reports.
TEST(SubWindowExecutableBeside, TheBuiltMainProgramFindsTheBuiltSubWindowProgram)
{
    EXPECT_EQ(zq::subWindowExecutableBeside(zq::test::executablePath()),
        QFileInfo(zq::test::subWindowExecutablePath()).absoluteFilePath());
}

} // namespace

TEST(PreferQtEventDispatcher, ChoosesQtsOwnUnlessTheEnvironmentChose)
{
    // The value and whether the variable was set are saved separately. An empty value and an unset
    // variable differ here, and the end of the test must restore exactly the one that held.
    const QByteArray saved = qgetenv("QT_NO_GLIB");
    const bool wasSet = qEnvironmentVariableIsSet("QT_NO_GLIB");
    const struct {
        const char* name;
        const char* before; // nullptr: unset
        const char* after; // nullptr: unset
    } rows[] = {
#ifdef Q_OS_WIN
        // Qt's Windows dispatcher is the only one: nothing to choose, nothing passed on to the children.
        // (An empty value unsets a variable there.)
        { "unset", nullptr, nullptr },
        { "chosen already", "0", "0" },
#else
        { "unset", nullptr, "1" },
        { "chosen already", "0", "0" },
        { "set empty (GLib's, by hand)", "", "" },
#endif
    };
    // Each row sets its own starting state, so the rows do not depend on their order.
    for (const auto& r : rows) {
        if (r.before)
            qputenv("QT_NO_GLIB", r.before);
        else
            qunsetenv("QT_NO_GLIB");
        // On Linux only an unset variable is written, and it is set to "1". Any value already
        // present, even an empty one, is left as it is.
        zq::preferQtEventDispatcher();
        // qEnvironmentVariableIsSet tells an empty value from an unset one, which the empty row
        // depends on.
        EXPECT_EQ(qEnvironmentVariableIsSet("QT_NO_GLIB"), r.after != nullptr) << r.name;
        if (r.after) {
            EXPECT_EQ(qgetenv("QT_NO_GLIB"), QByteArray(r.after)) << r.name;
        }
    }
    // Restoring the environment as it was keeps later tests in the same process unaffected.
    if (wasSet)
        qputenv("QT_NO_GLIB", saved);
    else
        qunsetenv("QT_NO_GLIB");
}

TEST(ToolkitMessageLine, QtsWarningsHaveATagOfTheirOwnAndItsErrorsAreOverlayErrors)
{
    // Debug and info expect a null string. A warning gains the [Qt] tag, and critical and fatal
    // messages gain the [OverlayError] tag, with the message text kept as given.
    const struct {
        const char* name;
        QtMsgType type;
        QString line;
    } rows[] = {
        { "debug", QtDebugMsg, QString() },
        { "info", QtInfoMsg, QString() },
        { "warning", QtWarningMsg, QStringLiteral("[Qt] QWidget::repaint: Recursive repaint") },
        { "critical", QtCriticalMsg, QStringLiteral("[OverlayError] QWidget::repaint: Recursive repaint") },
        { "fatal", QtFatalMsg, QStringLiteral("[OverlayError] QWidget::repaint: Recursive repaint") },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString line = zq::toolkitMessageLine(row.type, QStringLiteral("QWidget::repaint: Recursive repaint"));
        EXPECT_EQ(line, row.line);
        // QString's == treats null and empty as equal, so isNull is compared separately to tell no
        // line from an empty line.
        EXPECT_EQ(line.isNull(), row.line.isNull());
    }
}
