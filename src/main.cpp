#include "core/database/app_database.h"
#include "core/providers/provider_registry.h"
#include "core/utils/spawn.h"

#include <QApplication>
#include <QWidget>

#include <qcoro/qcorofuture.h>

namespace {

// The file opens (and is created or upgraded) with its first statement, on the database worker.
QCoro::Task<> openDatabase(zq::db::AppDatabase* database)
{
    co_await database->run([](zq::db::AppDatabase& db) { return db.settingsDao.getValue(QStringLiteral("isDarkMode")); });
}

} // namespace

int main(int argc, char** argv)
{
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
