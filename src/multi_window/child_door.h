#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QLocalSocket;
class QProcess;
class QProcessEnvironment;
class QSocketNotifier;

namespace zq::mw {

/// A channel that one child inherits at its start and through which it hands its host each connection it makes,
/// the first and any after a break. Strangers may fill the listening socket's queue, but cannot reach this, so
/// a child gets in however many wait there. Linux only: elsewhere none opens and the child connects at the
/// host's name.
class ChildDoor : public QObject {
public:
    /// The child's end, by its number, in the child's environment.
    static const char* const envVar;

    /// The host's end for the child `process` is about to start: the child's end goes in `environment` and only
    /// that process inherits it. Each connection handed through goes to `onConnection`. Null where the system
    /// gives none; the door lives as long as `process`.
    static ChildDoor* open(
        QProcess& process, QProcessEnvironment& environment, std::function<void(QLocalSocket*)> onConnection);
    ~ChildDoor() override;

    /// Once the process has started (or failed to): the host keeps no copy of the child's end.
    void started();
    /// Takes the connections handed through now, for when the host's loop is late.
    void takeWaiting();

    /// The child's side: the door in the environment (taken out of it) when its other end is `hostPid`'s.
    static std::optional<int> inherited(qint64 hostPid);
    /// A new connection to the host through `door`; null, with `error` set, when the system refuses it.
    static QLocalSocket* connectThrough(int door, QString& error);

private:
    ChildDoor(QObject* parent, int hostEnd, int childEnd, std::function<void(QLocalSocket*)> onConnection);
    void closeHostEnd();

    int m_hostEnd = -1;
    int m_childEnd = -1;
    QSocketNotifier* m_notifier = nullptr;
    std::function<void(QLocalSocket*)> m_onConnection;
};

} // namespace zq::mw
