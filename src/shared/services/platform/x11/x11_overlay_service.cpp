/*
 * Moves and styles X windows of any process for the overlay service, through Xlib on a display
 * connection that connection() opens lazily and keeps for the service's life. Each native
 * operation takes the connection, installs an ErrorTrap so protocol errors are recorded instead of
 * reaching the default handler, issues its requests, and turns a trapped error into a
 * runtime_error naming the step. Window lookup reads _NET_CLIENT_LIST and then walks the window
 * tree. Geometry and moves account for the border and the window manager's _NET_FRAME_EXTENTS.
 * Monitor rectangles come from RandR 1.5 when the server has it, otherwise from the root window.
 */
#include "shared/services/platform/x11/x11_overlay_service.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <array>
#include <deque>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

namespace zq::platform {

namespace {

    // Xlib reports protocol errors through one process-wide handler whose default exits the process, and
    // any window of another process may vanish between two requests. Each native step therefore runs with
    // a handler that records errors of our connection and hands others (Qt's) to the previous handler.
    struct TrapState {
        Display* display = nullptr;
        int errorCode = 0;
        int requestCode = 0;
        XErrorHandler previous = nullptr;
    };
    // A single global, because the Xlib handler is a plain function with no user data: only one
    // trap can be live at a time.
    TrapState g_trap;

    // Errors on the trapped connection are recorded and answered with 0, which Xlib takes as
    // handled. Errors of any other Display go to the handler installed before, or are dropped when
    // there was none.
    int trapHandler(Display* display, XErrorEvent* event)
    {
        if (display == g_trap.display) {
            // Only the first error is kept, so the reported error and request code are those of
            // the earliest failure since the trap began.
            if (g_trap.errorCode == 0) {
                g_trap.errorCode = event->error_code;
                g_trap.requestCode = event->request_code;
            }
            return 0;
        }
        return g_trap.previous ? g_trap.previous(display, event) : 0;
    }

    class ErrorTrap {
    public:
        explicit ErrorTrap(Display* display)
            : m_display(display)
        {
            // Syncing before the handler is swapped makes the server answer every earlier request
            // under the old handler, so those errors are not charged to this trap.
            XSync(display, False);
            g_trap.display = display;
            g_trap.errorCode = 0;
            g_trap.requestCode = 0;
            g_trap.previous = XSetErrorHandler(trapHandler);
        }
        ~ErrorTrap()
        {
            // Syncing before restoring the handler catches errors from the last requests sent
            // under the trap; the global is then reset so the next trap starts empty.
            XSync(m_display, False);
            XSetErrorHandler(g_trap.previous);
            g_trap = {};
        }
        ErrorTrap(const ErrorTrap&) = delete;
        ErrorTrap& operator=(const ErrorTrap&) = delete;

        bool failed()
        {
            // Errors arrive asynchronously, so a round trip is needed before errorCode covers
            // every request sent so far.
            XSync(m_display, False);
            return g_trap.errorCode != 0;
        }

        /// Throws "<step>: <X error text> (request <n>)" when a request since the trap began failed.
        void check(const char* step)
        {
            if (!failed())
                return;
            std::array<char, 256> text {};
            XGetErrorText(m_display, g_trap.errorCode, text.data(), static_cast<int>(text.size()));
            throw std::runtime_error(
                std::string(step) + ": " + text.data() + " (request " + std::to_string(g_trap.requestCode) + ")");
        }

    private:
        Display* m_display;
    };

    /// A request answered "failed": the trapped X error, or a plain failure when the server sent none.
    void require(bool ok, ErrorTrap& trap, const char* step)
    {
        if (ok)
            return;
        // check throws with the X error text when an error was trapped; the plain "<step> failed"
        // below is reached only when the server reported none.
        trap.check(step);
        throw std::runtime_error(std::string(step) + " failed");
    }

    // Releases the buffers Xlib allocates for property data; a null pointer is skipped.
    struct XFreeDeleter {
        void operator()(unsigned char* data) const
        {
            if (data)
                XFree(data);
        }
    };
    using XData = std::unique_ptr<unsigned char, XFreeDeleter>;

    struct Property {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        XData data;
    };

    // Reads from offset 0 up to 65536 units of 4 bytes, without deleting the property. Returns
    // nothing when the call fails, when the property is absent (type None, 0), or when a specific
    // type was asked for and another came back; AnyPropertyType accepts any type.
    std::optional<Property> readProperty(Display* display, Window window, Atom name, Atom type)
    {
        Property p;
        unsigned long after = 0;
        unsigned char* raw = nullptr;
        const int status = XGetWindowProperty(
            display, window, name, 0, 1L << 16, False, type, &p.type, &p.format, &p.count, &after, &raw);
        // Adopting the buffer before the checks frees it on every return path.
        p.data.reset(raw);
        if (status != Success || p.type == 0 || (type != AnyPropertyType && p.type != type))
            return std::nullopt;
        return p;
    }

    // Format-32 property data is an array of C long whatever the wire size.
    std::vector<unsigned long> longValues(const Property& p)
    {
        // Any format other than 32, or no data, gives an empty list instead of misreading 8- or
        // 16-bit items.
        if (p.format != 32 || !p.data)
            return {};
        const auto* values = reinterpret_cast<const unsigned long*>(p.data.get());
        return std::vector<unsigned long>(values, values + p.count);
    }

    /// What XGetGeometry reports of a window: its root, its place in its parent, its size and border width.
    struct Geometry {
        Window root = 0;
        int x = 0;
        int y = 0;
        unsigned int width = 0;
        unsigned int height = 0;
        unsigned int border = 0;
    };

    // Throws through require when XGetGeometry returns 0, with the trapped error text when there
    // is one.
    Geometry readGeometry(Display* display, Window window, ErrorTrap& trap, const char* step)
    {
        Geometry g;
        unsigned int depth = 0;
        require(XGetGeometry(display, window, &g.root, &g.x, &g.y, &g.width, &g.height, &g.border, &depth) != 0, trap,
            step);
        return g;
    }

    struct Extents {
        long left = 0;
        long right = 0;
        long top = 0;
        long bottom = 0;
    };

    // The _NET_WM_STATE "add" action, the source indication of a normal application, the Motif
    // flag bit that makes the decorations field count, and how many levels below the root the tree
    // search goes.
    constexpr long netWmStateAdd = 1;
    constexpr long sourceApplication = 1;
    constexpr long motifHintsDecorations = 1L << 1;
    constexpr int maxTreeDepth = 4;

} // namespace

// Owns the Display together with the atoms interned once for it; destroying it closes the display.
struct X11OverlayService::Connection {
    Display* display = nullptr;
    Atom netWmName = 0;
    Atom utf8String = 0;
    Atom netClientList = 0;
    Atom motifWmHints = 0;
    Atom netWmWindowType = 0;
    Atom netWmWindowTypeUtility = 0;
    Atom netWmState = 0;
    Atom netWmStateSkipTaskbar = 0;
    Atom netWmStateSkipPager = 0;
    Atom netWmStateAbove = 0;
    Atom netFrameExtents = 0;
    bool hasMonitorList = false;

    explicit Connection(Display* d)
        : display(d)
    {
        // RRGetMonitors came with RandR 1.5: an older server answers it with an error, and Xlib complains on
        // stderr about every call into an extension the server lacks.
        int eventBase = 0;
        int errorBase = 0;
        int major = 0;
        int minor = 0;
        // True only for RandR 1.5 or later: a server reporting 1.4 gives false, 2.0 gives true.
        hasMonitorList = XRRQueryExtension(display, &eventBase, &errorBase) && XRRQueryVersion(display, &major, &minor)
            && (major > 1 || (major == 1 && minor >= 5));

        std::array<char*, 11> names { const_cast<char*>("_NET_WM_NAME"), const_cast<char*>("UTF8_STRING"),
            const_cast<char*>("_NET_CLIENT_LIST"), const_cast<char*>("_MOTIF_WM_HINTS"),
            const_cast<char*>("_NET_WM_WINDOW_TYPE"), const_cast<char*>("_NET_WM_WINDOW_TYPE_UTILITY"),
            const_cast<char*>("_NET_WM_STATE"), const_cast<char*>("_NET_WM_STATE_SKIP_TASKBAR"),
            const_cast<char*>("_NET_WM_STATE_SKIP_PAGER"), const_cast<char*>("_NET_WM_STATE_ABOVE"),
            const_cast<char*>("_NET_FRAME_EXTENTS") };
        std::array<Atom, 11> atoms {};
        // only_if_exists is False, so the server creates any atom it lacks and none comes back as
        // None. The index order below must match the order of names.
        XInternAtoms(display, names.data(), static_cast<int>(names.size()), False, atoms.data());
        netWmName = atoms[0];
        utf8String = atoms[1];
        netClientList = atoms[2];
        motifWmHints = atoms[3];
        netWmWindowType = atoms[4];
        netWmWindowTypeUtility = atoms[5];
        netWmState = atoms[6];
        netWmStateSkipTaskbar = atoms[7];
        netWmStateSkipPager = atoms[8];
        netWmStateAbove = atoms[9];
        netFrameExtents = atoms[10];
    }
    ~Connection() { XCloseDisplay(display); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    Window root() const { return DefaultRootWindow(display); }

    // Matches only a format-8 UTF-8 _NET_WM_NAME whose bytes equal title exactly, with no case
    // folding; a window that has only WM_NAME never matches.
    bool hasName(Window window, const std::string& title)
    {
        const auto p = readProperty(display, window, netWmName, utf8String);
        if (!p || p->format != 8)
            return false;
        return std::string_view(reinterpret_cast<const char*>(p->data.get()), p->count) == title;
    }

    Extents frameExtents(Window window)
    {
        const auto p = readProperty(display, window, netFrameExtents, XA_CARDINAL);
        const std::vector<unsigned long> v = p ? longValues(*p) : std::vector<unsigned long> {};
        // No property, or fewer than four values, means no known frame and gives all-zero extents.
        // The values come in the order left, right, top, bottom.
        if (v.size() < 4)
            return {};
        return { static_cast<long>(v[0]), static_cast<long>(v[1]), static_cast<long>(v[2]), static_cast<long>(v[3]) };
    }

    // Builds a _NET_WM_STATE client message that asks to add up to two state atoms; a zero second
    // atom leaves that slot empty.
    void sendStateMessage(Window window, Atom first, Atom second)
    {
        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = netWmState;
        event.xclient.format = 32;
        event.xclient.data.l[0] = netWmStateAdd;
        event.xclient.data.l[1] = static_cast<long>(first);
        event.xclient.data.l[2] = static_cast<long>(second);
        event.xclient.data.l[3] = sourceApplication;
        // Such requests go to the root window with these masks so that the window manager, which
        // selects substructure redirect there, receives them.
        XSendEvent(display, root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    }
};

X11OverlayService::X11OverlayService(std::string displayName, MonotonicClock clock, LogHook log)
    : OverlayServiceCore("[X11OverlayService]", std::move(clock), std::move(log))
    , m_displayName(std::move(displayName))
{
}

X11OverlayService::~X11OverlayService() = default;

// Opens the display on the first call. A failed open throws and leaves m_connection empty, so the
// next call tries again. An empty name passes null, which makes Xlib use $DISPLAY, and
// XDisplayName reports that resolved name in the message.
X11OverlayService::Connection& X11OverlayService::connection()
{
    if (!m_connection) {
        Display* display = XOpenDisplay(m_displayName.empty() ? nullptr : m_displayName.c_str());
        if (!display)
            throw std::runtime_error("cannot open X display "
                + std::string(XDisplayName(m_displayName.empty() ? nullptr : m_displayName.c_str())));
        m_connection = std::make_unique<Connection>(display);
    }
    return *m_connection;
}

NativeHandle X11OverlayService::nativeFindWindow(const std::string& title)
{
    Connection& c = connection();
    // Errors here are windows vanishing during the search: they only mean "not this one".
    ErrorTrap trap(c.display);

    // Mapped, managed windows are searched first through the window manager's client list; a
    // missing list falls through to the tree walk.
    if (const auto clients = readProperty(c.display, c.root(), c.netClientList, XA_WINDOW)) {
        for (const unsigned long window : longValues(*clients)) {
            if (c.hasName(window, title))
                return static_cast<NativeHandle>(window);
        }
    }

    // Windows that were never mapped (a new overlay styles itself before it shows) are in no client list.
    std::deque<std::pair<Window, int>> pending { { c.root(), 0 } };
    // Breadth-first from the root. The root (depth 0) is never compared, windows down to depth
    // maxTreeDepth (4) are compared, and only windows above that depth have their children queued.
    while (!pending.empty()) {
        const auto [window, depth] = pending.front();
        pending.pop_front();
        if (depth > 0 && c.hasName(window, title))
            return static_cast<NativeHandle>(window);
        if (depth >= maxTreeDepth)
            continue;
        Window rootReturn = 0;
        Window parentReturn = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        // A window that vanished before XQueryTree is skipped rather than ending the search.
        if (!XQueryTree(c.display, window, &rootReturn, &parentReturn, &children, &count))
            continue;
        for (unsigned int i = 0; i < count; ++i)
            pending.emplace_back(children[i], depth + 1);
        if (children)
            XFree(children);
    }
    // 0 stands for "no window with that title".
    return 0;
}

bool X11OverlayService::nativeIsWindow(NativeHandle handle)
{
    Connection& c = connection();
    ErrorTrap trap(c.display);
    XWindowAttributes attributes {};
    const Status status = XGetWindowAttributes(c.display, static_cast<Window>(handle), &attributes);
    // A zero status or any trapped error, such as BadWindow for an id that no longer exists,
    // reports the handle as gone.
    return status != 0 && !trap.failed();
}

void X11OverlayService::nativeApplyOverlayStyle(NativeHandle handle)
{
    Connection& c = connection();
    const auto window = static_cast<Window>(handle);
    ErrorTrap trap(c.display);

    // Motif hints are five longs: flags, functions, decorations, input mode and status. Only the
    // decorations flag is set, and decorations is 0, asking for no frame.
    std::array<long, 5> motif { motifHintsDecorations, 0, 0, 0, 0 };
    XChangeProperty(c.display, window, c.motifWmHints, c.motifWmHints, 32, PropModeReplace,
        reinterpret_cast<unsigned char*>(motif.data()), static_cast<int>(motif.size()));

    long type = static_cast<long>(c.netWmWindowTypeUtility);
    XChangeProperty(
        c.display, window, c.netWmWindowType, XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&type), 1);
    trap.check("setting the window hints");

    XWindowAttributes attributes {};
    require(XGetWindowAttributes(c.display, window, &attributes) != 0, trap, "reading the window attributes");

    const std::array<Atom, 3> wanted { c.netWmStateSkipTaskbar, c.netWmStateSkipPager, c.netWmStateAbove };
    if (attributes.map_state == IsUnmapped) {
        // The window manager reads _NET_WM_STATE when the window is mapped; keep what others put there.
        const auto current = readProperty(c.display, window, c.netWmState, XA_ATOM);
        std::vector<long> states;
        if (current) {
            for (const unsigned long atom : longValues(*current))
                states.push_back(static_cast<long>(atom));
        }
        // Existing atoms are kept and duplicates are not added. For example, a current [ABOVE]
        // becomes [ABOVE, SKIP_TASKBAR, SKIP_PAGER].
        for (const Atom atom : wanted) {
            if (std::find(states.begin(), states.end(), static_cast<long>(atom)) == states.end())
                states.push_back(static_cast<long>(atom));
        }
        XChangeProperty(c.display, window, c.netWmState, XA_ATOM, 32, PropModeReplace,
            reinterpret_cast<unsigned char*>(states.data()), static_cast<int>(states.size()));
    } else {
        // A managed window's state belongs to the window manager: ask it.
        c.sendStateMessage(window, wanted[0], wanted[1]);
        // One _NET_WM_STATE message carries at most two properties, so the three states take two
        // messages.
        c.sendStateMessage(window, wanted[2], 0);
    }
    trap.check("setting the window state");
}

// Returns left, top, right, bottom in root coordinates. XTranslateCoordinates gives where the
// client's origin, inside its border, lies on the root, and the border and frame extents are added
// on each side. Example: origin 100,50, size 200x150, border 1 and extents 4,4,24,4 give
// 95,25,305,205.
NativeRect X11OverlayService::nativeWindowRect(NativeHandle handle)
{
    Connection& c = connection();
    const auto window = static_cast<Window>(handle);
    ErrorTrap trap(c.display);

    const Geometry g = readGeometry(c.display, window, trap, "reading the window geometry");
    Window child = 0;
    int rootX = 0;
    int rootY = 0;
    require(XTranslateCoordinates(c.display, window, g.root, 0, 0, &rootX, &rootY, &child) != 0, trap,
        "translating the window position");
    const Extents e = c.frameExtents(window);
    trap.check("reading the window frame");
    // 64-bit arithmetic keeps the sums from overflowing int.
    const std::int64_t b = g.border;
    return { rootX - b - e.left, rootY - b - e.top, rootX + std::int64_t(g.width) + b + e.right,
        rootY + std::int64_t(g.height) + b + e.bottom };
}

NativePoint X11OverlayService::nativeCursorPos()
{
    Connection& c = connection();
    ErrorTrap trap(c.display);
    Window rootReturn = 0;
    Window child = 0;
    int rootX = 0;
    int rootY = 0;
    int windowX = 0;
    int windowY = 0;
    unsigned int mask = 0;
    XQueryPointer(c.display, c.root(), &rootReturn, &child, &rootX, &rootY, &windowX, &windowY, &mask);
    trap.check("reading the pointer");
    // The coordinates are relative to the default screen's root window.
    return { rootX, rootY };
}

// Takes an outer rectangle of the kind nativeWindowRect returns and converts it into the client
// position and size that XMoveResizeWindow takes.
void X11OverlayService::nativeMoveWindow(NativeHandle handle, NativePoint topLeft, NativeSize size)
{
    Connection& c = connection();
    const auto window = static_cast<Window>(handle);
    ErrorTrap trap(c.display);

    XWindowAttributes attributes {};
    require(XGetWindowAttributes(c.display, window, &attributes) != 0, trap, "reading the window attributes");
    const Extents e = c.frameExtents(window);
    XSizeHints hints {};
    long supplied = 0;
    // Static gravity counts only when the hints exist, PWinGravity is flagged and the value is
    // StaticGravity; anything else is treated as north-west.
    const bool staticGravity = XGetWMNormalHints(c.display, window, &hints, &supplied) != 0
        && (hints.flags & PWinGravity) != 0 && hints.win_gravity == StaticGravity;
    trap.check("reading the window frame");

    using overlay_rules::saturatingAdd;
    using overlay_rules::saturatingSub;
    // The size asked for is the outer one; the client gets what the frame and border leave.
    const std::int64_t border2 = 2 * std::int64_t(attributes.border_width);
    // Example: an outer size of 300x200 with extents 4,4,24,4 and border 0 leaves a client of
    // 292x172.
    const std::int64_t clientWidth = saturatingSub(size.width, e.left + e.right + border2);
    const std::int64_t clientHeight = saturatingSub(size.height, e.top + e.bottom + border2);
    // With north-west gravity (the default) the manager puts the frame's corner at the requested position;
    // with static gravity the position is the client's own.
    std::int64_t x = topLeft.x;
    std::int64_t y = topLeft.y;
    if (staticGravity) {
        // In the same example, a request at 10,10 with static gravity moves the client to 14,34,
        // inside where the frame will sit.
        x = saturatingAdd(x, e.left);
        y = saturatingAdd(y, e.top);
    }
    // The overlay_rules clamp helpers bound the values before they are narrowed to Xlib's int and
    // unsigned int parameters.
    XMoveResizeWindow(c.display, window, static_cast<int>(overlay_rules::clampX11Position(x)),
        static_cast<int>(overlay_rules::clampX11Position(y)),
        static_cast<unsigned int>(overlay_rules::clampX11Extent(clientWidth)),
        static_cast<unsigned int>(overlay_rules::clampX11Extent(clientHeight)));
    trap.check("moving the window");
}

std::vector<NativeRect> X11OverlayService::monitors()
{
    Connection& c = connection();
    ErrorTrap trap(c.display);
    std::vector<NativeRect> result;
    if (c.hasMonitorList) {
        int count = 0;
        // get_active True lists only active monitors. Each becomes left, top, right, bottom: a
        // 1280x1024 monitor at 1920,0 gives 1920,0,3200,1024.
        XRRMonitorInfo* info = XRRGetMonitors(c.display, c.root(), True, &count);
        for (int i = 0; i < count; ++i) {
            const XRRMonitorInfo& m = info[i];
            result.push_back({ m.x, m.y, std::int64_t(m.x) + m.width, std::int64_t(m.y) + m.height });
        }
        // A null list is not freed.
        if (info)
            XRRFreeMonitors(info);
        trap.check("reading the monitors");
    }
    // A server with every output off (a virtual one, say) lists none, yet shows its root window somewhere.
    if (!result.empty())
        return result;
    // The same trap covers this fallback, so a failed XGetGeometry throws with its X error text.
    const Geometry screen = readGeometry(c.display, c.root(), trap, "reading the screen size");
    return { { 0, 0, std::int64_t(screen.width), std::int64_t(screen.height) } };
}

bool X11OverlayService::nativeRectOnMonitor(const NativeRect& rect)
{
    // Monitors are queried again on every call, so a changed layout is seen. Any exception from
    // monitors() reaches the caller.
    return overlay_rules::intersectsAny(rect, monitors());
}

} // namespace zq::platform
