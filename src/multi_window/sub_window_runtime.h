#pragma once

#include "multi_window/multi_window_client.h"
#include "multi_window/multi_window_clock.h"
#include "multi_window/sub_window_arguments.h"
#include "multi_window/sub_window_context.h"

#include <QCborValue>
#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class QLocalSocket;
class QWidget;

namespace zq::mw {

class FramedPeer;
class SocketMultiWindowTransport;

/// The sub-window side of the multi-window facility: connects to the host named in the environment
/// with the one-time token, makes the hidden native window at the frame the host gives, applies the
/// host's window commands to it, runs the program, then reports ready. The process ends when the host
/// closes the window, or when the connection drops before the window is ready. A connection that drops
/// later is made again with the same token, tried every 200 ms for as long as the host keeps the window
/// (MultiWindowHost::reconnectGrace); the window, its frame and its program carry on meanwhile, and calls
/// made in the gap wait for the new connection. The process ends when that fails or the host refuses.
/// Each connection goes through the door the host gave this process at its start where there is one
/// (ChildDoor), past any strangers queued at the host's name; else to that name.
/// The token goes only to the process named as the host in the environment: a connection whose listener is
/// another process is closed before anything is sent, and counts as a connection that failed.
class SubWindowRuntime : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds connectTimeout { 5000 };
    static constexpr std::chrono::milliseconds reconnectInterval { 200 };

    /// Linux: the kernel kills this process when its parent dies; exits at once when the parent named in
    /// the environment is already gone. Call first thing in main(), before the toolkit starts. Nothing on
    /// Windows, where the host's job object ends its children (ChildLifetime).
    static void bindLifetimeToParent();

    /// The whole sub-window: parses the arguments (after the program name), starts, runs the event loop.
    /// Needs a QApplication. Answers the process's exit code.
    static int exec(const QStringList& arguments, SubWindowProgram program);

    explicit SubWindowRuntime(QObject* parent = nullptr);
    ~SubWindowRuntime() override;

    /// The clock of the reconnection's attempts and deadline; the system clock unless set.
    void setClock(std::shared_ptr<MultiWindowClock> clock) { m_clock = std::move(clock); }

    /// Throws MultiWindowError when the host cannot be reached or refuses this process.
    QCoro::Task<> start(SubWindowArguments arguments, SubWindowProgram program);

    MultiWindowClient client() const;
    QWidget* window() const { return m_window.get(); }
    /// The id the host knows this process by (from its token), once connected.
    std::optional<int> hostWindowId() const { return m_hostWindowId; }

    /// Cuts the connection to the host as the system does when it aborts its I/O. A test seam.
    void breakConnection();

Q_SIGNALS:
    /// The host closed this window, or the connection ended and could not be made again.
    void finished();
    /// A connection that had ended was made again.
    void reconnected();

private:
    QCoro::Task<QCborValue> onControl(QString method, QCborValue argument);
    void makeWindow(const QCborMap& geometry, bool editor);
    QCborMap hello() const;
    /// Why the process listening at the other end of `socket` is not the host; null when it is.
    QString notTheHost(QLocalSocket& socket) const;
    void onConnectionEnded();
    QCoro::Task<> reconnect();
    void giveUp(const QString& why);

    std::shared_ptr<MultiWindowClock> m_clock = MultiWindowClock::system();
    QString m_server;
    QString m_token;
    qint64 m_hostPid = 0;
    /// Where this process's connections go in, past the strangers at the host's name (ChildDoor).
    std::optional<int> m_door;
    int m_commandLineId = 0;
    QPointer<FramedPeer> m_peer;
    std::shared_ptr<SocketMultiWindowTransport> m_transport;
    std::unique_ptr<QWidget> m_window;
    std::optional<int> m_hostWindowId;
    bool m_started = false;
    bool m_closedByHost = false;
    std::chrono::milliseconds m_reconnectDeadline { 0 };
};

} // namespace zq::mw
