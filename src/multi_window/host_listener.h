#pragma once

#include "multi_window/multi_window_clock.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

class QLocalSocket;

namespace zq::mw {

/// Where the host takes its connections: a Unix socket at a path only our user may open (Linux) or a named pipe
/// with a user-only access list (Windows).
///
/// It listens until close(), whatever the system refuses it. The toolkit's own server stops for good, and
/// removes its socket, the first time the system has no descriptor for a connection; this one asks `makeRoom`
/// to free one, and where nothing could be freed it tells `onStarved` and tries again after `pause`.
class HostListener : public QObject {
public:
    static constexpr std::chrono::milliseconds pause { 200 };

    explicit HostListener(std::shared_ptr<MultiWindowClock> clock, QObject* parent = nullptr);
    ~HostListener() override;

    /// Listens at `name`; false, with errorString() set, when it cannot.
    bool listen(const QString& name);
    QString errorString() const { return m_error; }
    QString fullServerName() const { return m_name; }
    bool isListening() const;
    /// Takes no more connections and removes the socket, where it is still the one bound.
    void close();

    void setClock(std::shared_ptr<MultiWindowClock> clock) { m_clock = std::move(clock); }
    /// Takes each new connection's socket.
    void setOnConnection(std::function<void(QLocalSocket*)> onConnection) { m_onConnection = std::move(onConnection); }
    /// Called when the system has no descriptor for a connection; true when it closed one to make room.
    void setMakeRoom(std::function<bool()> makeRoom) { m_makeRoom = std::move(makeRoom); }
    /// Told (in the system's words) when the system refused a connection and nothing could be freed.
    void setOnStarved(std::function<void(const QString&)> onStarved) { m_onStarved = std::move(onStarved); }

    /// Takes at most `max` of the connections the system holds now, each handed on before this returns.
    void takeWaiting(int max);

    /// How many connections that have not said who they are the host may hold: a share of the descriptors the
    /// system gives this process (on Windows, which counts no descriptors, a fixed number).
    static int strangerBudget();

private:
    void onReady();
    void resume();

    std::shared_ptr<MultiWindowClock> m_clock;
    std::function<void(QLocalSocket*)> m_onConnection;
    std::function<bool()> m_makeRoom;
    std::function<void(const QString&)> m_onStarved;
    QString m_name;
    QString m_error;
    struct Native;
    std::unique_ptr<Native> m_native;
};

} // namespace zq::mw
