#include "shared/services/platform/x11/x11_hotkey_service.h"

#include "shared/services/platform/common/platform_log.h"

#include <QSocketNotifier>

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/keysym.h>

#include <cstdlib>
#include <map>

namespace zq::platform {

namespace {
    bool forcePollRequested()
    {
        const char* value = std::getenv(X11HotkeyService::forcePollVariable);
        return value && *value;
    }
}

X11HotkeyService::X11HotkeyService(HotkeyPoller::Clock clock)
    : PollingHotkeyService("[X11HotkeyService]", &platformLog, std::move(clock))
    , m_forcePoll(forcePollRequested())
{
    m_timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { pollNow(); });
}

X11HotkeyService::~X11HotkeyService()
{
    m_timer.stop();
    m_notifier.reset();
    if (m_display)
        XCloseDisplay(m_display);
}

std::optional<int> X11HotkeyService::keysymFor(const std::string& keyName)
{
    static const std::map<std::string, int> table = [] {
        std::map<std::string, int> t;
        for (int i = 1; i <= 12; ++i)
            t[std::string("f").append(std::to_string(i))] = XK_F1 + i - 1;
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
    std::string missing;
    if (m_forcePoll)
        missing = std::string(forcePollVariable) + " set";
    m_rawKeyEvents = !m_forcePoll && hasRawKeyEvents(missing);
    if (!m_rawKeyEvents) {
        log(logTag() + " Key state: XQueryKeymap every 50 ms (" + missing + ")");
        return true;
    }
    log(logTag() + " Key state: XInput2 raw key events");
    m_notifier = std::make_unique<QSocketNotifier>(ConnectionNumber(m_display), QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { readEvents(); });
    return true;
}

bool X11HotkeyService::hasRawKeyEvents(std::string& missing)
{
    int event = 0;
    int error = 0;
    if (!XQueryExtension(m_display, "XInputExtension", &m_xiOpcode, &event, &error)) {
        missing = "no XInput2";
        return false;
    }
    // 2.2 asked for: from 2.1 on, raw events also come while another program holds a grab (a menu open
    // there). A 2.0 server answers 2.0, an older one fails the request with its own version.
    int major = 2;
    int minor = 2;
    if (XIQueryVersion(m_display, &major, &minor) != Success || major < 2) {
        missing = "XInput " + std::to_string(major) + "." + std::to_string(minor);
        return false;
    }
    return true;
}

std::optional<int> X11HotkeyService::keyCodeFor(const std::string& keyName) const { return keysymFor(keyName); }

void X11HotkeyService::startPollTimer(std::chrono::milliseconds period)
{
    if (!m_rawKeyEvents)
        return m_timer.start(period);
    selectRawKeyEvents(true);
    // After the selection, so that no change falls between the two: keys already held count (a Ctrl held
    // before the start, then Shift and Q, fire; a whole combination held then waits for its release), and the
    // events read meanwhile only repeat what it shows.
    queryKeymap();
    // The round trip may have left events in Xlib's queue, where the notifier does not see them. Read after
    // this call returns: a shortcut's action must not run inside `registerHotkeys`.
    QMetaObject::invokeMethod(
        m_notifier.get(), [this] { readEvents(); }, Qt::QueuedConnection);
}

void X11HotkeyService::stopPollTimer()
{
    m_timer.stop();
    if (!m_rawKeyEvents || !m_selected)
        return;
    selectRawKeyEvents(false);
    // Events still on their way would be replayed over the state read at the next start: take them now, while
    // the rules ignore them.
    XSync(m_display, False);
    readEvents();
}

void X11HotkeyService::selectRawKeyEvents(bool on)
{
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    if (on) {
        XISetMask(bits, XI_RawKeyPress);
        XISetMask(bits, XI_RawKeyRelease);
    }
    XIEventMask mask;
    mask.deviceid = XIAllMasterDevices;
    mask.mask_len = on ? sizeof(bits) : 0;
    mask.mask = bits;
    XISelectEvents(m_display, DefaultRootWindow(m_display), &mask, 1);
    XFlush(m_display);
    m_selected = on;
}

void X11HotkeyService::readEvents()
{
    // XPending, not the notifier's word alone: a round trip can leave events already read from the socket.
    while (XPending(m_display) > 0) {
        XEvent event;
        XNextEvent(m_display, &event);
        if (event.type == MappingNotify) {
            XRefreshKeyboardMapping(&event.xmapping);
            m_keycodeCount = 0;
            continue;
        }
        if (event.type != GenericEvent || event.xcookie.extension != m_xiOpcode
            || !XGetEventData(m_display, &event.xcookie))
            continue;
        const int type = event.xcookie.evtype;
        unsigned keycode = 0;
        if (type == XI_RawKeyPress || type == XI_RawKeyRelease)
            keycode = static_cast<unsigned>(static_cast<const XIRawEvent*>(event.xcookie.data)->detail);
        XFreeEventData(m_display, &event.xcookie);
        if (keycode == 0 || keycode > 255)
            continue;
        const auto bit = static_cast<char>(1u << (keycode % 8));
        if (type == XI_RawKeyPress)
            m_keymap[keycode / 8] |= bit;
        else
            m_keymap[keycode / 8] &= static_cast<char>(~bit);
        // One event at a time, even when a burst is read at once: the modifiers that count for a key are those
        // held when it went down.
        keyEventNow();
    }
}

void X11HotkeyService::refresh()
{
    if (m_rawKeyEvents)
        return;
    // Polling, this connection selects no events; only MappingNotify arrives, and it must be applied so that
    // XKeysymToKeycode follows a changed layout. Looking for it costs a read of its own, so it is done once
    // a second: mappings change rarely (a switch between the groups of one layout sends none).
    if (++m_pollsSinceEvents < pollsPerEventCheck)
        return queryKeymap();
    m_pollsSinceEvents = 0;
    readEvents();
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
