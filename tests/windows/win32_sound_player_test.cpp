// The Win32 sound player: PlaySoundW of winmm, bound on first use, asynchronous, silent on a file it cannot
// play. The last case needs a process where winmm.dll is disabled (WINEDLLOVERRIDES=winmm=d): it is left out of
// a plain run and runs only when named, as its ctest group does.

#include "shared/services/platform/win32/win32_sound_player.h"
#include "win32_test_support.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>

using namespace zq::platform;
using namespace zq::win32test;

namespace {

// Two calls: the first, with no buffer, returns the UTF-8 byte count, the second fills a string of
// exactly that size; the player takes UTF-8 paths.
std::string toUtf8(const std::wstring& wide)
{
    const int needed
        = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(needed), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), needed, nullptr, nullptr);
    return text;
}

std::wstring tempFolder()
{
    wchar_t buffer[MAX_PATH + 1] {};
    // GetTempPathW returns the length without the terminator, and the path ends in a backslash, so
    // file names are appended directly.
    const DWORD length = GetTempPathW(MAX_PATH + 1, buffer);
    return std::wstring(buffer, length);
}

// A 16-bit mono PCM file of silence, long enough that a blocking play would show in the timing.
std::wstring writeSilentWav(const std::wstring& name, int seconds)
{
    const std::wstring path = tempFolder() + name;
    const std::uint32_t rate = 8000;
    // Two bytes per 16-bit sample at 8000 samples a second: 3 seconds is 48000 bytes.
    const std::uint32_t dataSize = rate * 2 * static_cast<std::uint32_t>(seconds);
    std::ofstream out(path.c_str(), std::ios::binary | std::ios::trunc);
    const auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    const auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size counts what follows this field: 4 bytes of "WAVE", 8 + 16 of the format chunk
    // and 8 of the data header, 36, plus the samples.
    u32(36 + dataSize);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(rate);
    // Byte rate is samples per second times 2 bytes; the next two fields are the block size (2)
    // and the bits per sample (16).
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(dataSize);
    const std::string silence(dataSize, '\0');
    out.write(silence.data(), static_cast<std::streamsize>(silence.size()));
    return path;
}

// Only checks whether the module is already in the process; it never loads it.
bool winmmLoaded() { return GetModuleHandleW(L"winmm.dll") != nullptr; }

} // namespace

TEST(Win32SoundPlayer, sound_binds_play_sound_on_first_prepare)
{
    LogCapture log;
    // Nothing else in this process loads winmm, so its presence shows the player's own binding.
    ASSERT_FALSE(winmmLoaded());
    auto player = std::make_unique<Win32SoundPlayer>();
    {
        SCOPED_TRACE("creating the player and playing before prepare bind nothing");
        // Playing before prepare must leave winmm unloaded, so play does not bind on its own.
        player->play(toUtf8(writeSilentWav(L"zq_w32_unbound.wav", 1)));
        EXPECT_FALSE(winmmLoaded());
    }
    {
        SCOPED_TRACE("prepare binds winmm");
        EXPECT_TRUE(player->prepare());
        EXPECT_TRUE(winmmLoaded());
        // A second prepare on a bound player returns true again.
        EXPECT_TRUE(player->prepare());
    }
    // Destroying the player before the log check means its destruction must not log either.
    player.reset();
    EXPECT_EQ(log.lines().size(), std::size_t(0));
}

TEST(Win32SoundPlayer, sound_plays_asynchronously_and_a_missing_file_is_silent)
{
    LogCapture log;
    Win32SoundPlayer player;
    ASSERT_TRUE(player.prepare());
    const std::string wav = toUtf8(writeSilentWav(L"zq_w32_silence.wav", 3));
    {
        SCOPED_TRACE("an existing file returns before the sound could have ended, twice (restart)");
        // Played twice on the 3 s file; each call must return within 1.5 s, which a play that
        // waited for the sound could not.
        for (int i = 0; i < 2; ++i) {
            const auto started = std::chrono::steady_clock::now();
            player.play(wav);
            const auto took = std::chrono::steady_clock::now() - started;
            EXPECT_TRUE(took < std::chrono::milliseconds(1500));
        }
    }
    {
        SCOPED_TRACE("a missing file, an empty path and a non-ASCII missing path play nothing and log nothing");
        player.play(toUtf8(tempFolder() + L"zq_w32_missing.wav"));
        player.play("");
        player.play(toUtf8(tempFolder() + L"\u0437\u0432\u0443\u043a_zq_missing.wav"));
        // A path under a folder that does not exist, besides the missing files above.
        player.play("Z:\\no\\such\\folder\\timer_end.wav");
    }
    EXPECT_EQ(log.lines(), std::vector<std::string> {}) << "unexpected log lines";
}

TEST(Win32SoundPlayer, DISABLED_sound_without_winmm_logs_every_try)
{
    LogCapture log;
    Win32SoundPlayer player;
    // The error number at the end varies, so lines are checked only to start with this prefix.
    const std::string expected = "[SoundService] FFI init failed: LoadLibraryW(winmm.dll) failed, error ";
    for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE("prepare attempt " + std::to_string(attempt));
        EXPECT_FALSE(player.prepare());
        // Each failed prepare adds one line, so the failure is tried and logged again on every
        // call.
        ASSERT_EQ(log.lines().size(), static_cast<std::size_t>(attempt));
        EXPECT_EQ(log.lines().back().rfind(expected, 0), std::size_t(0));
    }
    {
        SCOPED_TRACE("play after a failed prepare does nothing");
        player.play(toUtf8(writeSilentWav(L"zq_w32_nowinmm.wav", 1)));
        // Still two lines: play after failed prepares adds no log line.
        EXPECT_EQ(log.lines().size(), std::size_t(2));
    }
    if (!log.lines().empty())
        std::printf("  logged: %s\n", log.lines().front().c_str());
}
