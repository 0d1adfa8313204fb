#pragma once

#include <QString>

class QProcess;

namespace zq::mw {

/// Makes the host's child processes end with the host, however it ends. On Linux each child asks the
/// kernel for that itself (SubWindowRuntime::bindLifetimeToParent) and this does nothing. On Windows every
/// child runs inside one job object that kills its processes when its last handle closes, which the system
/// does when this process ends: a child starts suspended, joins the job, and only then runs.
class ChildLifetime {
public:
    ChildLifetime() = default;
    /// Windows: closes the job, which ends the children still in it.
    ~ChildLifetime();
    ChildLifetime(const ChildLifetime&) = delete;
    ChildLifetime& operator=(const ChildLifetime&) = delete;

    /// Before QProcess::start().
    void prepare(QProcess& process);
    /// After start() of a prepared process: ties it to this process and lets it run. Answers why the system
    /// refused to tie it, empty when it did (an untied child still runs, and ends with its connection).
    QString adopt(QProcess& process);

private:
    void* m_job = nullptr;
};

} // namespace zq::mw
