// A process of the same user that the host did not start, as the Windows session test runs it: it reads the
// host's pipe name from the environment of a running zelqorin-window.exe (any program of the user may read
// another's memory), connects, says hello with a token of its own and prints its pid and the host's answer.
// Exits 0 when the host refused it, 1 when the host took it, 2 when it found nothing to try.
#include "multi_window/framed_peer.h"
#include "multi_window/host_protocol.h"
#include "multi_window/multi_window_host.h"

#include <QCborMap>
#include <QCoreApplication>
#include <QLocalSocket>

#include <qcoro/qcorotask.h>

#include <windows.h>

#include <tlhelp32.h>
#include <winternl.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string>

namespace {

struct HandleCloser {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using UniqueHandle = std::unique_ptr<void, HandleCloser>;

DWORD processNamed(const wchar_t* name)
{
    const UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    PROCESSENTRY32W entry {};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more; more = Process32NextW(snapshot.get(), &entry))
        if (_wcsicmp(entry.szExeFile, name) == 0)
            return entry.th32ProcessID;
    return 0;
}

// The process's environment block, from its process parameters (x64 layout: PEB + 0x20, then + 0x80).
std::wstring environmentOf(DWORD pid)
{
    const UniqueHandle process(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid));
    using Query = NTSTATUS(NTAPI*)(HANDLE, PROCESSINFOCLASS, PVOID, ULONG, PULONG);
    const auto query = reinterpret_cast<Query>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess")));
    PROCESS_BASIC_INFORMATION basic {};
    ULONG length = 0;
    if (!process || !query || query(process.get(), ProcessBasicInformation, &basic, sizeof(basic), &length) != 0)
        return {};
    char* parameters = nullptr;
    char* block = nullptr;
    if (!ReadProcessMemory(process.get(), static_cast<char*>(static_cast<void*>(basic.PebBaseAddress)) + 0x20,
            &parameters, sizeof(parameters), nullptr)
        || !ReadProcessMemory(process.get(), parameters + 0x80, &block, sizeof(block), nullptr))
        return {};
    std::wstring text;
    wchar_t chunk[512];
    for (SIZE_T offset = 0; offset < 1024 * 1024; offset += sizeof(chunk)) {
        SIZE_T read = 0;
        if (!ReadProcessMemory(process.get(), block + offset, chunk, sizeof(chunk), &read) || read == 0)
            break;
        text.append(chunk, read / sizeof(wchar_t));
        if (text.find(std::wstring(2, L'\0')) != std::wstring::npos)
            break;
    }
    return text;
}

QString variable(const std::wstring& environment, const char* name)
{
    const std::wstring prefix = std::wstring(name, name + strlen(name)) + L"=";
    for (size_t at = 0; at < environment.size();) {
        const size_t end = environment.find(L'\0', at);
        const std::wstring entry = environment.substr(at, end == std::wstring::npos ? std::wstring::npos : end - at);
        if (entry.empty())
            break;
        if (entry.compare(0, prefix.size(), prefix) == 0)
            return QString::fromStdWString(entry.substr(prefix.size()));
        if (end == std::wstring::npos)
            break;
        at = end + 1;
    }
    return {};
}

// Says hello with a token of its own and ends the application with the exit code the header names.
QCoro::Task<> tryTheHost(QString server)
{
    auto* socket = new QLocalSocket;
    socket->connectToServer(server);
    int code = 2;
    if (!socket->waitForConnected(10000)) {
        std::printf("cannot connect: %s\n", qPrintable(socket->errorString()));
        delete socket;
    } else {
        zq::mw::FramedPeer peer(socket);
        QCborMap hello;
        hello.insert(zq::mw::HostKey::token, QStringLiteral("00000000000000000000000000000000"));
        hello.insert(zq::mw::HostKey::windowId, 1);
        try {
            co_await peer.call(zq::mw::HostChannel::control, zq::mw::HostCall::hello, hello);
            std::printf("taken\n");
            code = 1;
        } catch (const std::exception& e) {
            std::printf("refused: %s\n", e.what());
            code = 0;
        }
    }
    std::fflush(stdout);
    // Queued: an answer that came before the event loop ran would end nothing.
    QMetaObject::invokeMethod(
        qApp, [code] { QCoreApplication::exit(code); }, Qt::QueuedConnection);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::printf("stranger pid %lld\n", static_cast<long long>(QCoreApplication::applicationPid()));
    const DWORD child = processNamed(L"zelqorin-window.exe");
    const QString server = child ? variable(environmentOf(child), zq::mw::MultiWindowHost::serverEnvVar) : QString();
    if (server.isEmpty()) {
        std::printf("no host to try (zelqorin-window.exe: pid %lu)\n", child);
        return 2;
    }
    std::printf("server %s\n", qPrintable(server));
    std::fflush(stdout);
    auto trying = tryTheHost(server);
    Q_UNUSED(trying);
    return QCoreApplication::exec();
}
