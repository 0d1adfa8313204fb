// The main window's process when its multi-window host cannot listen: with the runtime and the temporary
// folders both too deep for a socket's path, no overlay can open, and the main window says so.
#include "app/app_startup_widget.h"
#include "app/feature_directory.h"
#include "app/main_window_program.h"
#include "app/zelqorin_app.h"
#include "core/database/app_database.h"
#include "core/l10n/notice_texts.h"
#include "core/providers/app_language_notifier.h"
#include "core/providers/provider_registry.h"
#include "shared/widgets/snack_messages.h"

#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

/// While alive, `name` names a folder of `length` characters below `parent`, made for it.
class DeepFolderVariable {
public:
    // Builds the path from segments of a slash plus up to 40 'd's, each sized so the total never
    // passes `length`. For example, a 150-character parent gains 40 to reach 191, then min(40,
    // 200-191-1) = 8 for exactly 200. A parent already at or beyond `length` gets no segments.
    DeepFolderVariable(const char* name, const QString& parent, qsizetype length)
        : m_name(name)
        , m_saved(qgetenv(name))
        , m_wasSet(qEnvironmentVariableIsSet(name))
    {
        QString path = parent;
        // The -1 in the loop body leaves room for each segment's slash.
        while (path.size() < length)
            path += QLatin1Char('/') + QString(std::min<qsizetype>(40, length - path.size() - 1), QLatin1Char('d'));
        // True only when the folders exist and the length came out exact. Callers must check it,
        // because the variable is set either way.
        made = QDir().mkpath(path) && path.size() == length;
        qputenv(name, QFile::encodeName(path));
    }
    ~DeepFolderVariable()
    {
        // A variable that was set, even to an empty value, is restored. One that was not set is
        // removed.
        if (m_wasSet)
            qputenv(m_name, m_saved);
        else
            qunsetenv(m_name);
    }
    // Not copyable, since two copies would each restore the variable.
    DeepFolderVariable(const DeepFolderVariable&) = delete;
    DeepFolderVariable& operator=(const DeepFolderVariable&) = delete;

    bool made = false;

private:
    const char* m_name;
    QByteArray m_saved;
    bool m_wasSet;
};

// On Linux a socket's path must fit in 108 bytes, so 200-character runtime and temporary folders
// leave the host nowhere to listen. The startup must still reach the main page and show a notice.
TEST(MainWindowProgramWithoutHost, AHostThatCannotListenIsToldInTheMainWindow)
{
    QTemporaryDir home;
    QTemporaryDir folders;
    ASSERT_TRUE(home.isValid() && folders.isValid());
    zq::ProviderRegistry registry;
    const QString data = home.path();
    // The database lives in a temporary home so the test writes no real user data.
    registry.override<zq::db::AppDatabase>(
        [data](zq::ProviderRegistry&) { return std::make_unique<zq::db::AppDatabase>(data); });
    registry.override<zq::FeatureDirectory>(
        [](zq::ProviderRegistry&) { return std::make_unique<zq::FeatureDirectory>(); });
    {
        const DeepFolderVariable runtime("XDG_RUNTIME_DIR", folders.filePath(QStringLiteral("runtime")), 200);
        const DeepFolderVariable temporary("TMPDIR", folders.filePath(QStringLiteral("temporary")), 200);
        ASSERT_TRUE(runtime.made && temporary.made);
        // Created before the program so the messages from start are captured.
        const zq::test::LogCapture log;
        zq::MainWindowProgram program(registry);
        program.start(zq::test::executablePath());
        zq::ui::AppStartupWidget* startup = program.rootView()->startupWidget();
        // The log and the notice are checked only once startup has reached the main page.
        ASSERT_TRUE(zq::test::waitUntil([&] { return startup->page() == zq::ui::AppStartupWidget::Page::Main; }));
        EXPECT_TRUE(log.contains(QStringLiteral("[MultiWindow] Cannot create the socket folder: ")))
            << log.lines().join(QLatin1Char('\n')).toStdString();
        QLabel* snack = zq::ui::SnackMessages::current(startup);
        ASSERT_NE(snack, nullptr) << "the main window says nothing";
        // The expected text uses the notifier's current language, so the check holds in any
        // language.
        EXPECT_EQ(snack->text(),
            zq::noticeText(QStringLiteral("overlay_host_error"), registry.get<zq::AppLanguageNotifier>().state()));
    }
    registry.dispose();
}

} // namespace
