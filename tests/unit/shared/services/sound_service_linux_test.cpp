// The cases of Linux's folders and of the X11 build's player.
#include "shared/services/platform/x11/x11_sound_player.h"
#include "shared/services/sound_service.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <unistd.h>

namespace {

using zq::SoundService;

// Checks that the default sound folder is not the shared /tmp but a directory owned by the running
// user.
TEST(SoundFile, DefaultFolderIsPerUserNotSharedTmp)
{
    const QString folder = SoundService::defaultTempFolder();
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_NE(QDir::cleanPath(folder), QStringLiteral("/tmp"));
    const QFileInfo info(folder);
    EXPECT_TRUE(info.isDir());
    EXPECT_EQ(info.ownerId(), ::getuid());
    // Masking with the group and other read and write bits must leave nothing; the owner's bits
    // are not checked.
    EXPECT_EQ(info.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
        QFile::Permissions());
}

TEST(X11SoundPlayer, WithOrWithoutDeviceNeverHangs)
{
    QTemporaryDir dir;
    SoundService service(std::make_unique<zq::platform::X11SoundPlayer>(), dir.path());
    zq::test::LogCapture log;
    QElapsedTimer clock;
    clock.start();
    // The five-second bound on await, and the clock check after it, turn a hang into a test
    // failure. playTimerEnd must end whether or not a device is present.
    zq::test::await(service.playTimerEnd(), std::chrono::seconds(5));
    EXPECT_LT(clock.elapsed(), 5000);
    // Either it played (no line) or there is no device (exactly one line).
    EXPECT_LE(log.lines().size(), 1);
    for (const QString& line : log.lines())
        EXPECT_EQ(line, QStringLiteral("[SoundService] FFI init failed: no audio output device"));
}

} // namespace
