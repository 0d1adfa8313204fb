#pragma once

#include "multi_window/child_lifetime.h"
#include "multi_window/held_calls.h"
#include "multi_window/multi_window_clock.h"
#include "multi_window/multi_window_transport.h"
#include "multi_window/reply_waiter.h"
#include "multi_window/stranger_log.h"

#include <QCborMap>
#include <QCborValue>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QLocalSocket;
class QProcess;
class QWidget;

namespace zq::mw {

class FramedPeer;
class HostListener;
class SocketFolder;

/// The native side of the multi-window facility, living in the main process. It starts every sub-window
/// as a child process of the same executable ("multi_window", id, start text; no shell), serves the
/// control and message channels over a local socket in a private 0700 folder (on Windows a named pipe of an
/// unguessable name that only our user may open), and applies window commands inside the target's own
/// process (window 0, the main window, in this process).
///
/// Every child connects back with a one-time token from its environment; the connection must come from
/// our user and from a process this host started, and it is bound to that child's id: a child may
/// control only its own window, and the sender id of its messages is taken from the connection.
/// A refused call gets an error answer, never silence.
///
/// Until its hello, a connection is a stranger: its one frame may be at most maxHelloSize bytes, and anything
/// but a hello that names a child closes it; each stranger refused is logged once, with its pid, its own text
/// only quoted and escaped, up to a few a second (then one line counts the rest). It holds a bounded number
/// of strangers: past that, the oldest of the process that holds the most is closed. A child it started is no
/// stranger to that count, and the listener goes on through a system that is out of descriptors.
///
/// When the connection of a ready window ends while its process runs, the window is kept for 5 s
/// (reconnectGrace) for the process to connect again with its own token; its calls meanwhile, and those the
/// break left unanswered (sent again: the window may have carried one out and lost only its answer), are held
/// and sent in order once it is back, after the last "updateState" relayed to it, sent again in case the break
/// lost it (unless a newer one is among the held calls). The window is gone when its process ends or the grace
/// period passes first; a hello that came in time but waits unread because this side was busy still counts.
class MultiWindowHost : public QObject {
    Q_OBJECT
public:
    /// How long a child that runs may take from its start to its hello before it is killed and its creation
    /// fails (one that ends first fails at once). It bounds a hung start: a slow one on a busy machine fits.
    static constexpr std::chrono::milliseconds defaultCreateTimeout { 60000 };
    static constexpr std::chrono::milliseconds closeGrace { 1500 };
    static constexpr std::chrono::milliseconds reconnectGrace { 5000 };
    /// The largest frame a connection may send before its hello, which takes a few hundred bytes.
    static constexpr quint32 maxHelloSize = 4096;
    /// A connection that has not said hello within this is closed.
    static constexpr std::chrono::milliseconds helloTimeout { 5000 };

    /// Environment variables a child reads: socket path, token, and the host's pid.
    static const char* const serverEnvVar;
    static const char* const tokenEnvVar;
    static const char* const parentPidEnvVar;

    explicit MultiWindowHost(QObject* parent = nullptr);
    /// Asks the remaining children to close, waits at most 1.5 s, then kills what is left.
    ~MultiWindowHost() override;

    /// Creates the private folder (not on Windows) and listens; false (and one log line) when that fails.
    bool start();

    /// The program a child runs; QCoreApplication::applicationFilePath() unless set (tests set the
    /// built executable).
    void setExecutable(const QString& path) { m_executable = path; }
    void setCreateTimeout(std::chrono::milliseconds timeout) { m_createTimeout = timeout; }
    /// The clock of the grace periods and of a child's start; the system clock unless set.
    void setClock(std::shared_ptr<MultiWindowClock> clock);

    /// Window 0: its title, frame, show, hide and close are applied here; when it closes, every child
    /// is asked to close and killed after 1.5 s.
    void setMainWindow(QWidget* window);

    /// A transport for the main window's MultiWindowClient (caller id 0).
    std::shared_ptr<MultiWindowTransport> inProcessTransport();

    /// Full path of the listening socket.
    QString serverName() const;

    /// Ids of the sub-windows that are open (ready and not closing), ascending.
    QList<int> subWindowIds() const;
    /// The pid of a sub-window's process, while it runs.
    std::optional<qint64> processId(int windowId) const;
    /// Whether a sub-window is away in its grace period (or back, but not yet sent what was kept for it):
    /// calls made to it meanwhile are held until it is back or gone.
    bool isReconnecting(int windowId) const;

    /// Asks every child to close and kills the ones still running 1.5 s later. Idempotent.
    void shutdown();

    /// Cuts a sub-window's connection at this end as the system does when it aborts its I/O. A test seam.
    void breakConnection(int windowId);

    /// One call as it arrives from window `callerId` (0 = main window, in-process).
    QCoro::Task<QCborValue> handleCall(
        int callerId, MultiWindowTransport::Channel channel, QString method, QCborValue argument);

    /// Receiver of messages for window 0 (set through the in-process transport).
    void setMainMessageHandler(MultiWindowTransport::IncomingHandler handler) { m_mainHandler = std::move(handler); }

Q_SIGNALS:
    /// A sub-window that was open is gone: closed, exited, crashed or disconnected.
    void subWindowGone(int windowId);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Child {
        QPointer<QProcess> process;
        QPointer<FramedPeer> peer;
        QString token;
        QCborMap geometry;
        std::shared_ptr<ReplyWaiter> readyWaiter;
        bool ready = false;
        bool closing = false;
        /// Non-zero while the window waits for its process to connect again (one number per wait).
        quint64 gap = 0;
        QString lostReason;
        HeldCalls held;
        /// The last "updateState" relayed to the window, as delivered.
        std::optional<QCborMap> lastState;
    };

    void onNewConnection(QLocalSocket* socket);
    /// Closes one stranger, the oldest of the process that holds the most; false when there is none.
    bool dropOneStranger();
    bool isChildProcess(qint64 pid) const;
    void readWaitingConnections();
    void onConnectionEnded(int windowId, QPointer<FramedPeer> peer);
    void bind(int windowId, FramedPeer* peer);
    void endGap(int windowId, quint64 gap);
    void dropChild(int windowId, const QString& reason);
    void killAfterGrace(int windowId);
    QCoro::Task<QCborValue> createWindow(QCborValue argument);
    QCoro::Task<QCborValue> control(int callerId, QString method, QCborValue argument);
    QCoro::Task<QCborValue> relay(int fromWindowId, QString method, QCborValue argument);
    QCoro::Task<QCborValue> forward(int windowId, QString channel, QString method, QCborValue argument);
    QCborValue applyToMainWindow(const QString& method, const QCborValue& argument);
    QCoro::Task<QCborValue> onUnauthenticatedCall(
        QPointer<FramedPeer> peer, qint64 peerPid, bool sameUser, QString channel, QString method, QCborValue argument);
    QCoro::Task<QCborValue> onChildCall(int windowId, QString channel, QString method, QCborValue argument);

    QString m_executable;
    std::chrono::milliseconds m_createTimeout = defaultCreateTimeout;
    std::shared_ptr<MultiWindowClock> m_clock = MultiWindowClock::system();
    quint64 m_nextGap = 1;
    std::unique_ptr<SocketFolder> m_folder;
    HostListener* m_listener = nullptr;
    StrangerLog m_strangerLog { m_clock, this };
    struct Stranger {
        QPointer<FramedPeer> peer;
        qint64 pid = -1;
    };
    /// The connections that have not said hello, oldest first (children's own ones aside).
    std::vector<Stranger> m_strangers;
    /// The system refused the listener a connection, and has not given it one since.
    bool m_starved = false;
    QPointer<QWidget> m_mainWindow;
    MultiWindowTransport::IncomingHandler m_mainHandler;
    std::map<int, Child> m_children;
    ChildLifetime m_childLifetime;
    int m_nextId = 1;
    bool m_shuttingDown = false;
};

} // namespace zq::mw
