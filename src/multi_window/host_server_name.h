#pragma once

#include <QString>

#include <memory>

class QTemporaryDir;

namespace zq::mw {

/// The name the multi-window host listens on, one of its own per host.
class HostServerName {
public:
    /// Linux: "host.sock" in a fresh folder only this user may enter, made below XDG_RUNTIME_DIR (else, or
    /// where the socket's path would be too long for the system, the temporary folder) and kept in `folder`,
    /// which removes it when destroyed. Windows: a named pipe, which lives in no folder, named "zelqorin-mw-"
    /// and `secret`; `folder` stays as it is.
    /// Empty, with `error` set, when the folder cannot be made or no socket path fits.
    static QString make(const QString& secret, std::unique_ptr<QTemporaryDir>& folder, QString& error);
};

} // namespace zq::mw
