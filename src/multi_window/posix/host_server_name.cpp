#include "multi_window/host_server_name.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/un.h>

namespace zq::mw {

namespace {
    const QString kFolderPattern = QStringLiteral("/zelqorin-mw-XXXXXX");
    const QString kSocketName = QStringLiteral("host.sock");
    // A socket's path and its closing NUL fill sockaddr_un's sun_path at most.
    constexpr qsizetype kLongestSocketPath = qsizetype(sizeof(sockaddr_un::sun_path)) - 1;

    bool socketPathFits(const QString& base)
    {
        return QFile::encodeName(base + kFolderPattern + QLatin1Char('/') + kSocketName).size() <= kLongestSocketPath;
    }
}

QString HostServerName::make(const QString&, std::unique_ptr<QTemporaryDir>& folder, QString& error)
{
    // Without XDG_RUNTIME_DIR, or where it is too deep for a socket's path, the temporary folder serves: the
    // folder made inside it is ours alone.
    QString base = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (base.isEmpty() || !QDir(base).exists() || !socketPathFits(base))
        base = QDir::tempPath();
    if (!socketPathFits(base)) {
        error = QStringLiteral("a socket path in %1 would be longer than %2 bytes").arg(base).arg(kLongestSocketPath);
        return {};
    }
    // mkdtemp: a fresh folder only we can enter, so nobody can swap the socket under us.
    folder = std::make_unique<QTemporaryDir>(base + kFolderPattern);
    if (!folder->isValid()) {
        error = folder->errorString();
        return {};
    }
    QFile::setPermissions(folder->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return folder->filePath(kSocketName);
}

} // namespace zq::mw
