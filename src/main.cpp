#include "app/main_window_program.h"
#include "core/providers/provider_registry.h"
#include "core/services/db_backup_service.h"
#include "core/utils/log.h"
#include "core/utils/spawn.h"
#include "multi_window/sub_window_arguments.h"
#include "multi_window/sub_window_context.h"
#include "multi_window/sub_window_runtime.h"
#include "overlay/overlay_app.h"
#include "shared/services/platform/common/platform_log.h"
#include "shared/services/platform/platform_hotkey_service.h"
#include "shared/services/platform/platform_overlay_service.h"
#if defined(Q_OS_WIN)
#include "shared/services/platform/win32/win32_hotkey_service.h"
#include "shared/services/platform/win32/win32_overlay_service.h"
#else
#include "shared/services/platform/x11/x11_hotkey_service.h"
#include "shared/services/platform/x11/x11_overlay_service.h"
#endif

#include <QApplication>
#include <QWidget>

#include <qcoro/qcorofuture.h>

namespace {

void logToolkitMessage(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtDebugMsg || type == QtInfoMsg)
        return;
    zq::logLine(QStringLiteral("[OverlayError] ") + message);
}

// The sub-window's program: the overlay window (or the board editor's window).
void startSubWindowProgram(const zq::mw::SubWindowContext& context) { zq::ui::OverlayApp::start(context); }

// One overlay service and one shortcut service per window process, both binding nothing until first used.
// Qt has no run-time font downloading to switch off: fonts come from the system and the resource only.
void initPlatformServices()
{
    zq::platform::setLogHook([](const std::string& line) { zq::logLine(QString::fromStdString(line)); });
#if defined(Q_OS_WIN)
    zq::platform::platformOverlayService = std::make_unique<zq::platform::Win32OverlayService>();
    zq::platform::setPlatformHotkeyService(std::make_unique<zq::platform::Win32HotkeyService>());
#else
    zq::platform::platformOverlayService = std::make_unique<zq::platform::X11OverlayService>();
    zq::platform::setPlatformHotkeyService(std::make_unique<zq::platform::X11HotkeyService>());
#endif
}

int runMainWindow()
{
    // Before the database opens: the backup copies the closed file.
    zq::DbBackupService::run().waitForFinished();

    auto& registry = zq::ProviderRegistry::instance();
    int code = 0;
    {
        zq::MainWindowProgram program(registry);
        program.start();
        code = QApplication::exec();
        // The start-up view goes before the providers; the host then ends what is left of the sub-windows.
        program.disposeView();
    }
    registry.dispose();
    return code;
}

} // namespace

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    if (zq::mw::SubWindowArguments::isSubWindow(arguments)) {
        zq::mw::SubWindowRuntime::bindLifetimeToParent();
        QApplication app(argc, argv);
        QApplication::setApplicationName(QStringLiteral("zelqorin"));
        initPlatformServices();
        qInstallMessageHandler(logToolkitMessage);
        return zq::mw::SubWindowRuntime::exec(arguments, startSubWindowProgram);
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zelqorin"));
    initPlatformServices();
    return runMainWindow();
}
