#pragma once

#include "multi_window/multi_window_client.h"
#include "multi_window/sub_window_arguments.h"
#include "multi_window/sub_window_context.h"

#include <QCborValue>
#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class QWidget;

namespace zq::mw {

class FramedPeer;
class SocketMultiWindowTransport;

/// The sub-window side of the multi-window facility: connects to the host named in the environment
/// with the one-time token, makes the hidden native window at the frame the host gives, applies the
/// host's window commands to it, runs the program, then reports ready. The process ends when the
/// connection drops or the host closes the window.
class SubWindowRuntime : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds connectTimeout { 5000 };

    /// Linux: the kernel kills this process when its parent dies; exits at once when the parent named in
    /// the environment is already gone. Call first thing in main(), before the toolkit starts. Nothing on
    /// Windows, where the host's job object ends its children (ChildLifetime).
    static void bindLifetimeToParent();

    /// The whole sub-window: parses the arguments (after the program name), starts, runs the event loop.
    /// Needs a QApplication. Answers the process's exit code.
    static int exec(const QStringList& arguments, SubWindowProgram program);

    explicit SubWindowRuntime(QObject* parent = nullptr);
    ~SubWindowRuntime() override;

    /// Throws MultiWindowError when the host cannot be reached or refuses this process.
    QCoro::Task<> start(SubWindowArguments arguments, SubWindowProgram program);

    MultiWindowClient client() const;
    QWidget* window() const { return m_window.get(); }
    /// The id the host knows this process by (from its token), once connected.
    std::optional<int> hostWindowId() const { return m_hostWindowId; }

Q_SIGNALS:
    /// The connection to the host ended, or the host closed this window.
    void finished();

private:
    QCoro::Task<QCborValue> onControl(QString method, QCborValue argument);
    void makeWindow(const QCborMap& geometry, bool editor);

    QPointer<FramedPeer> m_peer;
    std::shared_ptr<SocketMultiWindowTransport> m_transport;
    std::unique_ptr<QWidget> m_window;
    std::optional<int> m_hostWindowId;
};

} // namespace zq::mw
