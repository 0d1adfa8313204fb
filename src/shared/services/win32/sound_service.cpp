/*
 * Chooses the Windows folder for the sound copy: the temporary path.
 */
#include "shared/services/sound_service.h"

#include <QDir>

namespace zq {

QString SoundService::defaultTempFolder() { return QDir::tempPath(); }

} // namespace zq
