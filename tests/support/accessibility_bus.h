#pragma once

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QProcess>
#include <QRect>
#include <QString>

#include <memory>
#include <optional>

class QDBusMessage;

namespace zq::test {

/// One accessible object on the bus: its owner's bus name and its path.
struct AccessibleNode {
    QString service;
    QString path;

    bool operator==(const AccessibleNode&) const = default;
};

/// A session bus of its own, the accessibility bus (AT-SPI) it starts, and the calls a screen reader makes
/// on that bus. The calls block: made from the thread that serves the objects (this process's own
/// windows), they would wait for themselves, so such a test makes them from another thread.
class AccessibilityBus {
public:
    AccessibilityBus();
    ~AccessibilityBus();
    AccessibilityBus(const AccessibilityBus&) = delete;
    AccessibilityBus& operator=(const AccessibilityBus&) = delete;

    /// Starts the session bus and, through it, the accessibility bus, and puts both in this process's
    /// environment with Qt's switch that makes its bridge register without a screen reader running: the
    /// programs started afterwards, and this process's own bridge when it is made after this call, find it.
    bool start(QString* why);

    /// Registers for the focus events, as a screen reader does (an application sends none while nobody
    /// listens), and from then on keeps the objects they name. On the thread that called start().
    bool listenForFocus(QString* why);
    /// Every object the focus events since forgetFocusEvents() named as gaining the focus, oldest first. A
    /// signal still on its way when the events were forgotten comes after that, so it may name an object
    /// of an earlier focus change.
    QList<AccessibleNode> focusEventSources() const;
    void forgetFocusEvents();

    /// The applications the registry knows (each one's root object).
    QList<AccessibleNode> applications();
    QList<AccessibleNode> children(const AccessibleNode& node);
    QString roleName(const AccessibleNode& node);
    QString name(const AccessibleNode& node);
    /// The object's AT-SPI states, bit n for AtspiStateType n; none when they cannot be read.
    quint64 states(const AccessibleNode& node);
    /// Where the object lies on the screen; none when it has no component or cannot be asked.
    std::optional<QRect> extents(const AccessibleNode& node);
    /// The whole text of a text object; none when it has no text or cannot be asked.
    std::optional<QString> text(const AccessibleNode& node);

    /// The first object named `wanted` under node, depth first.
    std::optional<AccessibleNode> findNamed(const AccessibleNode& node, const QString& wanted, int depth = 0);
    /// Whether `target` is found going down the tree from `node` through showing objects, the way a screen
    /// reader reaches an object from its application.
    bool reaches(const AccessibleNode& node, const AccessibleNode& target, int depth = 0);

    /// AtspiStateType bits.
    static constexpr quint64 focusedState = quint64(1) << 12;
    static constexpr quint64 showingState = quint64(1) << 25;

private:
    class FocusListener;

    QDBusMessage call(const AccessibleNode& node, const QString& method);

    std::unique_ptr<FocusListener> m_focus;

    QProcess m_daemon;
    std::optional<QDBusConnection> m_bus;
    bool m_connected = false;
    QByteArray m_oldSession;
    bool m_changedEnvironment = false;
};

} // namespace zq::test
