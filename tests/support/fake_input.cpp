#include "fake_input.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QWidget>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>

namespace zq::test {

namespace {
    constexpr unsigned long unicodeKeysymBase = 0x01000000;

    unsigned long keysymFor(char32_t c)
    {
        if (c == U'\n')
            return XK_Return;
        if (c == U'\t')
            return XK_Tab;
        // Latin-1 keysyms are their code points; the rest of Unicode has its own keysym range.
        if ((c >= 0x20 && c <= 0x7e) || (c >= 0xa0 && c <= 0xff))
            return c;
        return unicodeKeysymBase | c;
    }
}

FakeInput::FakeInput()
    : m_display(XOpenDisplay(nullptr))
{
    int event = 0, error = 0, major = 0, minor = 0;
    if (m_display && !XTestQueryExtension(m_display, &event, &error, &major, &minor)) {
        XCloseDisplay(m_display);
        m_display = nullptr;
    }
}

FakeInput::~FakeInput()
{
    if (!m_display)
        return;
    releaseAll();
    // Give the borrowed keycodes back their empty mapping.
    for (const auto& [keysym, code] : m_borrowed) {
        KeySym none[2] = { NoSymbol, NoSymbol };
        XChangeKeyboardMapping(m_display, code, 2, none, 1);
    }
    XSync(m_display, False);
    XCloseDisplay(m_display);
}

bool FakeInput::press(const std::vector<unsigned long>& keysyms)
{
    if (!m_display)
        return false;
    bool all = true;
    for (unsigned long sym : keysyms) {
        const KeyCode code = XKeysymToKeycode(m_display, sym);
        if (!code) {
            all = false;
            continue;
        }
        XTestFakeKeyEvent(m_display, code, True, CurrentTime);
        m_heldKeys.push_back(code);
    }
    flush();
    return all;
}

void FakeInput::release(unsigned long keysym)
{
    if (!m_display)
        return;
    const KeyCode code = XKeysymToKeycode(m_display, keysym);
    const auto it = std::find(m_heldKeys.rbegin(), m_heldKeys.rend(), code);
    if (!code || it == m_heldKeys.rend())
        return;
    XTestFakeKeyEvent(m_display, code, False, CurrentTime);
    m_heldKeys.erase(std::next(it).base());
    flush();
}

void FakeInput::releaseAll()
{
    if (!m_display)
        return;
    for (auto it = m_heldKeys.rbegin(); it != m_heldKeys.rend(); ++it)
        XTestFakeKeyEvent(m_display, *it, False, CurrentTime);
    m_heldKeys.clear();
    for (int button : m_heldButtons)
        XTestFakeButtonEvent(m_display, unsigned(button), False, CurrentTime);
    m_heldButtons.clear();
    flush();
}

bool FakeInput::tap(unsigned long keysym, const std::vector<unsigned long>& modifiers)
{
    if (!m_display)
        return false;
    const bool held = press(modifiers);
    const bool pressed = held && press({ keysym });
    if (pressed)
        release(keysym);
    for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it)
        release(*it);
    return pressed;
}

bool FakeInput::type(const QString& text)
{
    if (!m_display)
        return false;
    const QList<uint> characters = text.toUcs4();
    // Every character the keyboard lacks gets its own scratch keycode before the first keystroke: a client
    // reads the new keymap when it handles the mapping notice, so remapping one keycode between keystrokes
    // could let it read a later character for an earlier press.
    for (uint c : characters) {
        const unsigned long sym = keysymFor(char32_t(c));
        if (!keycodeFor(sym) && !borrowKeycode(sym))
            return false;
    }
    flush();
    for (uint c : characters)
        if (!typeKeysym(keysymFor(char32_t(c))))
            return false;
    return true;
}

FakeInput::Key FakeInput::keycodeFor(unsigned long keysym) const
{
    for (const auto& [sym, code] : m_borrowed)
        if (sym == keysym)
            return { code, false };
    const KeyCode code = XKeysymToKeycode(m_display, keysym);
    if (!code)
        return {};
    int perCode = 0;
    KeySym* map = XGetKeyboardMapping(m_display, code, 1, &perCode);
    if (!map)
        return {};
    // Only the first group's two levels: plain and with Shift. A keysym elsewhere (AltGr, another group)
    // is typed through a borrowed keycode instead.
    Key key;
    if (perCode > 0 && map[0] == keysym)
        key = { code, false };
    else if (perCode > 1 && map[1] == keysym)
        key = { code, true };
    XFree(map);
    return key;
}

bool FakeInput::typeKeysym(unsigned long keysym)
{
    const auto [code, shifted] = keycodeFor(keysym);
    if (!code)
        return false;
    if (shifted) {
        const KeyCode shift = XKeysymToKeycode(m_display, XK_Shift_L);
        XTestFakeKeyEvent(m_display, shift, True, CurrentTime);
        XTestFakeKeyEvent(m_display, code, True, CurrentTime);
        XTestFakeKeyEvent(m_display, code, False, CurrentTime);
        XTestFakeKeyEvent(m_display, shift, False, CurrentTime);
    } else {
        XTestFakeKeyEvent(m_display, code, True, CurrentTime);
        XTestFakeKeyEvent(m_display, code, False, CurrentTime);
    }
    flush();
    return true;
}

bool FakeInput::borrowKeycode(unsigned long keysym)
{
    int minCode = 0;
    int maxCode = 0;
    XDisplayKeycodes(m_display, &minCode, &maxCode);
    int perCode = 0;
    KeySym* map = XGetKeyboardMapping(m_display, KeyCode(minCode), maxCode - minCode + 1, &perCode);
    if (!map)
        return false;
    int free = 0;
    // From the top: the low keycodes are the ones real keyboards use.
    for (int code = maxCode; code >= minCode && !free; --code) {
        const KeySym* syms = map + (code - minCode) * perCode;
        const bool empty = std::all_of(syms, syms + perCode, [](KeySym s) { return s == NoSymbol; });
        const bool taken = std::any_of(
            m_borrowed.begin(), m_borrowed.end(), [code](const auto& entry) { return entry.second == code; });
        if (empty && !taken)
            free = code;
    }
    XFree(map);
    if (!free)
        return false;
    // The same keysym on both levels, so that the server's case rules do not turn it into its other case.
    KeySym syms[2] = { keysym, keysym };
    XChangeKeyboardMapping(m_display, free, 2, syms, 1);
    XSync(m_display, False);
    m_borrowed.emplace_back(keysym, static_cast<unsigned char>(free));
    return true;
}

void FakeInput::moveTo(const QPoint& global)
{
    if (!m_display)
        return;
    XTestFakeMotionEvent(m_display, -1, global.x(), global.y(), CurrentTime);
    flush();
}

void FakeInput::pressButton(int button)
{
    if (!m_display)
        return;
    XTestFakeButtonEvent(m_display, unsigned(button), True, CurrentTime);
    m_heldButtons.push_back(button);
    flush();
}

void FakeInput::releaseButton(int button)
{
    const auto held = std::find(m_heldButtons.begin(), m_heldButtons.end(), button);
    if (!m_display || held == m_heldButtons.end())
        return;
    m_heldButtons.erase(held);
    XTestFakeButtonEvent(m_display, unsigned(button), False, CurrentTime);
    flush();
}

void FakeInput::clickAt(const QPoint& global, int button)
{
    if (!m_display)
        return;
    XTestFakeMotionEvent(m_display, -1, global.x(), global.y(), CurrentTime);
    XTestFakeButtonEvent(m_display, unsigned(button), True, CurrentTime);
    XTestFakeButtonEvent(m_display, unsigned(button), False, CurrentTime);
    flush();
}

void FakeInput::doubleClickAt(const QPoint& global, std::chrono::milliseconds gap, int button)
{
    clicksAt(global, 2, gap, button);
}

void FakeInput::clicksAt(const QPoint& global, int count, std::chrono::milliseconds gap, int button)
{
    if (!m_display || count < 1)
        return;
    // The server waits each event's delay, counted from the event before it, and takes no other request of
    // this connection meanwhile.
    constexpr unsigned long hold = 20;
    const unsigned long between = gap.count() > long(hold) ? static_cast<unsigned long>(gap.count()) - hold : 0;
    XTestFakeMotionEvent(m_display, -1, global.x(), global.y(), CurrentTime);
    for (int i = 0; i < count; ++i) {
        XTestFakeButtonEvent(m_display, unsigned(button), True, i == 0 ? CurrentTime : between);
        XTestFakeButtonEvent(m_display, unsigned(button), False, hold);
    }
    // Sent, not synced: a round trip would wait out the delays on this thread.
    XFlush(m_display);
}

bool FakeInput::click(const QWidget* widget, int button)
{
    if (!widget || !widget->isVisible())
        return false;
    clickAt(widget->mapToGlobal(widget->rect().center()), button);
    return isOpen();
}

bool FakeInput::hasInputFocus(const QWidget* widget) const
{
    if (!m_display || !widget || !widget->window()->windowHandle())
        return false;
    Window focused = 0;
    int revert = 0;
    XGetInputFocus(m_display, &focused, &revert);
    return focused == widget->window()->winId();
}

bool FakeInput::hasInputFocus(unsigned long window) const
{
    if (!m_display || !window)
        return false;
    Window focused = 0;
    int revert = 0;
    XGetInputFocus(m_display, &focused, &revert);
    return focused == window;
}

bool FakeInput::focus(QWidget* widget, std::chrono::milliseconds deadline)
{
    if (!m_display || !widget)
        return false;
    const auto focused = [&] { return widget->hasFocus() && hasInputFocus(widget); };
    QDeadlineTimer end(deadline);
    while (!end.hasExpired()) {
        // The server's focus is asked each time, not remembered: a window manager may hand the focus to a
        // newly mapped window and take it back at once, which Qt does not always follow.
        if (widget->isVisible())
            click(widget);
        QDeadlineTimer retry(std::min<qint64>(1000, end.remainingTime()));
        while (!retry.hasExpired()) {
            if (focused())
                return true;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::msleep(2);
        }
    }
    return focused();
}

void FakeInput::flush()
{
    if (m_display)
        XSync(m_display, False);
}

} // namespace zq::test
