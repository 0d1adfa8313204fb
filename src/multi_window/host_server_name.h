#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace zq::mw {

/// The folder the host's socket lives in (Linux): made ours alone, and removed when destroyed through
/// descriptors kept from its making, so a name that another process changed meanwhile removes nothing else.
class SocketFolder {
public:
    ~SocketFolder();
    SocketFolder(const SocketFolder&) = delete;
    SocketFolder& operator=(const SocketFolder&) = delete;

    QString path() const { return m_path; }
    /// Where the host's socket is (the one entry the host makes in the folder).
    QString socketPath() const;

private:
    friend class HostServerName;
    SocketFolder() = default;

    QString m_path;
    int m_base = -1;
    int m_folder = -1;
};

/// The name the multi-window host listens on, one of its own per host.
class HostServerName {
public:
    /// What the host reads of a folder on the way to its socket (Linux: lstat, links not followed).
    struct FolderFacts {
        bool folder = false;
        quint32 owner = 0;
        quint32 mode = 0;
    };
    /// The facts of the folder at a path, nothing when it cannot be read. A seam: tests fake another owner.
    using LookUp = std::function<std::optional<FolderFacts>(const QString& path)>;

    /// Linux: "host.sock" in a fresh folder only this user may enter, made below XDG_RUNTIME_DIR where that is
    /// a folder of ours with mode 0700 that takes the folder and leaves the socket's path short enough for the
    /// toolkit (else below the temporary folder, else /tmp), and kept in `folder`. A base is taken only where
    /// no other user may rename anything in it or in any folder above it. Windows: a named pipe, which lives in
    /// no folder, named "zelqorin-mw-" and `secret`; `folder` stays as it is. Empty, with `error` set, when the
    /// folder cannot be made or no socket path fits.
    static QString make(
        const QString& secret, std::unique_ptr<SocketFolder>& folder, QString& error, const LookUp& lookUp = {});
};

} // namespace zq::mw
