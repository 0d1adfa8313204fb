#pragma once

#include "app/app_startup_provider.h"
#include "app/main_window_program.h"
#include "app/window_entry.h"
#include "core/database/app_database.h"
#include "core/providers/provider_registry.h"
#include "core/services/db_backup_service.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace zq::bench {

/// What the program's entry does in the main window's process before the window starts, with the data
/// folder `appSupport`: the application name, the platform services and the day's backup. After the
/// QApplication is made.
inline void prepareMainWindowProcess(const QString& appSupport)
{
    QApplication::setApplicationName(QStringLiteral("zelqorin"));
    zq::initPlatformServices();
    zq::DbBackupService::run({ appSupport, {} }).waitForFinished();
}

/// Runs the event loop until `done` holds or `ms` pass; false on time-out. The short sleep keeps a wait that
/// spins from costing the CPU it measures.
inline bool spinUntil(const std::function<bool()>& done, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

/// The main program measured: the one built beside the benchmarks, or the path in `overrideVariable` (a kept
/// copy of an earlier build, to compare).
inline QString benchedProgram(const char* overrideVariable)
{
    const QString chosen = qEnvironmentVariable(overrideVariable);
    return chosen.isEmpty() ? QStringLiteral(ZQ_EXECUTABLE) : chosen;
}

/// Starts the main window in `program` with the sub-window program the entry would take beside `mainProgram`,
/// and waits up to `withinMs` for its start-up record; false on time-out.
inline bool startMainWindow(
    zq::ProviderRegistry& registry, zq::MainWindowProgram& program, const QString& mainProgram, int withinMs)
{
    program.start(zq::subWindowProgram(mainProgram));
    auto& startup = registry.get<zq::AppStartupProvider>();
    return spinUntil([&] { return startup.status() == zq::AppStartupProvider::Status::Ready; }, withinMs);
}

/// The database override of a bench child: the data folder it was given.
inline void useDataFolder(zq::ProviderRegistry& registry, const QString& appSupport)
{
    registry.override<zq::db::AppDatabase>(
        [appSupport](zq::ProviderRegistry&) { return std::make_unique<zq::db::AppDatabase>(appSupport); });
}

} // namespace zq::bench
