/*
 * Plays the timer-end sound. playTimerEnd prepares the platform player, awaits ensureExtracted for
 * a file path, then hands that path to the player. ensureExtracted reuses the remembered copy
 * while that file still exists; otherwise it writes the shipped resource into the temporary folder
 * on a worker thread through writeSoundCopy, then remembers the target. Every failure ends as one
 * log line in playTimerEnd. QPointer guards let each coroutine stop after an await when the
 * service was destroyed meanwhile.
 */
#include "shared/services/sound_service.h"

#include "core/utils/log.h"
#include "shared/services/platform/platform_factory.h"
#include "shared/services/platform/platform_sound_player.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <stdexcept>

namespace zq {

namespace {
    // Runs on a worker; answers an error text, empty on success. The copy is written beside the target and
    // renamed over it, so the player never sees a partly written file.
    QString writeSoundCopy(const QString& target)
    {
        // The ":" prefix makes this a Qt resource compiled into the program, not a file on disk.
        QFile source(SoundService::shippedSoundPath());
        if (!source.open(QIODevice::ReadOnly))
            return QStringLiteral("cannot read ") + source.fileName() + QStringLiteral(": ") + source.errorString();
        const QByteArray bytes = source.readAll();
        QSaveFile out(target);
        if (!out.open(QIODevice::WriteOnly))
            return QStringLiteral("cannot write ") + target + QStringLiteral(": ") + out.errorString();
        // A short write counts as a failure; cancelWriting drops the temporary file, so an
        // existing target stays as it was.
        if (out.write(bytes) != bytes.size()) {
            const QString error = out.errorString();
            out.cancelWriting();
            return QStringLiteral("cannot write ") + target + QStringLiteral(": ") + error;
        }
        // commit renames the temporary file over the target; if that fails, the target is left
        // unchanged.
        if (!out.commit())
            return QStringLiteral("cannot write ") + target + QStringLiteral(": ") + out.errorString();
        return {};
    }
}

SoundService& SoundService::instance()
{
    // Never destroyed: it may be used until the process ends, after Qt's globals are gone.
    static SoundService* service = new SoundService(platform::PlatformFactory::soundPlayer(), defaultTempFolder());
    return *service;
}

SoundService::SoundService(std::unique_ptr<platform::PlatformSoundPlayer> player, QString tempFolder, QObject* parent)
    : QObject(parent)
    , m_player(std::move(player))
    , m_tempFolder(std::move(tempFolder))
{
}

SoundService::~SoundService() = default;

QString SoundService::extractedFileName() { return QStringLiteral("zelqorin_timer_end.wav"); }

QString SoundService::shippedSoundPath() { return QStringLiteral(":/assets/sounds/timer_end.wav"); }

QString SoundService::extractedFilePath() const
{
    // For example, the folder "/run/user/1000" gives "/run/user/1000/zelqorin_timer_end.wav"; on
    // Windows the slashes become backslashes.
    return QDir::toNativeSeparators(m_tempFolder + QLatin1Char('/') + extractedFileName());
}

QCoro::Task<> SoundService::playTimerEnd()
{
    // Taken before the first await: after resuming, a null pointer means the service is gone and
    // no member may be touched.
    QPointer<SoundService> self(this);
    bool ready = false;
    try {
        // A missing player, a prepare() that answers false, or one that throws all end the call
        // here; only the throw is logged.
        ready = m_player && m_player->prepare();
    } catch (...) {
        logLine(
            QLatin1StringView(platform::soundLogTag) + QStringLiteral(" FFI init failed: ") + currentExceptionText());
    }
    if (!ready)
        co_return;

    QString path;
    QString error;
    try {
        path = co_await ensureExtracted();
    } catch (...) {
        error = currentExceptionText();
    }
    // Checked before the error, so a service destroyed during extraction logs nothing and never
    // reaches m_player.
    if (!self)
        co_return;
    if (!error.isEmpty()) {
        logLine(QLatin1StringView(platform::soundLogTag) + QStringLiteral(" playTimerEnd failed: ") + error);
        co_return;
    }
    try {
        m_player->play(path.toStdString());
    } catch (...) {
        logLine(QLatin1StringView(platform::soundLogTag) + QStringLiteral(" playTimerEnd failed: ")
            + currentExceptionText());
    }
}

QCoro::Task<QString> SoundService::ensureExtracted()
{
    // The remembered path counts only while the file exists; if it was deleted, the copy is
    // written again.
    if (m_extractedPath && QFileInfo::exists(*m_extractedPath))
        co_return QString(*m_extractedPath); // a copy: QCoro moves from an lvalue given to co_return
    // Without this check, an empty folder would make the target "/zelqorin_timer_end.wav" at the
    // filesystem root; the throw ends up in playTimerEnd's log line.
    if (m_tempFolder.isEmpty())
        throw std::runtime_error("no temporary folder");
    QPointer<SoundService> self(this);
    const QString target = extractedFilePath();
    // The file work runs on a pool thread, so the main thread's event loop keeps running while the
    // copy is written.
    const QString error = co_await QtConcurrent::run(&writeSoundCopy, target);
    if (!error.isEmpty())
        throw std::runtime_error(error.toStdString());
    if (!self)
        throw std::runtime_error("sound service destroyed");
    // Stored only after a successful write, so a failed write is tried again on the next play.
    m_extractedPath = target;
    co_return target;
}

} // namespace zq

#include "moc_sound_service.cpp"
