#include "multi_window/host_listener.h"

#include <QLocalServer>
#include <QLocalSocket>

namespace zq::mw {

struct HostListener::Native {
    QLocalServer* server = nullptr;
    /// The name listen() was given, to listen at again.
    QString requested;
};

HostListener::HostListener(std::shared_ptr<MultiWindowClock> clock, QObject* parent)
    : QObject(parent)
    , m_clock(std::move(clock))
    , m_native(std::make_unique<Native>())
{
}

HostListener::~HostListener() { close(); }

bool HostListener::listen(const QString& name)
{
    close();
    auto* server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server, &QLocalServer::newConnection, this, &HostListener::onReady);
    if (!server->listen(name)) {
        m_error = server->errorString();
        delete server;
        return false;
    }
    m_native->server = server;
    m_native->requested = name;
    m_name = server->fullServerName();
    m_error.clear();
    return true;
}

// Also while it waits to listen again.
bool HostListener::isListening() const { return !m_native->requested.isEmpty(); }

void HostListener::close()
{
    delete m_native->server;
    m_native->server = nullptr;
    m_native->requested.clear();
    m_name.clear();
}

void HostListener::onReady()
{
    QLocalServer* server = m_native->server;
    while (server && server == m_native->server) {
        QLocalSocket* socket = server->nextPendingConnection();
        if (!socket)
            break;
        // The toolkit's server is its parent until now.
        socket->setParent(nullptr);
        if (m_onConnection)
            m_onConnection(socket);
        else
            delete socket;
    }
    // The toolkit closes the pipe for good when the system fails a pipe instance: listen at the name again.
    if (m_native->server && !m_native->server->isListening()) {
        const QString error = m_native->server->errorString();
        m_native->server->deleteLater();
        m_native->server = nullptr;
        m_clock->callAfter(pause, this, [this] { resume(); });
        if (m_onStarved)
            m_onStarved(error);
    }
}

void HostListener::takeWaiting(int max)
{
    for (int n = 0; n < max && m_native->server; ++n) {
        bool timedOut = false;
        // Each connection it finds comes in through onReady().
        m_native->server->waitForNewConnection(0, &timedOut);
        if (timedOut)
            break;
    }
}

void HostListener::resume()
{
    if (m_native->server || m_native->requested.isEmpty())
        return;
    auto* server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server, &QLocalServer::newConnection, this, &HostListener::onReady);
    if (server->listen(m_native->requested)) {
        m_native->server = server;
        return;
    }
    delete server;
    m_clock->callAfter(pause, this, [this] { resume(); });
}

// Named pipes take no descriptors; but under Wine a process that holds about a hundred pipe ends at once gets
// no more, and the host's children need theirs.
int HostListener::strangerBudget() { return 32; }

} // namespace zq::mw
