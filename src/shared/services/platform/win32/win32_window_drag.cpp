/*
 * Reads the primary pointer button through GetAsyncKeyState, choosing the physical button from the
 * swap setting that GetSystemMetrics reports. Both functions come from user32, which is loaded on
 * the first isPrimaryButtonDown call. The lookup is made once whatever its outcome, so a failed
 * load or a missing function gives no answer at every later call.
 */
#include "shared/services/platform/win32/win32_window_drag.h"

#include <windows.h>

namespace zq::platform {

namespace {
    using PointerKeyStateFn = SHORT(WINAPI*)(int);
    using PointerSystemMetricsFn = int(WINAPI*)(int);

    template <typename Fn> Fn pointerProcAs(FARPROC proc)
    {
        return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(proc));
    }

    constexpr int smSwapButton = 23;
    constexpr int vkLButton = 0x01;
    constexpr int vkRButton = 0x02;
}

struct Win32WindowDrag::Api {
    bool bound = false;
    HMODULE user32 = nullptr;
    PointerKeyStateFn getAsyncKeyState = nullptr;
    PointerSystemMetricsFn getSystemMetrics = nullptr;
};

Win32WindowDrag::Win32WindowDrag()
    : m_api(std::make_unique<Api>())
{
}

Win32WindowDrag::~Win32WindowDrag()
{
    if (m_api->user32)
        FreeLibrary(m_api->user32);
}

std::optional<bool> Win32WindowDrag::isPrimaryButtonDown()
{
    // bound is set before the attempt, so a failure is never tried again. A loaded module is kept
    // until the destructor frees it.
    if (!m_api->bound) {
        m_api->bound = true;
        m_api->user32 = LoadLibraryW(L"user32.dll");
        if (m_api->user32) {
            m_api->getAsyncKeyState
                = pointerProcAs<PointerKeyStateFn>(GetProcAddress(m_api->user32, "GetAsyncKeyState"));
            m_api->getSystemMetrics
                = pointerProcAs<PointerSystemMetricsFn>(GetProcAddress(m_api->user32, "GetSystemMetrics"));
        }
    }
    if (!m_api->getAsyncKeyState || !m_api->getSystemMetrics)
        return std::nullopt;
    // The key state is of the physical buttons; the primary one is the right when the user swapped them.
    const int key = m_api->getSystemMetrics(smSwapButton) ? vkRButton : vkLButton;
    // Only the high bit, which means the button is held now, decides the answer.
    return (static_cast<unsigned short>(m_api->getAsyncKeyState(key)) & 0x8000u) != 0;
}

} // namespace zq::platform
