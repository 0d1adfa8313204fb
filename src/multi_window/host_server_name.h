#pragma once

#include <QString>

#include <memory>

class QTemporaryDir;

namespace zq::mw {

/// The name the multi-window host listens on, one of its own per host.
class HostServerName {
public:
    /// Linux: "host.sock" in a fresh folder only this user may enter, made below XDG_RUNTIME_DIR where that is
    /// a folder of ours with mode 0700 that takes the folder and leaves the socket's path short enough for the
    /// toolkit (else below the temporary folder), and kept in `folder`, which removes it when destroyed. Windows: a
    /// named pipe, which lives in no folder, named "zelqorin-mw-" and `secret`; `folder` stays as it is. Empty, with
    /// `error` set, when the folder cannot be made or no socket path fits.
    static QString make(const QString& secret, std::unique_ptr<QTemporaryDir>& folder, QString& error);
};

} // namespace zq::mw
