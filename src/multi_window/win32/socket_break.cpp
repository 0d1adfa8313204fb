/*
 * Cuts a connection by cancelling every pending I/O on its pipe handle.
 */
#include "multi_window/socket_break.h"

#include <windows.h>

namespace zq::mw {

void SocketBreak::cut(qintptr descriptor) { CancelIoEx(reinterpret_cast<HANDLE>(descriptor), nullptr); }

} // namespace zq::mw
