/*
 * Tests the service that plays the timer-end sound: it copies the shipped WAV into a given folder
 * under a fixed name and hands the player that copy's native path. A FakeSoundPlayer records each
 * play with the path and the bytes the file held at that moment, so a test can tell whether the
 * copy was written again. The fixture gives the service ownership of the player but keeps a raw
 * pointer to it for the checks. The cases cover reuse, a second extraction after deletion,
 * replacement of a leftover file, a missing audio device and a folder that does not exist yet.
 */
#include "fake_sound_player.h"
#include "shared/services/sound_service.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

using zq::SoundService;
using zq::platform::FakeSoundPlayer;

// Reads the shipped sound so that a copy can be compared with it byte for byte; a file that cannot
// be opened gives an empty array.
QByteArray shippedBytes()
{
    QFile f(SoundService::shippedSoundPath());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE inside a void helper returns only from the helper, so a failed open skips the write
// but does not stop the calling test.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Gives an existing file a second name on the same inode, through CreateHardLinkW on Windows and
// link elsewhere, and answers whether that worked.
bool hardLink(const QString& existing, const QString& newName)
{
#ifdef Q_OS_WIN
    return CreateHardLinkW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(newName).utf16()),
        reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(existing).utf16()), nullptr);
#else
    return ::link(QFile::encodeName(existing).constData(), QFile::encodeName(newName).constData()) == 0;
#endif
}

// The service takes ownership of the player, so the raw pointer is saved before the unique_ptr is
// moved. dir is declared before service, so the folder exists when the service gets its path and
// is removed only after the service is gone.
class SoundServiceTest : public ::testing::Test {
protected:
    SoundServiceTest()
    {
        auto owned = std::make_unique<FakeSoundPlayer>();
        player = owned.get();
        service = std::make_unique<SoundService>(std::move(owned), dir.path());
        // The player is handed the system's own form of the path (backslashes on Windows).
        target = QDir::toNativeSeparators(dir.filePath(QStringLiteral("zelqorin_timer_end.wav")));
    }

    QTemporaryDir dir;
    FakeSoundPlayer* player = nullptr;
    std::unique_ptr<SoundService> service;
    QString target;
};

TEST(SoundFile, ShippedSoundIsShortPcmWav)
{
    const QByteArray wav = shippedBytes();
    // 44 bytes is the size of the canonical RIFF WAVE header, and the reads below use its fixed
    // offsets.
    ASSERT_GE(wav.size(), 44);
    EXPECT_EQ(wav.mid(0, 4), "RIFF");
    EXPECT_EQ(wav.mid(8, 8), "WAVEfmt ");
    // These are little-endian reads of the header fields: the format code at 20, the byte rate at
    // 28, the bits per sample at 34 and the data size at 40.
    const auto u16 = [&](int at) { return quint16(uchar(wav[at])) | quint16(uchar(wav[at + 1])) << 8; };
    const auto u32 = [&](int at) { return quint32(u16(at)) | quint32(u16(at + 2)) << 16; };
    EXPECT_EQ(u16(20), 1) << "PCM";
    EXPECT_EQ(u16(34), 16) << "bits per sample";
    // The duration is the data size divided by the byte rate. For example, 88200 data bytes at
    // 44100 bytes per second give 2.0 s, which falls inside the 0.3 s to 3 s range.
    const double seconds = double(u32(40)) / u32(28);
    EXPECT_GT(seconds, 0.3);
    EXPECT_LT(seconds, 3.0);
}

TEST_F(SoundServiceTest, FirstPlayCopiesThenReuses)
{
    EXPECT_EQ(service->extractedFilePath(), target);
    zq::test::await(service->playTimerEnd());
    ASSERT_EQ(player->plays().size(), 1u);
    EXPECT_EQ(player->plays()[0].path, target);
    EXPECT_EQ(player->plays()[0].bytes, shippedBytes()) << "played a complete copy";

    // A second play must not write again: a marker left in the copy survives.
    writeFile(target, "marker");
    zq::test::await(service->playTimerEnd());
    ASSERT_EQ(player->plays().size(), 2u);
    EXPECT_EQ(player->plays()[1].bytes, QByteArray("marker"));
}

TEST_F(SoundServiceTest, EveryLaterPlayReusesTheOneCopy)
{
    zq::test::await(service->playTimerEnd());
    writeFile(target, "marker");
    // Plays two to four each still find the marker, which shows that none of them wrote the copy
    // again.
    for (int play = 2; play <= 4; ++play) {
        SCOPED_TRACE(play);
        zq::test::await(service->playTimerEnd());
        ASSERT_EQ(player->plays().size(), size_t(play));
        EXPECT_EQ(player->plays().back().path, target);
        EXPECT_EQ(player->plays().back().bytes, QByteArray("marker")) << "the copy was written again";
    }
}

TEST_F(SoundServiceTest, CopyIsWrittenAgainWhenGone)
{
    zq::test::await(service->playTimerEnd());
    ASSERT_TRUE(QFile::remove(target));
    zq::test::await(service->playTimerEnd());
    ASSERT_EQ(player->plays().size(), 2u);
    EXPECT_EQ(player->plays()[1].bytes, shippedBytes());
}

TEST_F(SoundServiceTest, LeftoverFileIsReplacedByRenameNotRewrittenInPlace)
{
    // A copy from an earlier run, with a second name on the same inode: writing in place would change both.
    writeFile(target, "old run");
    const QString otherName = dir.filePath(QStringLiteral("other_name"));
    ASSERT_TRUE(hardLink(target, otherName));

    zq::test::await(service->playTimerEnd());
    EXPECT_EQ(readFile(target), shippedBytes());
    EXPECT_EQ(readFile(otherName), QByteArray("old run"));
    // Two entries are expected, the target and the other name; a temporary file left over from the
    // replacement would make three.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2) << "no temporary file left";
}

TEST_F(SoundServiceTest, NoAudioOutputLogsOncePerCallAndWritesNothing)
{
    // With no output device, each call logs one line, plays nothing and writes no copy; once the
    // device is back, the next call plays.
    player->setAvailable(false);
    zq::test::LogCapture log;
    zq::test::await(service->playTimerEnd());
    zq::test::await(service->playTimerEnd());
    EXPECT_EQ(log.lines().size(), 2);
    for (const QString& line : log.lines())
        EXPECT_TRUE(line.startsWith(QStringLiteral("[SoundService] FFI init failed: "))) << line.toStdString();
    EXPECT_TRUE(player->plays().empty());
    EXPECT_FALSE(QFileInfo::exists(target));

    player->setAvailable(true);
    zq::test::await(service->playTimerEnd());
    EXPECT_EQ(player->plays().size(), 1u);
}

TEST_F(SoundServiceTest, UnwritableFolderLogsAndRetriesNextTime)
{
    const QString missing = dir.filePath(QStringLiteral("not_yet"));
    auto owned = std::make_unique<FakeSoundPlayer>();
    FakeSoundPlayer* p = owned.get();
    // A service of its own points at a folder that does not exist yet, so the first copy cannot be
    // written.
    SoundService s(std::move(owned), missing);

    zq::test::LogCapture log;
    zq::test::await(s.playTimerEnd());
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines()[0].startsWith(QStringLiteral("[SoundService] playTimerEnd failed: ")))
        << log.lines()[0].toStdString();
    EXPECT_TRUE(p->plays().empty());

    // Once the folder exists, the same service tries again and plays a full copy, with no further
    // log line.
    ASSERT_TRUE(QDir().mkpath(missing));
    zq::test::await(s.playTimerEnd());
    ASSERT_EQ(p->plays().size(), 1u);
    EXPECT_EQ(p->plays()[0].bytes, shippedBytes());
    EXPECT_EQ(log.lines().size(), 1);
}

} // namespace
