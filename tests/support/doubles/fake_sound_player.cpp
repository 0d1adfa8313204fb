/*
 * Sound player double. prepare counts its calls and, while set unavailable, logs one failure line
 * and answers false. play records the path with the file's bytes read at that moment; the bytes
 * stay empty when the file cannot be opened.
 */
#include "fake_sound_player.h"

#include "core/utils/log.h"

#include <QFile>

namespace zq::platform {

bool FakeSoundPlayer::prepare()
{
    ++m_prepareCount;
    if (!m_available)
        zq::logLine(QLatin1StringView(soundLogTag) + QStringLiteral(" FFI init failed: fake audio output is off"));
    return m_available;
}

void FakeSoundPlayer::play(const std::string& path)
{
    Play entry { QString::fromStdString(path), {} };
    QFile file(entry.path);
    if (file.open(QIODevice::ReadOnly))
        entry.bytes = file.readAll();
    m_plays.push_back(std::move(entry));
}

} // namespace zq::platform
