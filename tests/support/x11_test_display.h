#pragma once

#include <QByteArray>
#include <QRect>
#include <QString>

#include <optional>
#include <vector>

typedef struct _XDisplay Display;

namespace zq::test {

/// A window found on the test display.
struct X11WindowInfo {
    unsigned long id = 0;
    QRect rect;
    bool viewable = false;
};

/// A test's own X connection, for looking at windows of other processes the way a user's desktop sees them.
class X11TestDisplay {
public:
    X11TestDisplay();
    ~X11TestDisplay();
    X11TestDisplay(const X11TestDisplay&) = delete;
    X11TestDisplay& operator=(const X11TestDisplay&) = delete;

    bool isOpen() const { return m_display != nullptr; }
    Display* display() const { return m_display; }

    /// The window with exactly this UTF-8 _NET_WM_NAME anywhere in the tree (openbox reparents clients);
    /// 0 when none. Windows that vanish during the walk are skipped, never fatal.
    unsigned long findByTitle(const QString& title);

    /// Position on the root, size and map state of the titled window.
    std::optional<X11WindowInfo> find(const QString& title);

    /// The viewable window with exactly this title on `display` (this or another connection), 0 when none.
    /// Wine makes a new X window when a window's style changes, so an unmapped one of the same name may lie
    /// beside it for a while.
    static unsigned long findViewable(Display* display, const QString& title);

    /// A 32-bit list property (atoms, cardinals, hints) of a window; empty when missing.
    std::vector<long> property32(unsigned long window, const char* property, unsigned long type);
    /// The same on `display` (this or another connection).
    static std::vector<long> property32(
        Display* display, unsigned long window, const char* property, unsigned long type);

private:
    static QByteArray nameOf(Display* display, unsigned long window);
    static unsigned long search(Display* display, unsigned long window, const QByteArray& title, bool viewableOnly);

    Display* m_display;
};

} // namespace zq::test
