/*
 * Carries out the native half of the overlay service on Windows: finding a window by title,
 * restyling it as a borderless topmost tool window, reading its rectangle and the cursor, moving
 * it, and testing a rectangle against the monitors. Every user32 and dwmapi function is looked up
 * by name the first time it is needed, through Library and EntryPoint. These cache a success and
 * throw std::runtime_error on failure, so a missing one is tried again, and fails again, at each
 * later call. SetWindowCompositionAttribute alone is looked up once and may be absent without an
 * exception.
 */
#include "shared/services/platform/win32/win32_overlay_service.h"

#include <windows.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

namespace zq::platform {

namespace {

    // Layouts of the undocumented composition structures on x64.
    struct AccentPolicy {
        std::int32_t accentState;
        std::int32_t accentFlags;
        std::int32_t gradientColor;
        std::int32_t animationId;
    };
    struct WinCompAttrData {
        std::int32_t attribute;
        void* data;
        std::uint64_t sizeOfData;
    };
    struct Margins {
        std::int32_t leftWidth;
        std::int32_t rightWidth;
        std::int32_t topHeight;
        std::int32_t bottomHeight;
    };
    static_assert(sizeof(AccentPolicy) == 16);
    static_assert(sizeof(Margins) == 16);
    // On 64-bit the int32 attribute takes 4 bytes, plus 4 bytes of padding before the 8-byte
    // pointer, and the 8-byte size follows, giving 24. The check is skipped when pointers are not
    // 8 bytes.
    static_assert(sizeof(void*) != 8 || sizeof(WinCompAttrData) == 24);

    using FindWindowWFn = HWND(WINAPI*)(LPCWSTR, LPCWSTR);
    using MoveWindowFn = BOOL(WINAPI*)(HWND, int, int, int, int, BOOL);
    using GetWindowRectFn = BOOL(WINAPI*)(HWND, RECT*);
    using IsWindowFn = BOOL(WINAPI*)(HWND);
    using GetCursorPosFn = BOOL(WINAPI*)(POINT*);
    using SetWindowPosFn = BOOL(WINAPI*)(HWND, HWND, int, int, int, int, UINT);
    using GetWindowLongPtrWFn = LONG_PTR(WINAPI*)(HWND, int);
    using SetWindowLongPtrWFn = LONG_PTR(WINAPI*)(HWND, int, LONG_PTR);
    using MonitorFromRectFn = HMONITOR(WINAPI*)(const RECT*, DWORD);
    using SetWindowCompositionAttributeFn = BOOL(WINAPI*)(HWND, WinCompAttrData*);
    using DwmExtendFrameIntoClientAreaFn = HRESULT(WINAPI*)(HWND, const Margins*);

    constexpr int gwlStyle = -16;
    constexpr int gwlExStyle = -20;
    constexpr LONG_PTR clearedStyleBits = 0x00CF0000; // WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | min/max boxes
    constexpr LONG_PTR wsExLayered = 0x00080000;
    constexpr LONG_PTR wsExToolWindow = 0x00000080;
    constexpr LONG_PTR wsExAppWindow = 0x00040000;
    constexpr UINT topmostFlags = 0x0033; // SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_FRAMECHANGED
    constexpr DWORD monitorDefaultToNull = 0;
    constexpr std::int32_t wcaAccentPolicy = 19;

    HWND toHwnd(NativeHandle handle) { return reinterpret_cast<HWND>(static_cast<std::intptr_t>(handle)); }
    NativeHandle fromHwnd(HWND hwnd) { return static_cast<NativeHandle>(reinterpret_cast<std::intptr_t>(hwnd)); }

    // Clamps instead of wrapping: 3000000000 becomes INT_MAX and -3000000000 becomes INT_MIN, so
    // MoveWindow gets the nearest representable value.
    int toInt(std::int64_t value)
    {
        if (value < std::numeric_limits<int>::min())
            return std::numeric_limits<int>::min();
        if (value > std::numeric_limits<int>::max())
            return std::numeric_limits<int>::max();
        return static_cast<int>(value);
    }

    std::wstring toUtf16(const std::string& text)
    {
        if (text.empty())
            return {};
        if (text.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
            throw std::length_error("title too long");
        const int length = static_cast<int>(text.size());
        // MB_ERR_INVALID_CHARS makes the size query return 0 on a malformed byte, which becomes
        // invalid_argument rather than a title with replacement characters. The second call then
        // fills exactly the counted length.
        const int needed = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), length, nullptr, 0);
        if (needed <= 0)
            throw std::invalid_argument("title is not valid UTF-8");
        std::wstring wide(static_cast<std::size_t>(needed), L'\0');
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), length, wide.data(), needed);
        return wide;
    }

    // Keeps the module once it is loaded. A failed load leaves module null, so the next open calls
    // LoadLibraryW again, and the message carries the last error code.
    struct Library {
        const wchar_t* fileName;
        const char* displayName;
        HMODULE module = nullptr;

        HMODULE open()
        {
            if (!module) {
                module = LoadLibraryW(fileName);
                if (!module)
                    throw std::runtime_error(
                        std::string("cannot open ") + displayName + " (error " + std::to_string(GetLastError()) + ")");
            }
            return module;
        }
    };

    // Caches the function only on success. get opens its library first, so a missing library
    // surfaces as that library's error rather than the entry point's.
    template <typename Fn> struct EntryPoint {
        const char* name;
        Fn fn = nullptr;

        Fn get(Library& library)
        {
            if (!fn) {
                const FARPROC proc = GetProcAddress(library.open(), name);
                if (!proc)
                    throw std::runtime_error(
                        std::string("entry point ") + name + " not found in " + library.displayName);
                fn = std::bit_cast<Fn>(proc);
            }
            return fn;
        }
    };

    // Native structures live for one call and are released by their owner on every path out of it.
    template <typename T> std::unique_ptr<T> zeroed() { return std::make_unique<T>(); }

} // namespace

struct Win32OverlayService::Api {
    Library user32 { L"user32.dll", "user32.dll" };
    Library dwmapi { L"dwmapi.dll", "dwmapi.dll" };
    EntryPoint<FindWindowWFn> findWindowW { "FindWindowW" };
    EntryPoint<MoveWindowFn> moveWindow { "MoveWindow" };
    EntryPoint<GetWindowRectFn> getWindowRect { "GetWindowRect" };
    EntryPoint<IsWindowFn> isWindow { "IsWindow" };
    EntryPoint<GetCursorPosFn> getCursorPos { "GetCursorPos" };
    EntryPoint<SetWindowPosFn> setWindowPos { "SetWindowPos" };
    EntryPoint<SetWindowLongPtrWFn> setWindowLongPtr { "SetWindowLongPtrW" };
    EntryPoint<GetWindowLongPtrWFn> getWindowLongPtr { "GetWindowLongPtrW" };
    EntryPoint<MonitorFromRectFn> monitorFromRect { "MonitorFromRect" };
    EntryPoint<DwmExtendFrameIntoClientAreaFn> dwmExtendFrameIntoClientArea { "DwmExtendFrameIntoClientArea" };
    SetWindowCompositionAttributeFn setWindowCompositionAttribute = nullptr;
    bool compositionLookedUp = false;

    // compositionLookedUp is set before the attempt and every exception is swallowed. A failed
    // lookup is therefore made once, and null is returned at every later call, which
    // nativeApplyOverlayStyle treats as a reason to skip the step.
    SetWindowCompositionAttributeFn lookupCompositionAttribute()
    {
        if (!compositionLookedUp) {
            compositionLookedUp = true;
            try {
                EntryPoint<SetWindowCompositionAttributeFn> entry { "SetWindowCompositionAttribute" };
                setWindowCompositionAttribute = entry.get(user32);
            } catch (...) {
                setWindowCompositionAttribute = nullptr;
            }
        }
        return setWindowCompositionAttribute;
    }
};

Win32OverlayService::Win32OverlayService(MonotonicClock clock, LogHook log)
    : OverlayServiceCore("[Win32OverlayService]", std::move(clock), std::move(log))
    , m_api(std::make_unique<Api>())
{
}

Win32OverlayService::~Win32OverlayService() = default;

NativeHandle Win32OverlayService::nativeFindWindow(const std::string& title)
{
    const auto findWindow = m_api->findWindowW.get(m_api->user32);
    const std::wstring wide = toUtf16(title);
    return fromHwnd(findWindow(nullptr, wide.c_str()));
}

bool Win32OverlayService::nativeIsWindow(NativeHandle handle)
{
    return m_api->isWindow.get(m_api->user32)(toHwnd(handle)) != 0;
}

void Win32OverlayService::nativeApplyOverlayStyle(NativeHandle handle)
{
    const HWND hwnd = toHwnd(handle);
    const auto getLong = m_api->getWindowLongPtr.get(m_api->user32);
    const auto setLong = m_api->setWindowLongPtr.get(m_api->user32);

    // The style changes reach the frame only at the final SetWindowPos, whose flags include
    // SWP_FRAMECHANGED, so that call must stay last.
    const LONG_PTR style = getLong(hwnd, gwlStyle);
    setLong(hwnd, gwlStyle, style & ~clearedStyleBits);

    const LONG_PTR exStyle = getLong(hwnd, gwlExStyle);
    // Worked example: an extended style of 0x00040100 loses nothing to the layered mask, gains
    // 0x80 to become 0x00040180, then loses the app-window bit to become 0x00000180.
    setLong(hwnd, gwlExStyle, ((exStyle & ~wsExLayered) | wsExToolWindow) & ~wsExAppWindow);

    // data points at accent, so accent must outlive the setComposition call. Both owners last to
    // the end of this block.
    if (const auto setComposition = m_api->lookupCompositionAttribute()) {
        auto accent = zeroed<AccentPolicy>();
        accent->accentState = 2;
        accent->accentFlags = 2;
        auto data = zeroed<WinCompAttrData>();
        data->attribute = wcaAccentPolicy;
        data->data = accent.get();
        data->sizeOfData = sizeof(AccentPolicy);
        setComposition(hwnd, data.get());
    }

    {
        // Unlike the composition step, this lookup throws when dwmapi or its entry point is
        // missing, and the call then ends before the window is made topmost.
        const auto extendFrame = m_api->dwmExtendFrameIntoClientArea.get(m_api->dwmapi);
        auto margins = zeroed<Margins>();
        *margins = { -1, -1, -1, -1 };
        extendFrame(hwnd, margins.get());
    }

    const auto setPos = m_api->setWindowPos.get(m_api->user32);
    setPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0, topmostFlags);
}

NativeRect Win32OverlayService::nativeWindowRect(NativeHandle handle)
{
    const auto getRect = m_api->getWindowRect.get(m_api->user32);
    auto rect = zeroed<RECT>();
    // The result of GetWindowRect is not checked, so a failed call leaves the zeroed RECT and
    // yields all-zero edges. The values returned are the four edges, not a width and a height.
    getRect(toHwnd(handle), rect.get());
    return { rect->left, rect->top, rect->right, rect->bottom };
}

NativePoint Win32OverlayService::nativeCursorPos()
{
    const auto getCursor = m_api->getCursorPos.get(m_api->user32);
    auto point = zeroed<POINT>();
    getCursor(point.get());
    return { point->x, point->y };
}

void Win32OverlayService::nativeMoveWindow(NativeHandle handle, NativePoint topLeft, NativeSize size)
{
    const auto move = m_api->moveWindow.get(m_api->user32);
    // The last argument asks the system to repaint the window at its new place.
    move(toHwnd(handle), toInt(topLeft.x), toInt(topLeft.y), toInt(size.width), toInt(size.height), TRUE);
}

bool Win32OverlayService::nativeRectOnMonitor(const NativeRect& rect)
{
    // The entry point is bound before the rectangle is checked, so a missing MonitorFromRect
    // throws even for a rectangle that does not fit. A rectangle that does not fit in 32 bits
    // counts as off every monitor.
    const auto monitorFromRect = m_api->monitorFromRect.get(m_api->user32);
    const std::optional<NativeRect> fitted = overlay_rules::fitToInt32(rect);
    if (!fitted)
        return false;
    auto native = zeroed<RECT>();
    native->left = static_cast<LONG>(fitted->left);
    native->top = static_cast<LONG>(fitted->top);
    native->right = static_cast<LONG>(fitted->right);
    native->bottom = static_cast<LONG>(fitted->bottom);
    // With monitorDefaultToNull, MonitorFromRect returns no monitor when the rectangle touches
    // none, so the result is true when the rectangle overlaps at least one monitor.
    return monitorFromRect(native.get(), monitorDefaultToNull) != nullptr;
}

} // namespace zq::platform
