#include "shared/services/platform/x11/x11_hotkey_service.h"

#include "core/utils/log.h"

#include <QString>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <map>

namespace zq::platform {

namespace {
    void logToApp(const std::string& line) { zq::logLine(QString::fromStdString(line)); }
}

X11HotkeyService::X11HotkeyService(HotkeyPoller::Clock clock)
    : PollingHotkeyService("[X11HotkeyService]", &logToApp, std::move(clock))
{
    m_timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { pollNow(); });
}

X11HotkeyService::~X11HotkeyService()
{
    m_timer.stop();
    if (m_display)
        XCloseDisplay(m_display);
}

std::optional<int> X11HotkeyService::keysymFor(const std::string& keyName)
{
    static const std::map<std::string, int> table = [] {
        std::map<std::string, int> t;
        for (int i = 1; i <= 12; ++i)
            t["f" + std::to_string(i)] = XK_F1 + i - 1;
        for (int i = 0; i <= 9; ++i)
            t[std::string(1, static_cast<char>('0' + i))] = XK_0 + i;
        for (int i = 0; i < 26; ++i)
            t[std::string(1, static_cast<char>('a' + i))] = XK_a + i;
        t["space"] = XK_space;
        t["tab"] = XK_Tab;
        t["enter"] = XK_Return;
        t["delete"] = XK_Delete;
        t["insert"] = XK_Insert;
        t["home"] = XK_Home;
        t["end"] = XK_End;
        t["pageup"] = XK_Prior;
        t["pagedown"] = XK_Next;
        return t;
    }();
    const auto found = table.find(keyName);
    if (found == table.end())
        return std::nullopt;
    return found->second;
}

bool X11HotkeyService::bindKeyState(std::string& error)
{
    // A connection of our own: Qt's may be another platform (offscreen) or busy on its own thread.
    m_display = XOpenDisplay(nullptr);
    if (!m_display) {
        const char* name = XDisplayName(nullptr);
        error = std::string("cannot open X display \"") + (name ? name : "") + "\"";
        return false;
    }
    return true;
}

std::optional<int> X11HotkeyService::keyCodeFor(const std::string& keyName) const { return keysymFor(keyName); }

void X11HotkeyService::startPollTimer(std::chrono::milliseconds period) { m_timer.start(period); }

void X11HotkeyService::stopPollTimer() { m_timer.stop(); }

void X11HotkeyService::refresh()
{
    // This connection selects no events; only MappingNotify arrives, and it must be applied so that
    // XKeysymToKeycode follows a changed layout. Looking for it costs a read of its own, so it is done once
    // a second: mappings change rarely (a switch between the groups of one layout sends none).
    if (++m_pollsSinceEvents < pollsPerEventCheck)
        return queryKeymap();
    m_pollsSinceEvents = 0;
    while (XPending(m_display) > 0) {
        XEvent event;
        XNextEvent(m_display, &event);
        if (event.type == MappingNotify) {
            XRefreshKeyboardMapping(&event.xmapping);
            m_keycodeCount = 0;
        }
    }
    queryKeymap();
}

void X11HotkeyService::queryKeymap() { XQueryKeymap(m_display, m_keymap.data()); }

bool X11HotkeyService::isKeycodeDown(unsigned keycode) const
{
    if (keycode == 0 || keycode > 255)
        return false;
    return (static_cast<unsigned char>(m_keymap[keycode / 8]) >> (keycode % 8)) & 1u;
}

bool X11HotkeyService::isModifierDown(HotkeyModifier modifier)
{
    KeySym left = 0;
    KeySym right = 0;
    switch (modifier) {
    case HotkeyModifier::Ctrl:
        left = XK_Control_L;
        right = XK_Control_R;
        break;
    case HotkeyModifier::Shift:
        left = XK_Shift_L;
        right = XK_Shift_R;
        break;
    case HotkeyModifier::Alt:
        left = XK_Alt_L;
        right = XK_Alt_R;
        break;
    }
    return isKeysymDown(left) || isKeysymDown(right);
}

bool X11HotkeyService::isKeyDown(int keysym) { return isKeysymDown(static_cast<KeySym>(keysym)); }

bool X11HotkeyService::isKeysymDown(unsigned long keysym)
{
    // XKeysymToKeycode walks the whole keyboard mapping; its answer holds until the mapping changes.
    for (std::size_t i = 0; i < m_keycodeCount; ++i)
        if (m_keycodes[i].keysym == keysym)
            return isKeycodeDown(m_keycodes[i].keycode);
    const unsigned keycode = XKeysymToKeycode(m_display, static_cast<KeySym>(keysym));
    // Full only after bindings changed often: the keys of earlier bindings go.
    if (m_keycodeCount == m_keycodes.size())
        m_keycodeCount = 0;
    m_keycodes[m_keycodeCount++] = { keysym, keycode };
    return isKeycodeDown(keycode);
}

} // namespace zq::platform
