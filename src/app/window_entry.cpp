/*
 * Holds the sub-window process entry and the platform set-up both window roles share. Qt messages
 * are turned into log lines, the platform log is routed to logLine, and the platform services are
 * filled. It also finds the sub-window program beside the main executable, falling back to the
 * main executable when none is there.
 */
#include "app/window_entry.h"

#include "core/constants/log_tags.h"
#include "core/utils/log.h"
#include "multi_window/sub_window_runtime.h"
#include "overlay/overlay_app.h"
#include "shared/services/platform/common/platform_log.h"
#include "shared/services/platform/platform_factory.h"
#include "shared/theme/shipped_fonts.h"
#include "shared/widgets/empty_paste_guard.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

namespace zq {

namespace {

    void logToolkitMessage(QtMsgType type, const QMessageLogContext&, const QString& message)
    {
        const QString line = toolkitMessageLine(type, message);
        if (!line.isNull())
            logLine(line);
    }

    void startSubWindowProgram(const mw::SubWindowContext& context) { ui::OverlayApp::start(context); }

} // namespace

QString toolkitMessageLine(QtMsgType type, const QString& message)
{
    switch (type) {
    case QtDebugMsg:
    case QtInfoMsg:
        // Returns a null string, so logToolkitMessage writes nothing for debug and info messages.
        return {};
    case QtWarningMsg:
        return LogTag::qt + QLatin1Char(' ') + message;
    case QtCriticalMsg:
    case QtFatalMsg:
        break;
    }
    // Critical and fatal messages fall through the switch to here, as would any type the switch
    // does not list.
    return LogTag::overlayError + QLatin1Char(' ') + message;
}

void routePlatformLog()
{
    platform::setLogHook([](const std::string& line) { logLine(QString::fromStdString(line)); });
}

// Qt has no run-time font downloading to switch off: fonts come from the system and the resource only.
void initPlatformServices()
{
    routePlatformLog();
    platform::platformOverlayService = platform::PlatformFactory::overlay();
    platform::setPlatformHotkeyService(platform::PlatformFactory::hotkeys());
}

int runSubWindow(int& argc, char** argv, const QStringList& arguments)
{
    // The steps run in this order: bind to the parent, build the application, fill the platform
    // services, install the paste guard, fonts and message handler, and only then hand over to the
    // runtime. The runtime starts the overlay app through startSubWindowProgram.
    mw::SubWindowRuntime::bindLifetimeToParent();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zelqorin"));
    initPlatformServices();
    ui::EmptyPasteGuard::install(app);
    ui::registerShippedFonts();
    qInstallMessageHandler(logToolkitMessage);
    return mw::SubWindowRuntime::exec(arguments, startSubWindowProgram);
}

QString subWindowExecutableBeside(const QString& mainExecutable)
{
    const QFileInfo beside(QFileInfo(mainExecutable).absoluteDir(), QStringLiteral(ZQ_SUB_WINDOW_FILE_NAME));
    // The path must be a file and executable. A directory or a non-executable file of that name
    // gives an empty string.
    return beside.isFile() && beside.isExecutable() ? beside.absoluteFilePath() : QString();
}

QString subWindowProgram(const QString& mainExecutable)
{
    const QString beside = subWindowExecutableBeside(mainExecutable);
    // For example, with no sub-window file beside it, the main executable is returned and runs
    // both roles.
    return beside.isEmpty() ? mainExecutable : beside;
}

} // namespace zq
