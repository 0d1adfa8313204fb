/*
 * Shuts a local socket down both ways, ending its pending reads.
 */
#include "multi_window/socket_break.h"

#include <sys/socket.h>

namespace zq::mw {

void SocketBreak::cut(qintptr descriptor) { ::shutdown(int(descriptor), SHUT_RDWR); }

} // namespace zq::mw
