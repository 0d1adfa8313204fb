#include "core/constants/app_constants.h"
#include "core/database/app_database.h"
#include "core/providers/provider_registry.h"
#include "core/utils/log.h"
#include "core/utils/spawn.h"
#include "multi_window/multi_window_client.h"
#include "multi_window/sub_window_arguments.h"
#include "multi_window/sub_window_context.h"
#include "multi_window/sub_window_runtime.h"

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
