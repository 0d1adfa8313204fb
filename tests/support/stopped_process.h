#pragma once

#include <QtGlobal>

#include <csignal>
#include <utility>

#include <sys/types.h>

namespace zq::test {

/// Keeps a process stopped (SIGSTOP) until it goes or is let go on earlier: a program that is away, as a
/// frozen or swapped-out one is, however this side's test ends.
class StoppedProcess {
public:
    explicit StoppedProcess(qint64 pid)
        : m_pid(pid)
    {
        ::kill(pid_t(m_pid), SIGSTOP);
    }
    ~StoppedProcess() { resume(); }
    StoppedProcess(const StoppedProcess&) = delete;
    StoppedProcess& operator=(const StoppedProcess&) = delete;

    void resume()
    {
        if (std::exchange(m_stopped, false))
            ::kill(pid_t(m_pid), SIGCONT);
    }

private:
    qint64 m_pid;
    bool m_stopped = true;
};

} // namespace zq::test
