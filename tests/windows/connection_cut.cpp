// Cuts a sub-window's connection to its host from outside, as a broken pipe would, for the hide-all bench under
// Wine: it finds the process that owns the window of the title given, and closes, in the host's process, the
// server end of the host's pipe ("zelqorin-mw-…") whose client is that process. Both ends then see the pipe
// broken: the host keeps the window for its grace period, and a sub-window stopped beforehand (SIGSTOP of its
// Wine process) connects again only once it is let go on. The handle is closed at the host's end because Wine
// closes a handle in another process through that process, which a stopped one never does. Exits 0 when it
// closed one, 2 when it found none, 1 on a failure.
#include <windows.h>

#include <winternl.h>

#include <cstdio>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

namespace {

struct HandleCloser {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using UniqueHandle = std::unique_ptr<void, HandleCloser>;

// SystemExtendedHandleInformation's entries (x64 layout).
struct HandleEntry {
    PVOID object;
    ULONG_PTR processId;
    ULONG_PTR handle;
    ULONG grantedAccess;
    USHORT creatorBackTraceIndex;
    USHORT objectTypeIndex;
    ULONG attributes;
    ULONG reserved;
};
struct HandleTable {
    ULONG_PTR count;
    ULONG_PTR reserved;
    HandleEntry entries[1];
};

constexpr ULONG kSystemExtendedHandleInformation = 64;
constexpr ULONG kObjectNameInformation = 1;
constexpr NTSTATUS kInfoLengthMismatch = static_cast<NTSTATUS>(0xC0000004);

template <typename F> F ntdll(const char* name)
{
    return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), name)));
}

std::vector<char> handleTable()
{
    using Query = NTSTATUS(NTAPI*)(ULONG, PVOID, ULONG, PULONG);
    const auto query = ntdll<Query>("NtQuerySystemInformation");
    std::vector<char> table(1 << 20);
    for (;;) {
        ULONG needed = 0;
        const NTSTATUS status = query(kSystemExtendedHandleInformation, table.data(), ULONG(table.size()), &needed);
        if (status == kInfoLengthMismatch) {
            table.resize(table.size() * 2);
            continue;
        }
        if (status != 0)
            table.clear();
        return table;
    }
}

// The object name of a pipe handle of ours ("\Device\NamedPipe\…"), empty for anything else.
std::wstring pipeName(HANDLE handle)
{
    if (GetFileType(handle) != FILE_TYPE_PIPE)
        return {};
    using QueryObject = NTSTATUS(NTAPI*)(HANDLE, ULONG, PVOID, ULONG, PULONG);
    const auto query = ntdll<QueryObject>("NtQueryObject");
    alignas(UNICODE_STRING) char buffer[4096];
    ULONG length = 0;
    if (query(handle, kObjectNameInformation, buffer, sizeof(buffer), &length) != 0)
        return {};
    const auto* name = reinterpret_cast<const UNICODE_STRING*>(buffer);
    return std::wstring(name->Buffer, name->Length / sizeof(wchar_t));
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 2) {
        std::fwprintf(stderr, L"usage: zq_connection_cut <window title>\n");
        return 1;
    }
    const HWND window = FindWindowW(nullptr, argv[1]);
    DWORD client = 0;
    if (!window || !GetWindowThreadProcessId(window, &client)) {
        std::fwprintf(stderr, L"no window \"%ls\"\n", argv[1]);
        return 2;
    }
    const std::vector<char> table = handleTable();
    if (table.empty()) {
        std::fwprintf(stderr, L"cannot read the system's handles\n");
        return 1;
    }
    const auto* handles = reinterpret_cast<const HandleTable*>(table.data());
    int closed = 0;
    for (ULONG_PTR i = 0; i < handles->count; ++i) {
        const HandleEntry& entry = handles->entries[i];
        if (entry.processId == client || entry.processId == GetCurrentProcessId())
            continue;
        const UniqueHandle owner(OpenProcess(PROCESS_DUP_HANDLE, FALSE, DWORD(entry.processId)));
        HANDLE copy = nullptr;
        const auto theirs = reinterpret_cast<HANDLE>(entry.handle);
        if (!owner
            || !DuplicateHandle(owner.get(), theirs, GetCurrentProcess(), &copy, 0, FALSE, DUPLICATE_SAME_ACCESS))
            continue;
        DWORD flags = 0;
        ULONG peer = 0;
        const bool wanted = pipeName(copy).find(L"\\zelqorin-mw-") != std::wstring::npos
            && GetNamedPipeInfo(copy, &flags, nullptr, nullptr, nullptr) && (flags & PIPE_SERVER_END)
            && GetNamedPipeClientProcessId(copy, &peer) && peer == client;
        CloseHandle(copy);
        if (!wanted)
            continue;
        // Closed at its source; the copy it leaves here goes too, so no handle keeps the pipe open.
        if (DuplicateHandle(owner.get(), theirs, GetCurrentProcess(), &copy, 0, FALSE,
                DUPLICATE_CLOSE_SOURCE | DUPLICATE_SAME_ACCESS)) {
            CloseHandle(copy);
            ++closed;
        }
    }
    std::wprintf(L"closed %d server ends of process %lu's pipe\n", closed, client);
    return closed > 0 ? 0 : 2;
}
