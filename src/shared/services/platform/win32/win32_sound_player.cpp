/*
 * Plays sound files on Windows through PlaySoundW, which prepare looks up in winmm and caches.
 * play does nothing until prepare has succeeded. PlaySoundW returns at once while the sound goes
 * on, so the destructor stops any sound still playing before the library is released.
 */
#include "shared/services/platform/win32/win32_sound_player.h"

#include "shared/services/platform/common/platform_log.h"

#include <windows.h>

#include <string>

namespace zq::platform {

namespace {
    using PlaySoundWFn = BOOL(WINAPI*)(LPCWSTR, HMODULE, DWORD);

    // SND_FILENAME | SND_NODEFAULT | SND_ASYNC
    constexpr DWORD playFlags = 0x20003;

    std::wstring toUtf16(const std::string& utf8)
    {
        if (utf8.empty())
            return {};
        // With flags 0, malformed bytes are replaced rather than rejected. The result is empty
        // only for an empty input or a failed count, and play then skips the call.
        const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
        if (length <= 0)
            return {};
        std::wstring wide(static_cast<size_t>(length), L'\0');
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
        return wide;
    }
}

Win32SoundPlayer::~Win32SoundPlayer()
{
    // Stop an asynchronous sound before winmm goes away.
    if (m_playSoundW)
        reinterpret_cast<PlaySoundWFn>(m_playSoundW)(nullptr, nullptr, 0);
    if (m_winmm)
        FreeLibrary(static_cast<HMODULE>(m_winmm));
}

bool Win32SoundPlayer::prepare()
{
    if (m_playSoundW)
        return true;
    // A loaded winmm is kept across a failed lookup, so a later prepare only repeats
    // GetProcAddress. Each failure writes one log line with the last error code.
    if (!m_winmm)
        m_winmm = LoadLibraryW(L"winmm.dll");
    if (!m_winmm) {
        platformLog(std::string(soundLogTag) + " FFI init failed: LoadLibraryW(winmm.dll) failed, error "
            + std::to_string(GetLastError()));
        return false;
    }
    const FARPROC proc = GetProcAddress(static_cast<HMODULE>(m_winmm), "PlaySoundW");
    if (!proc) {
        platformLog(std::string(soundLogTag) + " FFI init failed: GetProcAddress(PlaySoundW) failed, error "
            + std::to_string(GetLastError()));
        return false;
    }
    // Through void(*)() so -Wcast-function-type stays quiet.
    m_playSoundW = reinterpret_cast<void*>(reinterpret_cast<void (*)()>(proc));
    return true;
}

void Win32SoundPlayer::play(const std::string& path)
{
    if (!m_playSoundW)
        return;
    const std::wstring wide = toUtf16(path);
    if (wide.empty())
        return;
    reinterpret_cast<PlaySoundWFn>(m_playSoundW)(wide.c_str(), nullptr, playFlags);
}

} // namespace zq::platform
