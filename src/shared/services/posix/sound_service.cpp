/*
 * Chooses the POSIX folder for the sound copy: the per-user runtime location.
 */
#include "shared/services/sound_service.h"

#include <QStandardPaths>

namespace zq {

QString SoundService::defaultTempFolder() { return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation); }

} // namespace zq
