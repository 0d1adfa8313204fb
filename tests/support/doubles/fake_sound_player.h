#pragma once

#include "shared/services/platform/platform_sound_player.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace zq::platform {

/// Records each play with the bytes the file held at that moment; `prepare` can be made to fail.
class FakeSoundPlayer final : public PlatformSoundPlayer {
public:
    struct Play {
        QString path;
        QByteArray bytes;
    };

    bool prepare() override;
    void play(const std::string& path) override;

    /// When false, `prepare` writes the one failure line and answers false.
    void setAvailable(bool available) { m_available = available; }
    const std::vector<Play>& plays() const { return m_plays; }
    int prepareCount() const { return m_prepareCount; }

private:
    bool m_available = true;
    int m_prepareCount = 0;
    std::vector<Play> m_plays;
};

} // namespace zq::platform
