#include "multi_window/parent_lifetime.h"

#include "multi_window/multi_window_host.h"

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace zq::mw {

void ParentLifetime::bind()
{
    const QByteArray expected = qgetenv(MultiWindowHost::parentPidEnvVar);
    if (expected.isEmpty())
        return;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The parent may have died before the line above; then nobody would ever send the signal.
    if (qint64(getppid()) != expected.toLongLong())
        _exit(1);
}

} // namespace zq::mw
