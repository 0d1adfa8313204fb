#include "app/main_window_program.h"
#include "core/constants/app_constants.h"
#include "core/providers/provider_registry.h"
#include "core/services/db_backup_service.h"
#include "core/utils/log.h"
#include "core/utils/spawn.h"
#include "multi_window/multi_window_client.h"
#include "multi_window/sub_window_arguments.h"
#include "multi_window/sub_window_context.h"
#include "multi_window/sub_window_runtime.h"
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

QCoro::Task<> announceSubWindow(zq::mw::MultiWindowClient client, int windowId, QString kind)
{
    try {
        co_await client.controller(windowId).setTitle(zq::AppConstants::overlayTitle(kind));
    } catch (const std::exception& e) {
        zq::logLine(QStringLiteral("[Zelqorin] Sub-window title error: ") + zq::errorText(e));
    }
    co_await client.invokeMethod(0, QStringLiteral("overlayReady"), kind);
}

QCoro::Task<QCborValue> obeyMainWindow(zq::mw::MultiWindowClient client, int windowId, QString method)
{
    if (method == QLatin1String("show"))
        co_await client.controller(windowId).show();
    else if (method == QLatin1String("hide"))
        co_await client.controller(windowId).hide();
    co_return QCborValue(nullptr);
}

// The sub-window's program. Until the overlay window program takes this place, a sub-window titles
// itself after its kind, obeys "show" and "hide" and reports "overlayReady", so windows can be created,
// placed and driven end to end.
void startSubWindowProgram(const zq::mw::SubWindowContext& context)
{
    const auto& start = context.startObject;
    const QString kind = start.contains("type") && start["type"].is_string()
        ? QString::fromStdString(start["type"].get<std::string>())
        : QStringLiteral("message");
    const zq::mw::MultiWindowClient client = context.client;
    const int windowId = context.windowId;
    client.setMethodHandler(
        [client, windowId](QString method, QCborValue, int) { return obeyMainWindow(client, windowId, method); });
    zq::spawn(announceSubWindow(client, windowId, kind), QStringLiteral("[Zelqorin]"), QStringLiteral("Sub-window"));
}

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
