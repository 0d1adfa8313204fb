#include "multi_window/child_lifetime.h"

#include <QProcess>
#include <QVariant>

#include <windows.h>

namespace zq::mw {

namespace {
    // QProcess keeps the PROCESS_INFORMATION it gives CreateProcess for as long as the child runs; its
    // thread handle is the one way to resume a child started suspended.
    const char* const kProcessInformation = "zqProcessInformation";

    QString lastError(const char* call)
    {
        return QStringLiteral("%1 failed, error %2").arg(QLatin1String(call)).arg(GetLastError());
    }
}

ChildLifetime::~ChildLifetime()
{
    if (m_job)
        CloseHandle(m_job);
}

void ChildLifetime::prepare(QProcess& process)
{
    QProcess* target = &process;
    process.setCreateProcessArgumentsModifier([target](QProcess::CreateProcessArguments* arguments) {
        arguments->flags |= CREATE_SUSPENDED;
        target->setProperty(kProcessInformation, QVariant::fromValue(quintptr(arguments->processInformation)));
    });
}

QString ChildLifetime::adopt(QProcess& process)
{
    auto* information = reinterpret_cast<PROCESS_INFORMATION*>(process.property(kProcessInformation).value<quintptr>());
    process.setProperty(kProcessInformation, QVariant());
    if (!information || process.state() == QProcess::NotRunning)
        return {};
    QString error;
    if (!m_job) {
        // Not inheritable: a child holding a handle would keep the job, and so itself, alive.
        m_job = CreateJobObjectW(nullptr, nullptr);
        if (!m_job) {
            error = lastError("CreateJobObjectW");
        } else {
            JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits {};
            limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
            if (!SetInformationJobObject(m_job, JobObjectExtendedLimitInformation, &limits, sizeof(limits))) {
                error = lastError("SetInformationJobObject");
                CloseHandle(m_job);
                m_job = nullptr;
            }
        }
    }
    if (m_job && !AssignProcessToJobObject(m_job, information->hProcess))
        error = lastError("AssignProcessToJobObject");
    if (ResumeThread(information->hThread) == DWORD(-1)) {
        // Left suspended it would never connect: better gone at once.
        error = lastError("ResumeThread");
        process.kill();
    }
    return error;
}

} // namespace zq::mw
