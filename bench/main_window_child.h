#pragma once

#include "core/services/db_backup_service.h"
#include "core/utils/log.h"
#include "shared/services/platform/common/platform_log.h"
#include "shared/services/platform/platform_hotkey_service.h"
#include "shared/services/platform/platform_overlay_service.h"
#include "shared/services/platform/x11/x11_hotkey_service.h"
#include "shared/services/platform/x11/x11_overlay_service.h"

#include <QApplication>
#include <QString>

#include <memory>
#include <string>

namespace zq::bench {

/// What the program's entry does in the main window's process before the window starts, with the data
/// folder `appSupport`: the application name, the platform services and the day's backup. After the
/// QApplication is made.
inline void prepareMainWindowProcess(const QString& appSupport)
{
    QApplication::setApplicationName(QStringLiteral("zelqorin"));
    zq::platform::setLogHook([](const std::string& line) { zq::logLine(QString::fromStdString(line)); });
    zq::platform::platformOverlayService = std::make_unique<zq::platform::X11OverlayService>();
    zq::platform::setPlatformHotkeyService(std::make_unique<zq::platform::X11HotkeyService>());
    zq::DbBackupService::run({ appSupport, {} }).waitForFinished();
}

} // namespace zq::bench
