#include "multi_window/host_server_name.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace zq::mw {

QString HostServerName::make(const QString&, std::unique_ptr<QTemporaryDir>& folder, QString& error)
{
    // Without XDG_RUNTIME_DIR the temporary folder serves: the folder made inside it is ours alone.
    QString base = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (base.isEmpty() || !QDir(base).exists())
        base = QDir::tempPath();
    // mkdtemp: a fresh folder only we can enter, so nobody can swap the socket under us.
    folder = std::make_unique<QTemporaryDir>(base + QStringLiteral("/zelqorin-mw-XXXXXX"));
    if (!folder->isValid()) {
        error = folder->errorString();
        return {};
    }
    QFile::setPermissions(folder->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return folder->filePath(QStringLiteral("host.sock"));
}

} // namespace zq::mw
