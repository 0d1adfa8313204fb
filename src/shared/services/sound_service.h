#pragma once

#include "shared/services/platform/platform_sound_player.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace zq {

/// Plays the end-of-countdown sound: the shipped ":/assets/sounds/timer_end.wav" is copied (atomically, once
/// per run and again when the copy is gone) into the temporary folder as "zelqorin_timer_end.wav", and that
/// copy is played asynchronously. Main thread only.
class SoundService : public QObject {
    Q_OBJECT
public:
    /// The process's service, created on first use with the platform's player and temporary folder.
    static SoundService& instance();

    /// For tests: a given player and folder.
    SoundService(std::unique_ptr<platform::PlatformSoundPlayer> player, QString tempFolder, QObject* parent = nullptr);
    ~SoundService() override;

    /// Never fails towards the caller: a failure is one "[SoundService] ..." log line and silence.
    /// A play started while one sounds restarts the sound.
    QCoro::Task<> playTimerEnd();

    /// Where the copy goes: the folder, the native separator, "zelqorin_timer_end.wav".
    QString extractedFilePath() const;

    /// The per-user runtime folder on Linux (not the shared /tmp), the user's temporary folder on Windows.
    static QString defaultTempFolder();
    static QString extractedFileName();
    static QString shippedSoundPath();

private:
    QCoro::Task<QString> ensureExtracted();

    std::unique_ptr<platform::PlatformSoundPlayer> m_player;
    QString m_tempFolder;
    std::optional<QString> m_extractedPath;
};

} // namespace zq
