#pragma once

#include "app/window_entry.h"
#include "core/services/db_backup_service.h"

#include <QApplication>
#include <QString>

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

} // namespace zq::bench
