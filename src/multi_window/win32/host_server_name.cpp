#include "multi_window/host_server_name.h"

namespace zq::mw {

SocketFolder::~SocketFolder() = default;

QString SocketFolder::socketPath() const { return {}; }

// A named pipe lives in no folder: its name is one nobody can guess, and UserAccessOption gives it a DACL
// that lets in our user alone.
QString HostServerName::make(const QString& secret, std::unique_ptr<SocketFolder>&, QString&, const LookUp&)
{
    return QStringLiteral("zelqorin-mw-") + secret;
}

} // namespace zq::mw
