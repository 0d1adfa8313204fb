#include "core/database/app_database.h"
#include "core/providers/provider_registry.h"
#include "core/utils/log.h"
#include "core/utils/spawn.h"
#include "multi_window/sub_window_arguments.h"
#include "multi_window/sub_window_context.h"
#include "multi_window/sub_window_runtime.h"
#include "overlay/overlay_app.h"
#include "shared/services/platform/common/platform_log.h"
#include "shared/services/platform/platform_overlay_service.h"
#include "shared/services/platform/x11/x11_overlay_service.h"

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

// The file opens (and is created or upgraded) with its first statement, on the database worker.
QCoro::Task<> openDatabase(zq::db::AppDatabase* database)
{
    co_await database->run([](zq::db::AppDatabase& db) { return db.settingsDao.getValue(QStringLiteral("isDarkMode")); });
}

} // namespace

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    zq::platform::setLogHook([](const std::string& line) { zq::logLine(QString::fromStdString(line)); });
    zq::platform::platformOverlayService = std::make_unique<zq::platform::X11OverlayService>();

    if (zq::mw::SubWindowArguments::isSubWindow(arguments)) {
        zq::mw::SubWindowRuntime::bindLifetimeToParent();
        QApplication app(argc, argv);
        QApplication::setApplicationName(QStringLiteral("zelqorin"));
        qInstallMessageHandler(logToolkitMessage);
        return zq::mw::SubWindowRuntime::exec(arguments, startSubWindowProgram);
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zelqorin"));
    auto& registry = zq::ProviderRegistry::instance();
    zq::spawn(openDatabase(&registry.get<zq::db::AppDatabase>()), QStringLiteral("[Zelqorin]"));
    QWidget window;
    window.setWindowTitle(QStringLiteral("Zelqorin"));
    window.resize(440, 720);
    window.show();
    const int code = QApplication::exec();
    registry.dispose();
    return code;
}
