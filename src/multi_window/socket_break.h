#pragma once

#include <QtGlobal>

namespace zq::mw {

/// Cuts a local socket's connection under the toolkit, as the system would: the pending read ends with an
/// error and the socket reports itself disconnected.
class SocketBreak {
public:
    /// Linux: shuts the socket down both ways. Windows: cancels the pipe's pending I/O (error 995).
    static void cut(qintptr descriptor);
};

} // namespace zq::mw
